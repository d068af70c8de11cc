#include "dbf/record_filter.h"
#include "tolvenix/db/cursor.h"

// Kept apart from the rest of the cursor so that only programs using filters link the
// expression compiler.
namespace tolvenix::db {

Status Cursor::setFilter(std::string_view expression) {
    if (Status s = checkBrowseMode(); !s) return s;
    auto filter = RecordFilter::compile(expression, layout(), m_table->codePage());
    if (!filter) return filter.status();
    m_filter = std::move(*filter);
    return first();
}

}  // namespace tolvenix::db
