#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Builds the key of a composite index tag part by part, each part at its full width, so that a
// key of the code "1" never takes in rows of "10" or "11" and "SMITH" never reaches "SMITHERS".
// Every seek and range of the patients subsystem goes through it.
class KeyBuilder {
public:
    // A character field's value padded with blanks (or cut) to its width; codes are 10 wide.
    KeyBuilder& code(std::string_view text, int width = 10);
    // A field's value at the width the cursor's table gives that field.
    KeyBuilder& field(db::Cursor& cursor, std::string_view name, std::string_view text);
    // DTOS(): "YYYYMMDD", eight blanks for the empty date (0).
    KeyBuilder& date(int32_t julian);
    // STR(n, width): the whole number right-aligned in `width` characters.
    KeyBuilder& number(double value, int width = 10);
    // The last part of a key given as it stands (a prefix of the rest of the key).
    KeyBuilder& text(std::string_view text);

    const std::string& key() const { return m_key; }
    db::IndexKey indexKey() const { return db::IndexKey::text(m_key); }

private:
    std::string m_key;
};

// Limits the cursor's active tag to the keys from `low` to `high`, both inclusive and both
// prefix bounds (every key beginning with `high` is inside), and moves to the first row.
db::Status SetKeyRange(db::Cursor& cursor, const KeyBuilder& low, const KeyBuilder& high);
// The rows whose key begins with the prefix.
db::Status SetKeyRange(db::Cursor& cursor, const KeyBuilder& prefix);

// Puts the cursor on `tag` (when it is not there) and seeks: Exact for the whole key, Partial
// for the first key beginning with it. Whether a row was found; the cursor stays put when not.
db::Result<bool> SeekKey(db::Cursor& cursor, const char* tag, const KeyBuilder& key,
                         db::SeekMode mode = db::SeekMode::Exact);

// Whether a visible row of the cursor has `code` in `field`, sought exactly on `tag` (whose key
// is that field); the cursor is left on the row when found.
db::Result<bool> FindCode(db::Cursor& cursor, const char* tag, const char* field,
                          const QString& code);

}  // namespace tolvenix
