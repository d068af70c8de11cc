/*
 * Reads and writes the practice's first row. PracticeRecord places the Firm cursor on that row,
 * and StoreFirmSettings edits the row through a callback and then posts or cancels.
 */
#include "core/data/firm_settings.h"

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_post.h"

namespace tolvenix {

db::Result<db::Cursor*> PracticeRecord(TFileForm& files) {
    db::Cursor* firm = files.Firm.get();
    if (!firm) return firm;
    if (db::Status s = firm->first(); !s) return s;
    // An empty table counts as a practice with no record, not as a failure.
    return firm->eof() || firm->isEmpty() ? nullptr : firm;
}

bool StoreFirmSettings(TFileForm& files, const std::function<db::Status(db::Cursor&)>& set) {
    auto record = PracticeRecord(files);
    if (ReportFailure(record) || !*record) return false;
    db::Cursor& firm = **record;
    db::Status s = firm.edit();
    // `set` runs only after edit succeeded. Whichever failure came first reaches PostOrCancel.
    if (s) s = set(firm);
    return !ReportFailure(PostOrCancel(firm, s));
}

}  // namespace tolvenix
