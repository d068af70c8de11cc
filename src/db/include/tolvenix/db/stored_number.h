#pragma once

#include <cstdint>

#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Number fields read and written in a row's stored bytes, by the encoding a cursor uses, for
// work on whole rows outside a cursor (taking a post's change out of a row). `field` points at
// the field's first byte.

// Numeric, Float, Integer, Double and Currency fields.
bool isNumberField(const FieldDef& def);
// False when the bytes are not a number: the field is damaged. Blanks are the empty value, 0.
bool readStoredNumber(const FieldDef& def, const uint8_t* field, double* value);
// By the field's width and decimals; Overflow when the value does not fit.
Status writeStoredNumber(const FieldDef& def, uint8_t* field, double value);

}  // namespace tolvenix::db
