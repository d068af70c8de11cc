#pragma once

#include <QString>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// A character field of the current row as QString: as stored (RowText), or without the blanks
// around it (Text).
QString RowText(db::Cursor& row, std::string_view field);
QString Text(db::Cursor& row, std::string_view field);

// Stores text into a field of the row in edit or insert.
db::Status PutRowText(db::Cursor& row, std::string_view field, const QString& text);

}  // namespace tolvenix
