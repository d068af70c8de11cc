/*
 * Gives the cursor its index orders. setIndex opens an IndexOrder for a tag of the table's
 * structural index, or returns to physical order for an empty name; seeks, ranges, locks and
 * record-number listing then work through that order. m_order owns the active order, and m_index
 * points at the same object when that order is an index tag; m_order without m_index is an order
 * walked with first and next. Each index operation calls syncIndex first, so a table whose index
 * object was replaced is followed before the old one is used.
 */
#include "index/index_order.h"
#include "tolvenix/db/cursor.h"

// The cursor's index orders: tags of the table's structural index, seeks and ranges.
namespace tolvenix::db {

Status Cursor::setIndex(std::string_view tagName) {
    if (Status s = checkBrowseMode(); !s) return s;
    if (tagName.empty()) {
        m_order.reset();
        m_index = nullptr;
        return first();
    }
    const auto& index = m_table->structuralIndex();
    if (!index)
        return {ErrorKind::NotFound,
                "Table " + m_table->path() + " has no index with tag " + std::string(tagName)};
    auto order = IndexOrder::open(*m_table, index, tagName);
    if (!order) return order.status();
    m_index = order->get();
    m_order = std::move(*order);
    return moveFirst();
}

// After a reindex or pack the table has a new index object: follow the tag there (keeping the
// range), or fall back to physical order when the tag is gone.
Status Cursor::syncIndex() {
    // Nothing to do in physical order, or when the tag still belongs to the table's current index
    // object.
    if (!m_index || m_index->index() == m_table->structuralIndex().get()) return {};
    // Name, range and part are copied out first, because resetting m_order below destroys the
    // order they live in.
    std::string name = m_index->tag().name;
    std::string low = m_index->low();
    std::string high = m_index->high();
    const size_t partAt = m_index->partAt();
    std::string part = m_index->part();
    m_order.reset();
    m_index = nullptr;
    const auto& index = m_table->structuralIndex();
    // A tag that is missing from the new index leaves the cursor in physical order and still
    // succeeds.
    if (!index || !index->find(name)) return {};
    auto order = IndexOrder::open(*m_table, index, name);
    if (!order) return order.status();
    // A tag rebuilt with a shorter key may no longer hold the part: told, not dropped.
    if (Status s = (*order)->setRange(std::move(low), std::move(high), partAt, std::move(part));
        !s)
        return s;
    m_index = order->get();
    m_order = std::move(*order);
    return {};
}

Result<std::vector<uint32_t>> Cursor::orderRecordNumbers() {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = syncIndex(); !s) return s;
    std::vector<uint32_t> rows;
    // Physical order lists every record number in turn; a count of 3 gives {1, 2, 3}.
    if (!m_order) {
        auto count = recordCount();
        if (!count) return count.status();
        rows.resize(*count);
        for (uint32_t r = 1; r <= *count; ++r) rows[r - 1] = r;
        return rows;
    }
    if (m_index) return m_index->recordNumbers();
    // Any other order is walked from first(); next() needs the current record's bytes, so each row
    // is peeked, and a 0 ends the walk.
    Result<uint32_t> r = m_order->first();
    while (r && *r != 0) {
        rows.push_back(*r);
        auto record = peek(*r);
        if (!record) return record.status();
        r = m_order->next(*r, *record);
    }
    if (!r) return r.status();
    return rows;
}

std::string Cursor::indexName() const {
    return m_index ? m_index->tag().name : std::string();
}

std::vector<std::string> Cursor::indexNames() const {
    std::vector<std::string> names;
    if (const auto& index = m_table->structuralIndex())
        for (const auto& tag : index->tags()) names.push_back(tag->name);
    return names;
}

// Exact and Partial require the landed key to start with the encoded bytes and stop at the first
// key that does not. Nearest takes the first visible entry at or after them. Returns whether the
// landed key matches.
Result<bool> Cursor::seek(const IndexKey& key, SeekMode mode) {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = syncIndex(); !s) return fail(s);
    if (!m_index) return Status(ErrorKind::Invalid, "No index order is active");
    auto wanted = m_index->encode(key, mode == SeekMode::Exact);
    if (!wanted) return wanted.status();
    const std::string& bytes = *wanted;
    auto matches = [&] { return m_index->currentKey().substr(0, bytes.size()) == bytes; };
    bool mustMatch = mode != SeekMode::Nearest;
    const uint8_t* row = nullptr;
    auto r = alongIndex(
        [&](const uint8_t** landed, bool* agrees) -> Result<uint32_t> {
            auto r = m_index->seek(bytes);
            while (r && *r != 0) {
                if (mustMatch && !matches()) return uint32_t(0);
                auto rec = entryRow(*r, agrees);
                if (!rec) return rec.status();
                if (!*rec) return r;
                if (visible(*rec)) {
                    *landed = *rec;
                    return r;
                }
                r = m_index->next(*r, *rec);
            }
            return r;
        },
        &row);
    if (!r) return fail(r.status());
    if (*r == 0) {
        // Exact and Partial keep the position (and a kept failure); Nearest is placed at EOF.
        if (mustMatch) return false;
        m_eof = true;
        m_failure = {};
        return false;
    }
    // Read from the index position the walk left. With Nearest, a non-matching key still places
    // the cursor and returns false.
    bool found = matches();
    if (Status s = settle(*r, row); !s) return s;
    return found;
}

Status Cursor::lockIndex() {
    // In physical order there is nothing to lock, so success is returned; unlockIndex mirrors
    // this.
    return m_index ? m_index->lockRead() : Status();
}

Status Cursor::unlockIndex() {
    return m_index ? m_index->unlock() : Status();
}

Status Cursor::setRange(const IndexKey& low, const IndexKey& high) {
    return placeRange(low, high, 0, nullptr);
}

Status Cursor::setRange(const IndexKey& low, const IndexKey& high, size_t partAt,
                        const IndexKey& part) {
    return placeRange(low, high, partAt, &part);
}

Status Cursor::placeRange(const IndexKey& low, const IndexKey& high, size_t partAt,
                          const IndexKey* part) {
    if (Status s = checkBrowseMode(); !s) return s;
    if (Status s = syncIndex(); !s) return fail(s);
    if (!m_index) return {ErrorKind::Invalid, "No index order is active"};
    // Low, high and part are all encoded with the exact flag off, as seek does for Partial and
    // Nearest.
    auto lo = m_index->encode(low, false);
    if (!lo) return lo.status();
    auto hi = m_index->encode(high, false);
    if (!hi) return hi.status();
    std::string bytes;
    // With no part, an empty string goes to setRange; the two-key setRange passes a partAt of 0.
    if (part) {
        auto encoded = m_index->encode(*part, false);
        if (!encoded) return encoded.status();
        bytes = std::move(*encoded);
    }
    if (Status s = m_index->setRange(std::move(*lo), std::move(*hi), partAt, std::move(bytes)); !s)
        return s;
    return moveFirst();
}

Status Cursor::clearRange() {
    // With no index there is no range to clear, so this succeeds even outside browse mode.
    if (!m_index) return {};
    if (Status s = checkBrowseMode(); !s) return s;
    m_index->clearRange();
    return moveFirst();
}

}  // namespace tolvenix::db
