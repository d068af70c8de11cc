#include "patients/images/image_filter.h"

#include <QStringList>
#include <algorithm>

#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"

namespace tolvenix::patients {

namespace {

constexpr const char* kNothing = ".F.";

// A text literal for the expression, in delimiters the text does not hold; no literal when it
// holds all three kinds (then no stored code can be meant).
bool literal(const QString& text, QString* out) {
    for (const auto& [open, close] : {std::pair{'\'', '\''}, {'"', '"'}, {'[', ']'}}) {
        if (!text.contains(QLatin1Char(open)) && !text.contains(QLatin1Char(close))) {
            *out = QLatin1Char(open) + text + QLatin1Char(close);
            return true;
        }
    }
    return false;
}

// The bound of one date edit: none for the empty date text, false for no valid date.
bool dateBound(const QString& text, const char* comparison, QStringList* terms) {
    if (text == EmptyDateText || text.trimmed().isEmpty()) return true;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3 || std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.trimmed().isEmpty(); }))
        return false;  // a month, day or year still missing
    const auto date = readShortDate(text);
    if (!date.ok() || !date->isValid()) return false;
    *terms << QStringLiteral("DTOS(DATE) %1 '%2'").arg(QLatin1String(comparison), date->toString(QStringLiteral("yyyyMMdd")));
    return true;
}

}  // namespace

std::string ImageFilterExpression(const ImageFilter& filter) {
    QStringList terms;
    const QString category = filter.category.trimmed().toUpper();
    if (!category.isEmpty()) {
        QString quoted;
        if (!literal(category, &quoted)) return kNothing;
        terms << QStringLiteral("CATEGORY = %1").arg(quoted);
    }
    if (!dateBound(filter.dateFrom, ">=", &terms) || !dateBound(filter.dateTo, "<=", &terms)) return kNothing;
    return terms.join(QStringLiteral(" AND ")).toStdString();
}

}  // namespace tolvenix::patients
