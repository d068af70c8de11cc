/*
 * Reads the practice-defined custom fields of a file and applies them to a record's CUSTOM1 to
 * CUSTOM20 fields. LoadCustomFieldDefs fills one definition per item from the CustomFields cursor.
 * CustomFieldRows and CustomFieldEditMask shape the grid from those definitions.
 * StoreCustomFieldText checks a typed value through CustomFieldStoredText before writing it.
 */
#include "patients/custom/custom_field_grid.h"

#include <algorithm>

#include "core/text/decimal_text.h"
#include "core/text/typed_places.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

bool labelled(const CustomFieldDef& def) {
    return !def.label.trimmed().isEmpty();
}

}  // namespace

db::Result<CustomFieldDefs> LoadCustomFieldDefs(TFileForm& files, const QString& file) {
    CustomFieldDefs defs;
    db::Cursor* fields = files.CustomFields.get();
    // Without an open CustomFields cursor, every item keeps its defaults and no error is returned.
    if (!fields) return defs;
    for (int item = 1; item <= kCustomFieldItems; ++item) {
        KeyBuilder key;
        // The ITEM key is the file name followed by the item number in three places.
        key.field(*fields, "FILE", file.toStdString()).number(item, 3);
        auto found = SeekKey(*fields, "ITEM", key);
        // A failed seek stops the whole load; an item that is simply absent keeps its blank
        // definition.
        if (!found) return found.status();
        if (!*found) continue;
        CustomFieldDef& def = defs[size_t(item - 1)];
        def.label = QString::fromStdString(fields->asString("DESC"));
        const QString type = QString::fromStdString(fields->asString("TYPE"));
        def.type = type.isEmpty() ? QStringLiteral(" ") : type;
        def.decimals = int(fields->asNumber("DECIMALS"));
    }
    return defs;
}

int CustomFieldRows(const CustomFieldDefs& defs, bool patientWindow, int fieldCount) {
    int rows = 0;
    for (int item = 1; item <= kCustomFieldItems; ++item) {
        // Labels on items 1, 2 and 4 give 4 rows in the patient window but 2 elsewhere, where the
        // first blank label ends the count.
        if (labelled(defs[size_t(item - 1)]))
            rows = item;
        else if (!patientWindow)
            break;
    }
    return std::min(rows, fieldCount);
}

QString CustomFieldEditMask(const CustomFieldDef& def) {
    const QChar kind = def.type.isEmpty() ? QChar() : def.type.at(0).toUpper();
    if (kind == QLatin1Char('D')) return QStringLiteral("##/##/####;1; ");
    if (kind == QLatin1Char('P')) return QStringLiteral("!\\(###\\)###-####;1; ");
    return {};
}

db::Result<QString> CustomFieldStoredText(const CustomFieldDef& def, const QString& typed) {
    if (!def.type.startsWith(QLatin1Char('N'))) return typed;
    const int places = std::max(def.decimals, 0);
    const TypedNumber n = ReadTypedNumber(typed, TypedDecimalsFor(places));
    // Even a value that reads as a number can still be refused because of its decimal places.
    const QString refusal = n.ok() ? PlacesRefusal(typed, n.value, places) : n.refusal;
    if (!refusal.isEmpty()) return db::Status(db::ErrorKind::Invalid, refusal.toStdString());
    return FormatDecimal(n.value, places);
}

RuleOutcome StoreCustomFieldText(db::Cursor& record, int item, const CustomFieldDef& def,
                                 const QString& typed, const QString& inUseMessage) {
    // Only a browsing record is put into edit, and the value is checked after that, so a refused
    // value leaves the record in edit.
    if (record.state() == db::CursorState::Browse) {
        const db::Status s = record.edit();
        if (s.kind() == db::ErrorKind::Locked) return RuleOutcome::refuse(inUseMessage);
        if (!s) return RuleOutcome::failed(s);
    }
    const db::Result<QString> stored = CustomFieldStoredText(def, typed);
    if (!stored) return RuleOutcome::refuse(QString::fromStdString(stored.status().message()));
    const std::string field = "CUSTOM" + std::to_string(item);
    // The outcome carries the status of setString on CUSTOM1 to CUSTOM20.
    return RuleOutcome::failed(record.setString(field, stored->toStdString()));
}

}  // namespace tolvenix
