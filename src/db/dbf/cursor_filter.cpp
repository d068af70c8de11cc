/*
 * Installs a row filter on a cursor in browse mode, either compiled from expression text against
 * the table's layout and code page or wrapping a caller's predicate, and then moves to the first
 * row. PredicateFilter adapts a RowPredicate to the RecordFilter interface and answers text() with
 * the caller's description.
 */
#include "dbf/record_filter.h"
#include "tolvenix/db/cursor.h"

// Kept apart from the rest of the cursor so that only programs using filters link the
// expression compiler.
namespace tolvenix::db {
namespace {

class PredicateFilter : public RecordFilter {
public:
    PredicateFilter(Cursor::RowPredicate accepts, std::string description)
        : m_accepts(std::move(accepts)), m_description(std::move(description)) {}
    bool accepts(const uint8_t* record) const override { return m_accepts(record); }
    const std::string& text() const override { return m_description; }

private:
    Cursor::RowPredicate m_accepts;
    std::string m_description;
};

}  // namespace

Status Cursor::setFilter(std::string_view expression) {
    if (Status s = checkBrowseMode(); !s) return s;
    auto filter = RecordFilter::compile(expression, layout(), m_table->codePage());
    if (!filter) return filter.status();
    // The filter is assigned only after compile succeeds, so a bad expression returns its status
    // and leaves the previous filter in place.
    m_filter = std::move(*filter);
    return first();
}

Status Cursor::setFilter(RowPredicate accepts, std::string description) {
    if (Status s = checkBrowseMode(); !s) return s;
    m_filter = std::make_unique<PredicateFilter>(std::move(accepts), std::move(description));
    return first();
}

}  // namespace tolvenix::db
