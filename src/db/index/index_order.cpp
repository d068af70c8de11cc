#include "index/index_order.h"

#include <cmath>
#include <cstring>

#include "tolvenix/db/date.h"

namespace tolvenix::db {
namespace {

// Compares the first bound.size() bytes of a key with a bound.
int comparePrefix(std::string_view key, std::string_view bound) {
    size_t n = std::min(key.size(), bound.size());
    int c = std::memcmp(key.data(), bound.data(), n);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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

void IndexOrder::setRange(std::string low, std::string high) {
    m_low = std::move(low);
    m_high = std::move(high);
}

void IndexOrder::clearRange() {
    m_low.clear();
    m_high.clear();
}

// In the order's direction: the start is the low bound ascending, the high bound descending.
bool IndexOrder::afterStart(std::string_view key) const {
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

Result<uint32_t> IndexOrder::current(const Status& moved) {
    if (!moved) return moved;
    if (Status s = noteForeignChanges(); !s) return s;
    if (!m_it.onEntry() || !afterStart(m_it.key()) || !beforeEnd(m_it.key())) return uint32_t(0);
    return m_it.recno();
}

Result<uint32_t> IndexOrder::first() {
    if (Status s = m_table.flushBulk(); !s) return s;
    using Bound = cdx::CdxTagIterator::Bound;
    const std::string& start = m_tag->descending ? m_high : m_low;
    if (start.empty()) return current(m_it.first());
    return current(m_it.seekBound(start, m_tag->descending ? Bound::AtOrBelow : Bound::AtOrAbove));
}

Result<uint32_t> IndexOrder::last() {
    if (Status s = m_table.flushBulk(); !s) return s;
    using Bound = cdx::CdxTagIterator::Bound;
    const std::string& end = m_tag->descending ? m_low : m_high;
    if (end.empty()) return current(m_it.last());
    return current(m_it.seekBound(end, m_tag->descending ? Bound::AtOrAbove : Bound::AtOrBelow));
}

Status IndexOrder::placeOn(uint32_t recno, const uint8_t* record, bool* exact) {
    if (Status s = m_table.flushBulk(); !s) return s;
    // Still on the entry it gave, with no write since: the row has not moved.
    if (m_it.entryCurrent() && m_it.recno() == recno) {
        *exact = true;
        return {};
    }
    m_tag->keyOf(record, m_key.data());
    std::string_view key(reinterpret_cast<const char*>(m_key.data()), m_key.size());
    if (m_it.onEntry() && m_it.recno() == recno && m_it.key() == key) {
        *exact = true;
        return {};
    }
    auto found = m_it.seek(key, recno);
    if (!found) return found.status();
    *exact = *found;
    return {};
}

Result<uint32_t> IndexOrder::next(uint32_t recno, const uint8_t* record) {
    bool exact = false;
    if (Status s = placeOn(recno, record, &exact); !s) return s;
    // Not there any more: the entry the seek found is the one after its place.
    if (!exact) return current({});
    return current(m_it.next());
}

Result<uint32_t> IndexOrder::prior(uint32_t recno, const uint8_t* record) {
    bool exact = false;
    if (Status s = placeOn(recno, record, &exact); !s) return s;
    return current(m_it.prior());
}

bool IndexOrder::contains(uint32_t /*recno*/, const uint8_t* record) {
    if (!m_tag->holds(record)) return false;
    m_tag->keyOf(record, m_key.data());
    std::string_view key(reinterpret_cast<const char*>(m_key.data()), m_key.size());
    return afterStart(key) && beforeEnd(key);
}

Result<uint32_t> IndexOrder::seek(std::string_view key) {
    if (Status s = m_table.flushBulk(); !s) return s;
    auto found = m_it.seek(key);
    if (!found) return found.status();
    if (Status s = noteForeignChanges(); !s) return s;
    if (!m_it.onEntry()) return uint32_t(0);
    if (!afterStart(m_it.key())) return first();
    if (!beforeEnd(m_it.key())) return uint32_t(0);
    return m_it.recno();
}

}  // namespace tolvenix::db
