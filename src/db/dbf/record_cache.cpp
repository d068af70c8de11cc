#include "dbf/record_cache.h"

#include <algorithm>
#include <cstring>

namespace tolvenix::db {

RecordCache::RecordCache(uint32_t recordLength, size_t budgetBytes) : m_length(recordLength) {
    constexpr size_t kBlockBytes = 64 * 1024;
    m_perBlock = uint32_t(std::max<size_t>(1, kBlockBytes / recordLength));
    m_maxBlocks = std::max<size_t>(2, budgetBytes / (size_t(m_perBlock) * recordLength));
}

std::shared_ptr<RecordBlock> RecordCache::find(uint32_t recno) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return nullptr;
    it->second.used = ++m_tick;
    return it->second.block;
}

void RecordCache::insert(std::shared_ptr<RecordBlock> block) {
    drop(block->first);
    if (m_blocks.size() >= m_maxBlocks) {
        auto oldest = std::min_element(m_blocks.begin(), m_blocks.end(), [](auto& a, auto& b) {
            return a.second.used < b.second.used;
        });
        oldest->second.block->stale = true;
        m_blocks.erase(oldest);
    }
    uint32_t first = block->first;
    m_blocks[first] = Entry{std::move(block), ++m_tick};
}

void RecordCache::update(uint32_t recno, const uint8_t* record) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return;
    RecordBlock& b = *it->second.block;
    if (b.holds(recno))
        std::memcpy(b.bytes.data() + size_t(recno - b.first) * m_length, record, m_length);
    else
        drop(recno);
}

void RecordCache::drop(uint32_t recno) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return;
    it->second.block->stale = true;
    m_blocks.erase(it);
}

void RecordCache::clear() {
    for (auto& [first, e] : m_blocks) e.block->stale = true;
    m_blocks.clear();
}

}  // namespace tolvenix::db
