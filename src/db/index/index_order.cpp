/*
 * Walks a table's rows in the order of one tag of its structural index, optionally limited to a
 * range and to keys holding given bytes (the part) at a fixed place. Range bounds are compared
 * only over their own length, so a bound matches every key that begins with it. Each move of the
 * tag iterator goes through current, which first skips to keys holding the part, then refreshes
 * the table if another program has written the index, and gives 0 once the entry lies outside the
 * range. first, last, seek and placeOn write any gathered bulk rows first. readingAhead passes the
 * record numbers of the next entries to the table as a read hint.
 */
#include "index/index_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tolvenix/db/date.h"

namespace tolvenix::db {
namespace {

// Compares the first bound.size() bytes of a key with a bound.
int comparePrefix(std::string_view key, std::string_view bound) {
    // A key that begins with the bound compares equal: a high bound "SMI" still lets in "SMITH",
    // so a bound works as a prefix at either end of a range.
    size_t n = std::min(key.size(), bound.size());
    int c = std::memcmp(key.data(), bound.data(), n);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The key head (bytes of a fixed width) just above `head` (up) or just below it; false when
// there is none.
bool stepHead(std::string& head, bool up) {
    // Adds or subtracts one from the last byte and carries leftward: up from {0x41,0xFF} gives
    // {0x42,0x00}, down from {0x41,0x00} gives {0x40,0xFF}. When every byte is already at the
    // edge, all of them wrap and the result is false.
    const unsigned char edge = up ? 0xFF : 0x00;
    for (size_t i = head.size(); i-- > 0;) {
        auto& byte = reinterpret_cast<unsigned char&>(head[i]);
        if (byte != edge) {
            byte = up ? byte + 1 : byte - 1;
            return true;
        }
        byte = up ? 0x00 : 0xFF;
    }
    return false;
}

}  // namespace

IndexKey IndexKey::text(std::string_view utf8) {
    IndexKey k;
    k.kind = Kind::Text;
    k.utf8 = std::string(utf8);
    return k;
}

IndexKey IndexKey::number(double value) {
    IndexKey k;
    k.kind = Kind::Number;
    k.numberValue = value;
    return k;
}

IndexKey IndexKey::date(int32_t julian) {
    IndexKey k;
    k.kind = Kind::Date;
    k.julian = julian;
    return k;
}

IndexKey IndexKey::logical(bool value) {
    IndexKey k;
    k.kind = Kind::Logical;
    k.flag = value;
    return k;
}

IndexOrder::IndexOrder(Table& table, std::shared_ptr<StructuralIndex> index,
                       std::shared_ptr<const IndexTag> tag, cdx::CdxTagIterator it)
    : m_table(table),
      m_index(std::move(index)),
      m_tag(std::move(tag)),
      m_it(std::move(it)),
      m_key(m_tag->keyLength) {
    // Starts from the index's counter at open, so only later writes by other programs make
    // noteForeignChanges refresh the table.
    m_foreign = m_index->file().foreignChanges();
}

Result<std::unique_ptr<IndexOrder>> IndexOrder::open(Table& table,
                                                     std::shared_ptr<StructuralIndex> index,
                                                     std::string_view tagName) {
    auto tag = index->find(tagName);
    if (!tag)
        return Status(ErrorKind::NotFound,
                      "Tag " + std::string(tagName) + " is not in " + index->path());
    auto it = index->file().iterate(tag->name);
    if (!it) return it.status();
    return std::unique_ptr<IndexOrder>(
        new IndexOrder(table, std::move(index), std::move(tag), std::move(*it)));
}

// Character tags take text in the table's code page, or a date as its 8 DBF characters. Numeric
// and Date tags take a number or a julian day as an 8-byte double key, Integer tags a rounded
// 4-byte value, and Logical tags 'T' or 'F'.
Result<std::string> IndexOrder::encode(const IndexKey& key, bool pad) const {
    const IndexTag& tag = *m_tag;
    std::string out;
    auto mismatch = [&] {
        return Status(ErrorKind::Invalid, "The value does not fit the key of tag " + tag.name);
    };
    switch (tag.type) {
        case cdx::KeyType::Character:
            if (key.kind == IndexKey::Kind::Text) {
                out = m_table.codePage().fromUtf8(key.utf8);
            } else if (key.kind == IndexKey::Kind::Date) {
                char text[8];
                julianToDbf(key.julian, text);
                out.assign(text, 8);
            } else {
                return mismatch();
            }
            // Without pad, a short text stays short, so it can act as a prefix bound; with pad,
            // "AB" under a 4-byte key becomes "AB  ".
            if (out.size() > tag.keyLength) out.resize(tag.keyLength);
            if (pad) out.resize(tag.keyLength, ' ');
            return out;
        case cdx::KeyType::Numeric:
        case cdx::KeyType::Date: {
            double value = 0;
            if (key.kind == IndexKey::Kind::Number)
                value = key.numberValue;
            else if (key.kind == IndexKey::Kind::Date)
                value = key.julian;
            else
                return mismatch();
            out.resize(8);
            encodeNumericKey(value, reinterpret_cast<uint8_t*>(out.data()));
            return out;
        }
        case cdx::KeyType::Integer: {
            if (key.kind != IndexKey::Kind::Number) return mismatch();
            double v = std::round(key.numberValue);
            // Clamped before the conversion so an out-of-range value stays defined: 3e9 becomes
            // 2147483647.
            v = std::fmax(-2147483648.0, std::fmin(2147483647.0, v));
            out.resize(4);
            encodeIntegerKey(int32_t(v), reinterpret_cast<uint8_t*>(out.data()));
            return out;
        }
        case cdx::KeyType::Logical:
            if (key.kind != IndexKey::Kind::Logical) return mismatch();
            return std::string(1, key.flag ? 'T' : 'F');
    }
    return mismatch();
}

Status IndexOrder::setRange(std::string low, std::string high, size_t partAt, std::string part) {
    // The part must lie inside the key: with keyLength 10, partAt 6 and a 5-byte part, 6 + 5 = 11
    // gives Invalid. An empty part resets partAt so that no check uses it.
    if (!part.empty() && partAt + part.size() > m_tag->keyLength)
        return {ErrorKind::Invalid, "The key part reaches past the key of tag " + m_tag->name};
    m_low = std::move(low);
    m_high = std::move(high);
    m_partAt = part.empty() ? 0 : partAt;
    m_part = std::move(part);
    return {};
}

void IndexOrder::clearRange() {
    m_low.clear();
    m_high.clear();
    m_partAt = 0;
    m_part.clear();
}

// In the order's direction: the start is the low bound ascending, the high bound descending.
bool IndexOrder::afterStart(std::string_view key) const {
    // Descending walks start from the high bound and run down toward the low one; an empty bound
    // never limits the walk.
    if (m_tag->descending) return m_high.empty() || comparePrefix(key, m_high) <= 0;
    return m_low.empty() || comparePrefix(key, m_low) >= 0;
}

bool IndexOrder::beforeEnd(std::string_view key) const {
    if (m_tag->descending) return m_low.empty() || comparePrefix(key, m_low) >= 0;
    return m_high.empty() || comparePrefix(key, m_high) <= 0;
}

// Rows cached alongside may be stale once another program has written the index.
Status IndexOrder::noteForeignChanges() {
    uint64_t foreign = m_index->file().foreignChanges();
    if (foreign == m_foreign) return {};
    // Noted only once the rows are read again, so a failed refresh is tried again next time.
    if (Status s = m_table.refresh(); !s) return s;
    m_foreign = foreign;
    return {};
}

Result<uint32_t> IndexOrder::current(const Status& moved, bool forward) {
    // A failed move is passed on as it is. The part skip runs before the bounds test because it
    // stops at the range's edge.
    if (!moved) return moved;
    if (!m_part.empty()) [[unlikely]]
        if (Status s = skipToPart(forward); !s) return s;
    if (Status s = noteForeignChanges(); !s) return s;
    // A result of 0 means the walk is past its end.
    if (!m_it.onEntry() || !afterStart(m_it.key()) || !beforeEnd(m_it.key())) return uint32_t(0);
    return m_it.recno();
}

Result<bool> IndexOrder::rowAgrees(const uint8_t* record) {
    // A mismatch counts as damage only when no post can explain it: the index is locked, or the
    // counter in view still equals the one the iterator read under. Otherwise false tells the
    // caller that the row moved under it.
    const auto* entry = reinterpret_cast<const uint8_t*>(m_it.key().data());
    if (record && m_tag->carries(record, entry, m_key.data())) return true;
    // A post moves the counter on before it writes a row, and none runs while the lock is held.
    cdx::CdxFile& file = m_index->file();
    const auto now = file.counterInView();
    if (!file.locked() && (!now || *now != m_it.counter())) return false;
    return damaged(record ? "does not hold that record's key" : "names no record");
}

Status IndexOrder::damaged(std::string_view what) const {
    return {ErrorKind::IndexCorrupt,
            "Index file " + m_index->path() + " is damaged: the entry of tag " + m_tag->name +
                " for record " + std::to_string(m_it.recno()) + " " + std::string(what)};
}

Result<std::vector<uint32_t>> IndexOrder::walkEntries(bool* twice) {
    std::vector<uint32_t> rows;
    std::vector<bool> met;
    Result<uint32_t> r = first();
    for (; r && *r != 0; r = current(m_it.next(), true)) {
        // A bitmap indexed by record number that at least doubles as it grows. With size 6, record
        // 7 grows it to max(8, 12) = 12.
        if (*r >= met.size()) met.resize(std::max<size_t>(*r + 1, 2 * met.size()));
        if (met[*r]) {
            *twice = true;
            break;
        }
        met[*r] = true;
        rows.push_back(*r);
    }
    if (!r) return r.status();
    return rows;
}

Result<std::vector<uint32_t>> IndexOrder::recordNumbers() {
    bool twice = false;
    auto rows = walkEntries(&twice);
    if (!rows || !twice) return rows;
    // A repeated entry may come from another program's post moving entries during the walk. The
    // second walk runs under the read lock, so a repeat there is damage. The unlock status is
    // reported only when the walk itself succeeded.
    if (Status s = lockRead(); !s) return s;
    twice = false;
    rows = walkEntries(&twice);
    Status s = unlock();
    if (rows && twice) return damaged("is there twice");
    if (rows && !s) return s;
    return rows;
}

// The keys with the part lie in runs, one for each head (the key's bytes before the part). A key
// before its head's run leads to the run's start; a key past it (or the run's end) leads to the
// next head. So a walk costs a seek or two each head, however many keys each holds.
Status IndexOrder::skipToPart(bool forward) {
    using Bound = cdx::CdxTagIterator::Bound;
    // True when the move goes toward higher key bytes: forward on an ascending tag, or backward on
    // a descending one.
    const bool up = forward != m_tag->descending;
    std::string target;
    while (m_it.onEntry() && afterStart(m_it.key()) && beforeEnd(m_it.key())) {
        const std::string_view key = m_it.key();
        const int c = comparePrefix(key.substr(m_partAt), m_part);
        if (c == 0) return {};
        target.assign(key.substr(0, m_partAt));
        // The key's part is still short of the wanted one in the direction of travel, so that
        // head's run lies ahead: seek head + part. Otherwise the run is passed and the next head
        // is sought. With partAt 2 and part "B" going up, "XYA…" seeks "XYB", while "XYC…" seeks
        // "XZ".
        if ((c < 0) == up) {
            target += m_part;
        } else if (!stepHead(target, up)) {
            // No head beyond this one: off the entries at the end the move goes to.
            if (Status s = forward ? m_it.last() : m_it.first(); !s) return s;
            if (Status s = forward ? m_it.next() : m_it.prior(); !s) return s;
            continue;
        }
        if (Status s = m_it.seekBound(target, up ? Bound::AtOrAbove : Bound::AtOrBelow); !s)
            return s;
    }
    return {};
}

Result<uint32_t> IndexOrder::first() {
    if (Status s = m_table.flushBulk(); !s) return s;
    using Bound = cdx::CdxTagIterator::Bound;
    const std::string& start = m_tag->descending ? m_high : m_low;
    // fresh: the walk starts here, so a full set of rows ahead is hinted.
    if (start.empty()) return readingAhead(current(m_it.first(), true), true);
    return readingAhead(
        current(m_it.seekBound(start, m_tag->descending ? Bound::AtOrBelow : Bound::AtOrAbove),
                true),
        true);
}

Result<uint32_t> IndexOrder::last() {
    if (Status s = m_table.flushBulk(); !s) return s;
    using Bound = cdx::CdxTagIterator::Bound;
    const std::string& end = m_tag->descending ? m_low : m_high;
    if (end.empty()) return current(m_it.last(), false);
    return current(m_it.seekBound(end, m_tag->descending ? Bound::AtOrAbove : Bound::AtOrBelow),
                   false);
}

Status IndexOrder::placeOn(uint32_t recno, const uint8_t* record, bool* exact) {
    if (Status s = m_table.flushBulk(); !s) return s;
    // Still on the entry it gave, with no write since: the row has not moved.
    if (m_it.entryCurrent() && m_it.recno() == recno) {
        *exact = true;
        return {};
    }
    // Rebuilds the record's key so that its entry can be found again. A matching key and record
    // number at the iterator's place need no seek.
    m_tag->keyOf(record, m_key.data());
    std::string_view key(reinterpret_cast<const char*>(m_key.data()), m_key.size());
    if (m_it.onEntry() && m_it.recno() == recno && m_it.key() == key) {
        *exact = true;
        return {};
    }
    // When the entry is gone, the seek leaves the iterator on the entry that follows the record's
    // place.
    auto found = m_it.seek(key, recno);
    if (!found) return found.status();
    *exact = *found;
    return {};
}

Result<uint32_t> IndexOrder::next(uint32_t recno, const uint8_t* record) {
    bool exact = false;
    if (Status s = placeOn(recno, record, &exact); !s) return s;
    // Not there any more: the entry the seek found is the one after its place.
    if (!exact) return readingAhead(current({}, true), true);
    // After an in-place step only one new row is hinted; the nearer ones were hinted by earlier
    // calls.
    return readingAhead(current(m_it.next(), true), false);
}

Result<uint32_t> IndexOrder::prior(uint32_t recno, const uint8_t* record) {
    bool exact = false;
    if (Status s = placeOn(recno, record, &exact); !s) return s;
    // On an inexact place the iterator stands after the record's place, so prior still gives the
    // entry before it.
    return current(m_it.prior(), false);
}

bool IndexOrder::contains(uint32_t /*recno*/, const uint8_t* record) {
    // The tag's FOR condition decides first; a row it leaves out has no entry at all.
    if (!m_tag->holds(record)) return false;
    m_tag->keyOf(record, m_key.data());
    std::string_view key(reinterpret_cast<const char*>(m_key.data()), m_key.size());
    return afterStart(key) && beforeEnd(key) &&
           (m_part.empty() || comparePrefix(key.substr(m_partAt), m_part) == 0);
}

Result<uint32_t> IndexOrder::seek(std::string_view key) {
    if (Status s = m_table.flushBulk(); !s) return s;
    auto found = m_it.seek(key);
    if (!found) return found.status();
    // A seek that lands before the range's start begins at the range's start instead.
    if (m_it.onEntry() && !afterStart(m_it.key())) return first();
    return readingAhead(current({}, true), true);
}

Result<uint32_t> IndexOrder::readingAhead(Result<uint32_t> moved, bool fresh) {
    // About a third of a patient's history: far enough ahead for a row to arrive in time.
    constexpr size_t kAhead = 8;
    // Errors and the end of the walk are returned untouched. The entries ahead are tested only
    // against the end bound and the part, since they lie past the start already.
    if (!moved || *moved == 0) return moved;
    const auto inRange = [&](std::string_view key) {
        return beforeEnd(key) &&
               (m_part.empty() || comparePrefix(key.substr(m_partAt), m_part) == 0);
    };
    uint32_t ahead[kAhead];
    const size_t count = fresh ? m_it.entriesAhead(kAhead, inRange, ahead)
                               : m_it.entriesAhead(1, inRange, ahead, kAhead - 1);
    m_table.readAhead(ahead, count);
    return moved;
}

}  // namespace tolvenix::db
