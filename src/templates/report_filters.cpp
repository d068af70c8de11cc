/*
 * Decides whether a row's field passes a report filter, and checks a filter value before a run,
 * reading the value the same way for each field type. Operator numbers map to ConditionOp, and
 * numbers and dates are compared through CompareReals. Text is compared on the trimmed,
 * upper-cased field. A date value of up to five characters is read as a month and day, and a
 * longer one as a full date. CheckFilterValue uses the same readers (filterNumber, monthAndDay),
 * so a value it accepts is read the same way during the run.
 */
#include "templates/report_filters.h"

#include <QDate>
#include <optional>

#include "core/text/date_helpers.h"
#include "core/text/typed_number.h"
#include "templates/template_lexer.h"
#include "templates/template_reader.h"

namespace tolvenix {
namespace {

ConditionOp conditionOp(int op) {
    switch (op) {
    case kFilterNotEqual: return ConditionOp::NotEqual;
    case kFilterLess: return ConditionOp::Less;
    case kFilterGreater: return ConditionOp::Greater;
    case kFilterContains: return ConditionOp::Contains;
    // kFilterEqual and any unlisted number both map to Equal.
    default: return ConditionOp::Equal;
    }
}

// A date value of up to five characters as FilterPasses reads it: MMDD with its "/" removed.
std::optional<int> monthAndDay(const QString& value) {
    QString digits = value;
    // "12/25" becomes "1225" and reads as 1225, which is month 12 and day 25 on the month*100+day
    // scale.
    digits.remove(QLatin1Char('/'));
    bool ok = false;
    const int mmdd = digits.toInt(&ok);
    if (!ok) return std::nullopt;
    return mmdd;
}

bool isNumber(const db::FieldDef& def) {
    switch (def.type) {
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double:
    case db::FieldType::Currency:
    case db::FieldType::Integer: return true;
    default: return false;
    }
}

bool isWholeNumber(const db::FieldDef& def) {
    // Numeric counts as whole only with zero decimals; Float, Double and Currency never do.
    return def.type == db::FieldType::Integer ||
           (def.type == db::FieldType::Numeric && def.decimals == 0);
}

// A number value as FilterPasses reads it for the field, by the rule for typed numbers: a whole
// number for a whole-number field, else a decimal number.
std::optional<double> filterNumber(const db::FieldDef& def, const QString& value) {
    const TypedNumber n =
        ReadTypedNumber(value, isWholeNumber(def) ? TypedDecimals::Whole : TypedDecimals::Any);
    if (!n.ok()) return std::nullopt;
    return n.value;
}

}  // namespace

ReportFilter MakeReportFilter(const QString& file, const QString& field, int op,
                              const QString& value) {
    return ReportFilter{file, field.trimmed(), op, value.trimmed().toUpper().left(20)};
}

bool FilterPasses(db::Cursor& c, int field, int op, const QString& value) {
    const db::FieldDef& def = c.fieldDef(field);
    // A logical field is tested before the operator, so it is compared even when no operator is
    // chosen.
    if (def.type == db::FieldType::Logical) return c.asBool(field) == IsTrueWord(value);
    // With no operator, any non-logical field passes.
    if (op == kFilterNone) return true;
    const ConditionOp cop = conditionOp(op);
    if (isNumber(def))
        return CompareReals(cop, filterNumber(def, value).value_or(0), c.asNumber(field));
    switch (def.type) {
    case db::FieldType::Char:
    case db::FieldType::Varchar: {
        // The value is expected already upper-cased, as MakeReportFilter leaves it. Equal and
        // not-equal compare exactly, less and greater ignore case, and contains or any other
        // operator tests for the value inside the field.
        const QString text = QString::fromStdString(c.asString(field)).trimmed().toUpper();
        switch (op) {
        case kFilterEqual: return text == value;
        case kFilterNotEqual: return text != value;
        case kFilterLess: return text.compare(value, Qt::CaseInsensitive) < 0;
        case kFilterGreater: return text.compare(value, Qt::CaseInsensitive) > 0;
        default: return text.contains(value);
        }
    }
    case db::FieldType::Date: {
        const int32_t julian = c.asDate(field);
        // A julian of 0 gives an invalid date, which then compares as 0.
        const QDate date = julian ? QDate::fromJulianDay(julian) : QDate();
        // A value longer than five characters, such as a full date with its year, is compared day
        // for day. Shorter values are compared as month*100+day, so "12/25" (1225) matches any
        // year's 25 December.
        if (value.size() > 5) {
            const double fieldDay = date.isValid() ? dayNumberFromDate(date) : 0;
            return CompareReals(cop, dayNumberFromDate(StrToDateDef(value, 0)), fieldDay);
        }
        const int fieldMmdd = date.isValid() ? date.month() * 100 + date.day() : 0;
        return CompareReals(cop, monthAndDay(value).value_or(0), fieldMmdd);
    }
    // Fields of any other type always pass.
    default: return true;
    }
}

db::Status CheckFilterValue(const db::FieldDef& def, const QString& value) {
    // An empty value is accepted for every type.
    if (value.isEmpty()) return {};
    auto refused = [&](const QString& message) {
        return db::Status(db::ErrorKind::Invalid, message.arg(value).toStdString());
    };
    if (isNumber(def))
        return filterNumber(def, value)
                   ? db::Status()
                   : refused(isWholeNumber(def) ? kFilterNotInteger : kFilterNotNumber);
    switch (def.type) {
    case db::FieldType::Logical: {
        const bool word = IsTrueWord(value) || value == QLatin1String("F") ||
                          value == QLatin1String("FALSE") || value == QLatin1String("N") ||
                          value == QLatin1String("NO");
        return word ? db::Status() : refused(kFilterNotLogical);
    }
    case db::FieldType::Date: {
        // A longer value must read as a short date.
        if (value.size() > 5) return readShortDate(value) ? db::Status() : refused(InvalidDateText);
        // A month and day of any year, 29 February included.
        const std::optional<int> mmdd = monthAndDay(value);
        const int month = mmdd ? *mmdd / 100 : 0, day = mmdd ? *mmdd % 100 : 0;
        // Days are checked against the leap year 2000, so "02/29" (month 2, day 29) is accepted.
        const bool valid = mmdd && day >= 1 && day <= MonthDays(2000, month);
        return valid ? db::Status() : refused(InvalidDateText);
    }
    default: return {};
    }
}

}  // namespace tolvenix
