#include "core/data/firm_settings.h"

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_post.h"

namespace tolvenix {

bool StoreFirmSettings(TFileForm& files, const std::function<db::Status(db::Cursor&)>& set) {
    db::Cursor* firm = files.Firm.get();
    if (!firm) return false;
    db::Status s = firm->first();
    if (s && firm->eof()) return false;
    if (s) s = firm->edit();
    if (s) s = set(*firm);
    return !ReportFailure(PostOrCancel(*firm, s));
}

}  // namespace tolvenix
