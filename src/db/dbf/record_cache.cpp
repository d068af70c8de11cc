#include "dbf/record_cache.h"

#include <algorithm>
#include <cstring>

namespace tolvenix::db {

RecordCache::RecordCache(uint32_t recordLength, CacheBudget& budget, size_t blockBytes)
    : m_length(recordLength), m_budget(budget) {
    m_perBlock = uint32_t(std::max<size_t>(1, blockBytes / recordLength));
}

RecordCache::~RecordCache() {
    clear();
    for (auto& b : m_spares) m_budget.used -= b->bytes.size();
}

std::shared_ptr<RecordBlock> RecordCache::find(uint32_t recno) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return nullptr;
    m_recent.splice(m_recent.begin(), m_recent, it->second.place);
    return it->second.block;
}

std::shared_ptr<RecordBlock> RecordCache::takeSpare() {
    // The most recently dropped spare is the likeliest to be in the processor's cache.
    auto spare = std::find_if(m_spares.rbegin(), m_spares.rend(),
                              [](auto& s) { return s.use_count() == 1; });
    if (spare == m_spares.rend()) return nullptr;
    std::shared_ptr<RecordBlock> b = std::move(*spare);
    m_spares.erase(std::next(spare).base());
    m_budget.used -= b->bytes.size();
    return b;
}

std::shared_ptr<RecordBlock> RecordCache::blockToFill(uint32_t first, size_t bytes) {
    drop(first);
    std::shared_ptr<RecordBlock> b = takeSpare();
    while (m_budget.used + bytes > m_budget.limit) {
        if (!m_spares.empty()) {
            m_budget.used -= m_spares.front()->bytes.size();
            m_spares.pop_front();
        } else if (!m_recent.empty()) {
            drop(m_recent.back());
            if (!b) b = takeSpare();  // the block just dropped, when no cursor holds it
        } else {
            break;
        }
    }
    if (!b) b = std::make_shared<RecordBlock>();
    b->first = first;
    b->count = 0;
    b->stale = false;
    b->bytes.resize(bytes);
    m_budget.used += bytes;
    return b;
}

void RecordCache::insert(std::shared_ptr<RecordBlock> block) {
    uint32_t first = block->first;
    drop(first);
    m_recent.push_front(first);
    m_blocks[first] = Entry{std::move(block), m_recent.begin()};
}

void RecordCache::update(uint32_t recno, const uint8_t* record, uint32_t from) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return;
    RecordBlock& b = *it->second.block;
    if (b.holds(recno))
        std::memcpy(b.bytes.data() + size_t(recno - b.first) * m_length + from, record + from,
                    m_length - from);
    else
        drop(recno);
}

void RecordCache::drop(uint32_t recno) {
    auto it = m_blocks.find(blockFirst(recno));
    if (it == m_blocks.end()) return;
    it->second.block->stale = true;
    m_spares.push_back(std::move(it->second.block));
    m_recent.erase(it->second.place);
    m_blocks.erase(it);
}

void RecordCache::clear() {
    for (auto& [first, e] : m_blocks) {
        e.block->stale = true;
        m_spares.push_back(std::move(e.block));
    }
    m_blocks.clear();
    m_recent.clear();
}

}  // namespace tolvenix::db
