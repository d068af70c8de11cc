#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Reading and writing one field's bytes inside a record buffer. `p` points at the field's first
// byte, which spans def.length bytes.
namespace field_codec {

bool isBlank(const FieldDef& def, const uint8_t* p);
// Character bytes without trailing blanks and NULs (code-page bytes, not converted).
std::string_view trimmedBytes(const FieldDef& def, const uint8_t* p);
// 0 for bytes that are not a number (see the checked reading below).
double readNumber(const FieldDef& def, const uint8_t* p);
// False when a numeric field's bytes are not xBase number text (blanks are the empty value, 0):
// the field is damaged.
bool readNumber(const FieldDef& def, const uint8_t* p, double* value);
// Julian day number (0 when blank) of D and T fields.
int32_t readDate(const FieldDef& def, const uint8_t* p);
bool readLogical(const FieldDef& def, const uint8_t* p);
// Memo block number, 0 when the field holds none.
uint32_t readMemoBlock(const FieldDef& def, const uint8_t* p);

void writeBlank(const FieldDef& def, uint8_t* p);
// Code-page bytes, blank padded; longer text is cut at the field width as xBase does.
void writeCharacters(const FieldDef& def, uint8_t* p, std::string_view bytes);
// Overflow when the value does not fit the field's width.
Status writeNumber(const FieldDef& def, uint8_t* p, double value);
Status writeDate(const FieldDef& def, uint8_t* p, int32_t julian);
void writeLogical(const FieldDef& def, uint8_t* p, bool value);
Status writeMemoBlock(const FieldDef& def, uint8_t* p, uint32_t block);

// Right-aligned xBase number text of `width` characters with `decimals` places, rounded half
// away from zero; false when it does not fit.
bool formatNumber(double value, unsigned width, unsigned decimals, std::string* out);

}  // namespace field_codec
}  // namespace tolvenix::db
