/*
 * Turns the current record's field values into the text that reports print. ColumnCellText picks a
 * format from the field's type and name and falls back to FieldDisplayText, which formats logicals
 * itself and hands every other type to fieldText.
 */
#include "templates/field_display.h"

#include <cmath>

#include "core/text/currency_text.h"
#include "core/text/field_text.h"
#include "patients/patient/patient_texts.h"

namespace tolvenix {

QString FieldDisplayText(db::Cursor& c, int field) {
    if (c.fieldDef(field).type == db::FieldType::Logical) {
        // A blank logical prints nothing rather than "False".
        if (c.isBlank(field)) return {};
        return c.asBool(field) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return fieldText(c, field);
}

QString MoneyDisplayText(double amount) {
    return CurrencyText(amount);
}

QString TimeDisplayText(int hhmm) {
    return ApptTimeString(hhmm);
}

QString ColumnCellText(db::Cursor* c, int field, bool empty) {
    // Any of these gives an empty cell, a negative field index included.
    if (!c || field < 0 || empty || c->eof() || c->isEmpty()) return {};
    const db::FieldDef& def = c->fieldDef(field);
    const QString name = QString::fromStdString(def.name);
    const double value = c->asNumber(field);
    const bool real = def.type == db::FieldType::Float || def.type == db::FieldType::Double ||
                      (def.type == db::FieldType::Numeric && def.decimals > 0);
    const bool whole = def.type == db::FieldType::Integer ||
                       (def.type == db::FieldType::Numeric && def.decimals == 0);
    if (real) {
        // Near-zero amounts are blank, so 0.0000004 prints nothing instead of "0.00".
        if (std::fabs(value) < 0.000001) return {};
        // Rounded to the nearest whole number: 1234.6 gives "1235".
        if (name == QLatin1String("INVOICE")) return QString::number((long long)std::nearbyint(value));
        return QString::asprintf("%.2f", value);
    }
    if (def.type == db::FieldType::Currency) {
        if (std::fabs(value) < 0.000001) return {};
        return MoneyDisplayText(value);
    }
    // TIME is a clock time only when it is stored as a whole number; a real-valued TIME prints
    // with two decimals above.
    if (whole && name == QLatin1String("TIME")) return TimeDisplayText(int(value));
    return FieldDisplayText(*c, field);
}

}  // namespace tolvenix
