#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tolvenix/db/cursor.h"

namespace tolvenix::test {

// Overwrites the first bytes of `field` of the first row of the table at `path` whose
// `keyField` is `key` with bytes 0x80 and up (its last three kept when it is wider than four),
// as stray bits over an amount would. The field then holds no number.
inline void DamageNumber(const std::string& path, const char* keyField, const std::string& key,
                         const char* field) {
    auto c = db::Cursor::open(path, db::AccessMode::Shared);
    ASSERT_TRUE(c.ok()) << c.status().message();
    const int index = (*c)->fieldIndex(field);
    ASSERT_GE(index, 0) << field;
    const size_t width = (*c)->fieldDef(index).length;
    db::Status s;
    for (s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next())
        if ((*c)->asString(keyField) == key) break;
    ASSERT_TRUE(s.ok() && !(*c)->eof()) << "no row " << key;
    ASSERT_TRUE((*c)->edit().ok());
    std::string bytes(
        reinterpret_cast<const char*>((*c)->recordBytes()) + (*c)->layout().offsets[size_t(index)],
        width);
    for (size_t k = 0; k == 0 || k + 3 < width; ++k) bytes[k] = char(0x80 + k);
    ASSERT_TRUE((*c)->setStoredField(index, reinterpret_cast<const uint8_t*>(bytes.data())).ok());
    ASSERT_TRUE((*c)->post().ok());
    ASSERT_FALSE((*c)->number(index).ok()) << "the bytes still read as a number";
}

}  // namespace tolvenix::test
