/*
 * The three seeks answer every call with an Invalid "no index support" status, whatever the
 * cursor, field or key, so TranBeforePost returns that status at its first patient lookup, before
 * any total changes.
 */
#include "core/rules_on_post_seek.h"

namespace tolvenix::rules_detail {

// Placeholder until the index API lands.
db::Result<uint32_t> FindByText(db::Cursor&, const char*, std::string_view) {
    return db::Status{db::ErrorKind::Invalid, "no index support"};
}
db::Result<uint32_t> FindByNumber(db::Cursor&, const char*, double) {
    return db::Status{db::ErrorKind::Invalid, "no index support"};
}
db::Result<bool> NumberKeyOnFile(db::Cursor&, const char*, double) {
    return db::Status{db::ErrorKind::Invalid, "no index support"};
}

}  // namespace tolvenix::rules_detail
