#include "cdx_key_source.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace tolvenix::db::cdx {

void CdxKeySorter::reserve(size_t count) {
    m_keys.reserve(count * m_keyLength);
    m_recnos.reserve(count);
}

void CdxKeySorter::add(std::string_view key, uint32_t recno) {
    const size_t at = m_keys.size();
    m_keys.resize(at + m_keyLength);
    std::memcpy(m_keys.data() + at, key.data(), m_keyLength);
    m_recnos.push_back(recno);
}

// The 8 key bytes from `offset` as one big-endian number (zeros past the key's end), so that
// numbers order as the bytes do.
uint64_t CdxKeySorter::headAt(uint32_t index, size_t offset) const {
    const uint8_t* key = m_keys.data() + size_t{index} * m_keyLength;
    if (offset + 8 <= m_keyLength) {
        uint64_t word;
        std::memcpy(&word, key + offset, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        return word;
    }
    uint64_t head = 0;
    for (size_t b = offset; b < offset + 8; ++b) head = head << 8 | (b < m_keyLength ? key[b] : 0);
    return head;
}

// Orders `items` by their keys from `offset` on, 8 bytes at a time: each pass compares plain
// numbers, and only the runs that tie go on to the next 8 bytes (long keys with a common start,
// such as a code followed by a date, never fall back to comparing whole keys). Keys that tie to
// the end go by record number.
void CdxKeySorter::sortFrom(Item* first, Item* last, size_t offset) {
    if (offset >= m_keyLength) {
        std::sort(first, last,
                  [this](const Item& a, const Item& b) { return m_recnos[a.index] < m_recnos[b.index]; });
        return;
    }
    bool alike = true;
    for (Item* it = first; it != last; ++it) {
        it->head = headAt(it->index, offset);
        alike = alike && it->head == first->head;
    }
    // A run that ties here (blank keys, a shared prefix) goes straight to the next bytes.
    if (alike) return sortFrom(first, last, offset + 8);
    std::sort(first, last, [](const Item& a, const Item& b) { return a.head < b.head; });
    for (Item* run = first; run != last;) {
        Item* end = run + 1;
        while (end != last && end->head == run->head) ++end;
        if (end - run > 1) sortFrom(run, end, offset + 8);
        run = end;
    }
}

void CdxKeySorter::sort() {
    const size_t count = m_recnos.size();
    std::vector<Item, HugePageAllocator<Item>> items(count);
    for (size_t i = 0; i < count; ++i) items[i].index = uint32_t(i);
    sortFrom(items.data(), items.data() + count, 0);
    // The keys and record numbers move into their order in place, one cycle of the
    // permutation at a time (no second copy of them in memory).
    std::vector<uint8_t> held(m_keyLength);
    constexpr uint32_t kPlaced = 0xFFFFFFFFu;
    for (size_t start = 0; start < count; ++start) {
        if (items[start].index == kPlaced || items[start].index == start) continue;
        std::memcpy(held.data(), keyAt(start), m_keyLength);
        const uint32_t heldRecno = m_recnos[start];
        size_t to = start;
        for (;;) {
            const size_t from = items[to].index;
            items[to].index = kPlaced;
            if (from == start) {
                std::memcpy(m_keys.data() + to * m_keyLength, held.data(), m_keyLength);
                m_recnos[to] = heldRecno;
                break;
            }
            std::memcpy(m_keys.data() + to * m_keyLength, keyAt(from), m_keyLength);
            m_recnos[to] = m_recnos[from];
            to = from;
        }
    }
    m_sortedCount = count;
    m_next = 0;
}

bool CdxKeySorter::next(uint8_t* key, uint32_t* recno) {
    if (m_next >= m_sortedCount) return false;
    std::memcpy(key, keyAt(m_next), m_keyLength);
    *recno = m_recnos[m_next++];
    return true;
}

}  // namespace tolvenix::db::cdx
