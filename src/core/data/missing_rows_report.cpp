/*
 * Reports form a stack through g_current and m_previous. Constructing a report makes it current,
 * and destroying it restores the one before, so reports must end in the reverse order of their
 * creation. add counts lines per kind and keeps each distinct trimmed code. summary writes one
 * line per kind that has lines, showing at most five codes.
 */
#include "core/data/missing_rows_report.h"

#include <QStringList>

#include "core/data/rules/rules_on_post_messages.h"

namespace tolvenix {

namespace {

MissingRowsReport* g_current = nullptr;
constexpr int kCodesShown = 5;

}  // namespace

MissingRowsReport::MissingRowsReport() : m_previous(g_current) {
    g_current = this;
}

MissingRowsReport::~MissingRowsReport() {
    g_current = m_previous;
}

MissingRowsReport* MissingRowsReport::current() {
    return g_current;
}

void MissingRowsReport::add(Kind kind, const QString& code) {
    // `kind` indexes m_counts directly, so it must be one of the three enum values.
    Count& count = m_counts[kind];
    ++count.lines;
    ++m_lines;
    const QString trimmed = code.trimmed();
    if (!count.codes.contains(trimmed)) count.codes.append(trimmed);
}

QString MissingRowsReport::summary() const {
    const QString* texts[3] = {&MissingPatientsSummaryText, &MissingBillsSummaryText,
                               &MissingPartiesSummaryText};
    QStringList lines{MissingRowsSummaryTitle};
    for (int kind = 0; kind < 3; ++kind) {
        const Count& count = m_counts[kind];
        if (count.lines == 0) continue;
        // With seven distinct codes, the first five are shown followed by "...".
        QStringList codes = count.codes.mid(0, kCodesShown);
        if (count.codes.size() > kCodesShown) codes << QStringLiteral("...");
        // The count covers every line, while the codes are distinct. Two lines for one patient
        // show 2 with a single code.
        lines << texts[kind]->arg(count.lines).arg(codes.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tolvenix
