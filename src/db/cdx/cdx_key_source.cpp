#include "cdx_key_source.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "cdx_format.h"

namespace tolvenix::db::cdx {

void CdxKeySorter::add(std::string_view key, uint32_t recno) {
    m_keys.insert(m_keys.end(), key.begin(), key.begin() + m_keyLength);
    m_recnos.push_back(recno);
}

void CdxKeySorter::sort() {
    m_order.resize(m_recnos.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) {
        return compareEntries(m_keys.data() + size_t{a} * m_keyLength, m_recnos[a],
                              m_keys.data() + size_t{b} * m_keyLength, m_recnos[b],
                              m_keyLength) < 0;
    });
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
