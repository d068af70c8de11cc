#include "cdx_key_source.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "cdx_format.h"

namespace tolvenix::db::cdx {

void CdxKeySorter::reserve(size_t count) {
    m_keys.reserve(count * m_keyLength);
    m_recnos.reserve(count);
}

void CdxKeySorter::add(std::string_view key, uint32_t recno) {
    m_keys.insert(m_keys.end(), key.begin(), key.begin() + m_keyLength);
    m_recnos.push_back(recno);
}

void CdxKeySorter::sort() {
    // The first 8 key bytes as one big-endian number settle most comparisons without touching
    // the keys again; ties fall back to the whole key and the record number.
    struct Item {
        uint64_t head;
        uint32_t index;
    };
    std::vector<Item> items(m_recnos.size());
    const size_t headBytes = std::min<size_t>(8, m_keyLength);
    for (size_t i = 0; i < items.size(); ++i) {
        const uint8_t* key = m_keys.data() + i * m_keyLength;
        uint64_t head = 0;
        for (size_t b = 0; b < 8; ++b) head = head << 8 | (b < headBytes ? key[b] : 0);
        items[i] = {head, uint32_t(i)};
    }
    std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        return compareEntries(m_keys.data() + size_t{a.index} * m_keyLength, m_recnos[a.index],
                              m_keys.data() + size_t{b.index} * m_keyLength, m_recnos[b.index],
                              m_keyLength) < 0;
    });
    m_order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) m_order[i] = items[i].index;
    m_next = 0;
}

bool CdxKeySorter::next(uint8_t* key, uint32_t* recno) {
    if (m_next >= m_order.size()) return false;
    uint32_t i = m_order[m_next++];
    std::memcpy(key, m_keys.data() + size_t{i} * m_keyLength, m_keyLength);
    *recno = m_recnos[i];
    return true;
}

}  // namespace tolvenix::db::cdx
