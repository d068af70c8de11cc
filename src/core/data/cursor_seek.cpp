#include "core/data/cursor_seek.h"

namespace tolvenix {

db::Result<bool> SeekText(db::Cursor& cursor, std::string_view key, bool partial) {
    return cursor.seek(db::IndexKey::text(std::string(key)),
                       partial ? db::SeekMode::Partial : db::SeekMode::Exact);
}

std::string PaddedField(db::Cursor& cursor, std::string_view field, std::string_view value) {
    const int index = cursor.fieldIndex(field);
    const size_t width = index < 0 ? value.size() : cursor.fieldDef(index).length;
    std::string padded(value.substr(0, width));
    padded.resize(width, ' ');
    return padded;
}

}  // namespace tolvenix
