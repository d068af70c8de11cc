// The rules on post that only normalise fields of the row itself.
#include "core/data/invoice_status.h"
#include "core/data/rules/rules_on_post.h"

namespace tolvenix {

namespace {

// A one-character flag holds "Y" or "N"; anything but "Y" becomes "N".
db::Status normaliseYesNo(db::Cursor& row, const char* field) {
    return row.setString(field, row.asString(field) == "Y" ? "Y" : "N");
}

}  // namespace

db::Status InvoiceBeforePost(TFileForm&, db::Cursor& row) {
    return UpdateInvoiceStatus(row);
}

db::Status RecallBeforePost(TFileForm&, db::Cursor& row) {
    const std::string type = row.asString("RCL_TYPE");
    return row.setBool("ALERT", type == "A" || type == "B" || type == "T");
}

db::Status TaskBeforePost(TFileForm&, db::Cursor& row) {
    return normaliseYesNo(row, "DONE");
}

db::Status ApptBeforePost(TFileForm&, db::Cursor& row) {
    return normaliseYesNo(row, "HOLIDAY");
}

}  // namespace tolvenix
