#include "templates/claims/claim_lookup.h"

#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"

namespace tolvenix {

db::Result<std::unique_ptr<db::Cursor>> OpenClaimCursor(TFileForm& files, int table, const char* tag) {
    auto c = db::Cursor::open(AssignTableFile(files, table).toStdString(), db::AccessMode::Shared);
    if (!c.ok()) return c.status();
    if (tag != nullptr)
        if (db::Status s = (*c)->setIndex(tag); !s) return s;
    return std::move(*c);
}

db::Cursor* SeekClaimRow(db::Cursor& table, std::string_view keyField, const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return nullptr;
    auto found = SeekText(table, PaddedField(table, keyField, trimmed.toStdString()));
    return found.ok() && *found ? &table : nullptr;
}

db::Cursor* SeekLineFee(db::Cursor& fees, const QString& code, const QString& feeSchedule) {
    if (code.trimmed().isEmpty()) return nullptr;
    const std::string key = PaddedField(fees, "BILL_CODE", code.trimmed().toStdString());
    auto found =
        SeekText(fees, key + PaddedField(fees, "FEE_CODE", feeSchedule.trimmed().toStdString()));
    if (!found.ok() || !*found) found = SeekText(fees, key, true);
    return found.ok() && *found ? &fees : nullptr;
}

}  // namespace tolvenix
