/*
 * Converts character fields between the cursor's std::string and QString; only Text trims the
 * blanks.
 */
#include "core/data/row_text.h"

namespace tolvenix {

QString RowText(db::Cursor& row, std::string_view field) {
    return QString::fromStdString(row.asString(field));
}

QString Text(db::Cursor& row, std::string_view field) {
    return RowText(row, field).trimmed();
}

db::Status PutRowText(db::Cursor& row, std::string_view field, const QString& text) {
    return row.setString(field, text.toStdString());
}

}  // namespace tolvenix
