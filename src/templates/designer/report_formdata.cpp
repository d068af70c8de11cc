/*
 * Reads and writes the FORMDATA memo of the report-definition row found by `code`. `Seek` turns a
 * missing code into a NotFound status that names it. A store edits the row, sets the memo and
 * posts it. On any failure after the edit begins, the edit is cancelled so the row is not left in
 * edit state.
 */
#include "templates/designer/report_formdata.h"

#include "templates/report_definition.h"

namespace tolvenix {
namespace {

db::Status Seek(db::Cursor& header, const QString& code) {
    auto found = FindReportDefinition(header, code);
    if (!found) return found.status();
    if (!*found)
        return {db::ErrorKind::NotFound,
                "Report definition " + code.trimmed().toStdString() + " not found."};
    return {};
}

}  // namespace

db::Result<QString> ReadFormData(db::Cursor& header, const QString& code) {
    if (db::Status s = Seek(header, code); !s) return s;
    auto memo = header.memoText("FORMDATA");
    if (!memo) return memo.status();
    return QString::fromStdString(*memo);
}

db::Status StoreFormData(db::Cursor& header, const QString& code, const QString& text) {
    if (db::Status s = Seek(header, code); !s) return s;
    if (db::Status s = header.edit(); !s) return s;
    db::Status s = header.setMemoText("FORMDATA", text.toStdString());
    if (s) s = header.post();
    // Cancelled whether the memo or the post failed.
    if (!s) header.cancel();
    return s;
}

}  // namespace tolvenix
