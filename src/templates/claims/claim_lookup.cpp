#include "templates/claims/claim_lookup.h"

#include "core/data/cursor_seek.h"

namespace tolvenix {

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
