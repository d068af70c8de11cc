/*
 * Implements the key parts, each appended to one growing string, and the seek and range helpers
 * that pass the finished string to the cursor as a text index key.
 */
#include "patients/keys/key_builder.h"

#include <cmath>
#include <cstdio>

#include "tolvenix/db/date.h"

namespace tolvenix {

KeyBuilder& KeyBuilder::code(std::string_view text, int width) {
    // A negative width counts as zero and gives an empty part; otherwise "AB" at width 4 becomes
    // "AB  " and "ABCDEF" becomes "ABCD".
    std::string part(text.substr(0, size_t(std::max(width, 0))));
    part.resize(size_t(std::max(width, 0)), ' ');
    m_key += part;
    return *this;
}

KeyBuilder& KeyBuilder::field(db::Cursor& cursor, std::string_view name, std::string_view text) {
    const int index = cursor.fieldIndex(name);
    // A field the cursor's table lacks is taken at the text's own length, unpadded.
    return code(text, index < 0 ? int(text.size()) : int(cursor.fieldDef(index).length));
}

KeyBuilder& KeyBuilder::date(int32_t julian) {
    char dtos[8];
    db::julianToDbf(julian, dtos);
    // Exactly eight characters are appended; the buffer holds no terminator.
    m_key.append(dtos, sizeof dtos);
    return *this;
}

KeyBuilder& KeyBuilder::number(double value, int width) {
    char buffer[64];
    // Example: 12.6 at width 5 gives "   13"; 123456 at width 5 prints six characters and becomes
    // "*****".
    std::snprintf(buffer, sizeof buffer, "%*.0f", width, std::round(value));
    std::string part(buffer);
    // STR() fills a number too wide for its width with asterisks.
    if (int(part.size()) > width) part.assign(size_t(width), '*');
    m_key += part;
    return *this;
}

KeyBuilder& KeyBuilder::text(std::string_view text) {
    m_key += text;
    return *this;
}

db::Status SetKeyRange(db::Cursor& cursor, const KeyBuilder& low, const KeyBuilder& high) {
    return cursor.setRange(low.indexKey(), high.indexKey());
}

db::Status SetKeyRange(db::Cursor& cursor, const KeyBuilder& prefix) {
    return SetKeyRange(cursor, prefix, prefix);
}

db::Result<bool> SeekKey(db::Cursor& cursor, const char* tag, const KeyBuilder& key,
                         db::SeekMode mode) {
    // The tag is switched only when it differs, and the cursor stays on the new tag afterwards;
    // callers that must keep a list's order wrap the call in KeptOrder.
    if (cursor.indexName() != tag)
        if (db::Status s = cursor.setIndex(tag); !s) return s;
    return cursor.seek(key.indexKey(), mode);
}

db::Result<bool> FindCode(db::Cursor& cursor, const char* tag, const char* field,
                          const QString& code) {
    KeyBuilder key;
    key.field(cursor, field, code.toStdString());
    return SeekKey(cursor, tag, key);
}

}  // namespace tolvenix
