#include "templates/report_filters.h"

#include <QDate>

#include "core/text/date_helpers.h"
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
    default: return ConditionOp::Equal;
    }
}

}  // namespace

ReportFilter MakeReportFilter(const QString& file, const QString& field, int op,
                              const QString& value) {
    return ReportFilter{file, field.trimmed(), op, value.trimmed().toUpper().left(20)};
}

bool FilterPasses(db::Cursor& c, int field, int op, const QString& value) {
    const db::FieldDef& def = c.fieldDef(field);
    if (def.type == db::FieldType::Logical) return c.asBool(field) == IsTrueWord(value);
    if (op == kFilterNone) return true;
    const ConditionOp cop = conditionOp(op);
    switch (def.type) {
    case db::FieldType::Char:
    case db::FieldType::Varchar: {
        const QString text = QString::fromStdString(c.asString(field)).trimmed().toUpper();
        switch (op) {
        case kFilterEqual: return text == value;
        case kFilterNotEqual: return text != value;
        case kFilterLess: return text.compare(value, Qt::CaseInsensitive) < 0;
        case kFilterGreater: return text.compare(value, Qt::CaseInsensitive) > 0;
        default: return text.contains(value);
        }
    }
    case db::FieldType::Numeric:
    case db::FieldType::Float:
    case db::FieldType::Double:
    case db::FieldType::Currency:
    case db::FieldType::Integer: {
        const bool whole = def.type == db::FieldType::Integer ||
                           (def.type == db::FieldType::Numeric && def.decimals == 0);
        bool ok = false;
        const double number = whole ? value.toInt(&ok) : value.toDouble(&ok);
        return CompareReals(cop, ok ? number : 0, c.asNumber(field));
    }
    case db::FieldType::Date: {
        const int32_t julian = c.asDate(field);
        const QDate date = julian ? QDate::fromJulianDay(julian) : QDate();
        if (value.size() > 5) {
            const double fieldDay = date.isValid() ? dayNumberFromDate(date) : 0;
            return CompareReals(cop, dayNumberFromDate(StrToDateDef(value, 0)), fieldDay);
        }
        QString digits = value;
        digits.remove(QLatin1Char('/'));
        bool ok = false;
        const int mmdd = digits.toInt(&ok);
        const int fieldMmdd = date.isValid() ? date.month() * 100 + date.day() : 0;
        return CompareReals(cop, ok ? mmdd : 0, fieldMmdd);
    }
    default: return true;
    }
}

}  // namespace tolvenix
