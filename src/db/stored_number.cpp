/*
 * Tells which field types hold numbers and reads or writes a field's stored bytes as a double
 * through the field codec.
 */
#include "tolvenix/db/stored_number.h"

#include "dbf/field_codec.h"

namespace tolvenix::db {

bool isNumberField(const FieldDef& def) {
    switch (def.type) {
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Double:
        case FieldType::Currency:
            return true;
        default:
            return false;
    }
}

bool readStoredNumber(const FieldDef& def, const uint8_t* field, double* value) {
    // A field of any other type gives false without reaching the codec; the write below leaves
    // that check to the codec.
    return isNumberField(def) && field_codec::readNumber(def, field, value);
}

Status writeStoredNumber(const FieldDef& def, uint8_t* field, double value) {
    return field_codec::writeNumber(def, field, value);
}

}  // namespace tolvenix::db
