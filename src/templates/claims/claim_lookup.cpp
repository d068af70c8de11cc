/*
 * Opens the shared cursors that claim printing reads and finds rows in them by code. SeekClaimRow
 * and SeekLineFee both return the cursor when a row is found, nullptr when none is, and the status
 * when the search fails. RowOf makes that one conversion for both.
 */
#include "templates/claims/claim_lookup.h"

#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"

namespace tolvenix {

db::Result<std::unique_ptr<db::Cursor>> OpenClaimCursor(TFileForm& files, int table, const char* tag) {
    auto c = db::Cursor::open(AssignTableFile(files, table).toStdString(), db::AccessMode::Shared);
    if (!c.ok()) return c.status();
    // A tag that cannot be set fails the whole open, so no cursor comes back on the wrong index.
    if (tag != nullptr)
        if (db::Status s = (*c)->setIndex(tag); !s) return s;
    return std::move(*c);
}

namespace {

db::Result<db::Cursor*> RowOf(db::Cursor& table, const db::Result<bool>& found) {
    if (!found) return found.status();
    return *found ? &table : static_cast<db::Cursor*>(nullptr);
}

}  // namespace

db::Result<db::Cursor*> SeekClaimRow(db::Cursor& table, std::string_view keyField, const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return static_cast<db::Cursor*>(nullptr);
    return RowOf(table,
                 SeekKey(table, "",
                         db::IndexKey::text(PaddedField(table, keyField, trimmed.toStdString()))));
}

db::Result<db::Cursor*> SeekLineFee(db::Cursor& fees, const QString& code, const QString& feeSchedule) {
    if (code.trimmed().isEmpty()) return static_cast<db::Cursor*>(nullptr);
    // Each key part is padded to its field's width, so the two joined parts form the compound
    // index key.
    const std::string key = PaddedField(fees, "BILL_CODE", code.trimmed().toStdString());
    auto found =
        SeekKey(fees, "",
                db::IndexKey::text(
                    key + PaddedField(fees, "FEE_CODE", feeSchedule.trimmed().toStdString())));
    // Only a clean miss on code plus schedule falls back to a partial search on the code alone,
    // which lands on the code's first row. A failed first search is passed on unchanged.
    if (found.ok() && !*found)
        found = SeekKey(fees, "", db::IndexKey::text(key), OrderAfterSeek::Sought,
                        db::SeekMode::Partial);
    return RowOf(fees, found);
}

}  // namespace tolvenix
