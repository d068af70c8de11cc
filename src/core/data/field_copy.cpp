/*
 * Copies one field from a source cursor's current row into a destination field. The conversion is
 * chosen by the destination field's definition: a blank source blanks the destination, memos move
 * as raw bytes, text, dates and logicals go through their converters, and any other type is read
 * as a number, with a failed read returned as its status.
 */
#include "core/data/field_copy.h"

namespace tolvenix {

db::Status CopyFieldValue(db::Cursor& destination, int destinationField, db::Cursor& source,
                          int sourceField) {
    if (source.isBlank(sourceField)) return destination.setBlank(destinationField);
    // The conversion is chosen from the destination's definition; the source field's own type is
    // not consulted here.
    const db::FieldDef& def = destination.fieldDef(destinationField);
    if (def.isMemo()) {
        auto bytes = source.memoBytes(sourceField);
        // A failed memo read returns before the destination field is written, so it keeps its
        // value.
        if (!bytes) return bytes.status();
        return destination.setMemoBytes(destinationField, *bytes);
    }
    switch (def.type) {
        case db::FieldType::Char:
        case db::FieldType::Varchar:
            return destination.setString(destinationField, source.asString(sourceField));
        case db::FieldType::Date:
        case db::FieldType::DateTime:
            return destination.setDate(destinationField, source.asDate(sourceField));
        case db::FieldType::Logical:
            return destination.setBool(destinationField, source.asBool(sourceField));
        default: {
            // A source number whose bytes are not one is damage, never copied as 0.
            const db::Result<double> value = source.number(sourceField);
            if (!value) return value.status();
            return destination.setNumber(destinationField, *value);
        }
    }
}

}  // namespace tolvenix
