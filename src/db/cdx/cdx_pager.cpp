/*
 * Serves page reads and writes for one index file. A read looks in the held pages, then in the LRU
 * cache, then goes to the file, either one page into the cache or several into a read-ahead window
 * kept apart from it. A write first saves the page's before-image in the active journal. While
 * holding, it is kept in m_held, and writeHeld sends the held pages out header first, in runs of
 * adjacent pages; otherwise it goes straight to the file. The free list starts at a word of header
 * page 0, and each free page's first four bytes link to the next. m_allocated runs ahead of the
 * file size, so pages handed out but not yet written do not get the same offset twice.
 */
#include "cdx_pager.h"

#include <algorithm>
#include <cstring>

#include "cdx_format.h"
#include "dbf/post_journal.h"

namespace tolvenix::db::cdx {

CdxPager::CdxPager(std::unique_ptr<File> file, std::string path, size_t cachePages)
    : m_file(std::move(file)), m_path(std::move(path)), m_cachePages(cachePages ? cachePages : 1) {}

Status CdxPager::corrupt(const std::string& detail) const {
    return {ErrorKind::IndexCorrupt, "Index file " + m_path + " is damaged: " + detail};
}

Status CdxPager::refreshSize() {
    auto size = m_file->size();
    if (!size) return size.status();
    m_fileSize = *size;
    // Pages handed out but never written are forgotten: allocation starts again at the file's end.
    m_allocated = m_fileSize;
    return {};
}

Result<size_t> CdxPager::readRaw(uint32_t offset, uint8_t* bytes, size_t pages) {
    // The offset must be page-aligned, and a whole page must fit in the known size: in a 2048-byte
    // file, 1536 passes and 2048 fails.
    if (offset % kPageSize != 0 || uint64_t{offset} + kPageSize > m_fileSize)
        return corrupt("page " + std::to_string(offset) + " lies outside the file");
    // Read-ahead is clipped to the pages the file holds: a 5120-byte file read from 4096 gives at
    // most 2 pages, however many are asked for.
    pages = std::min<uint64_t>(pages, (m_fileSize - offset) / kPageSize);
    size_t got = 0;
    // A page on its own is one a seek comes back to (the tree's upper pages, a history's leaf):
    // through the file's mapping, without a system call once it is there. Pages read ahead come
    // once, in one call.
    Status s = pages == 1 ? m_file->readAgain(offset, bytes, kPageSize, &got)
                          : m_file->read(offset, bytes, pages * kPageSize, &got);
    if (!s) return s;
    // Only a short first page is damage; a short tail just lowers the count, which rounds down to
    // whole pages.
    if (got < kPageSize) return corrupt("page " + std::to_string(offset) + " is cut short");
    return got / kPageSize;
}

// An offset already cached is overwritten and moved to the front rather than added twice;
// otherwise the least recently used page at the back makes room.
void CdxPager::remember(uint32_t offset, const uint8_t* page) {
    auto it = m_index.find(offset);
    if (it != m_index.end()) {
        std::memcpy(it->second->bytes.data(), page, kPageSize);
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return;
    }
    if (m_lru.size() >= m_cachePages) {
        m_index.erase(m_lru.back().offset);
        m_lru.pop_back();
    }
    m_lru.push_front(Cached{offset, {}});
    std::memcpy(m_lru.front().bytes.data(), page, kPageSize);
    m_index[offset] = m_lru.begin();
}

Status CdxPager::readPage(uint32_t offset, uint8_t* page) {
    if (offset < kHeaderSize)
        return corrupt("node page " + std::to_string(offset) + " overlaps the file header");
    return readAny(offset, page);
}

Status CdxPager::readAny(uint32_t offset, uint8_t* page) {
    // Held pages come first, since they are newer than the cache or the file.
    if (!m_held.empty())
        if (auto held = m_held.find(offset); held != m_held.end()) {
            std::memcpy(page, held->second.data(), kPageSize);
            return {};
        }
    auto it = m_index.find(offset);
    if (it != m_index.end()) {
        std::memcpy(page, it->second->bytes.data(), kPageSize);
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return {};
    }
    // Under CachedOnly this fails before the read-ahead window is looked at, so window pages count
    // as not cached.
    if (m_cachedOnly)
        return {ErrorKind::NotFound, "Page " + std::to_string(offset) + " of " + m_path + " is not cached"};
    if (m_readAhead <= 1) {
        auto got = readRaw(offset, page, 1);
        if (!got) return got.status();
        remember(offset, page);
        return {};
    }
    // A walk in file order: the pages read ahead stay in a window of their own rather than
    // churning the cache.
    if (offset < m_windowStart || offset >= m_windowStart + m_windowPages * kPageSize) {
        m_window.resize(m_readAhead * kPageSize);
        auto got = readRaw(offset, m_window.data(), m_readAhead);
        if (!got) {
            // The window is emptied so a failed read cannot leave its old bytes served for new
            // offsets.
            m_windowPages = 0;
            return got.status();
        }
        m_windowStart = offset;
        m_windowPages = *got;
    }
    std::memcpy(page, m_window.data() + (offset - m_windowStart), kPageSize);
    return {};
}

Status CdxPager::saveBefore(uint32_t offset, size_t bytes) {
    if (!m_journal || !m_journal->active()) return {};
    for (size_t at = 0; at < bytes; at += kPageSize) {
        uint32_t page = offset + uint32_t(at);
        // Pages already saved in this post, or new in it, need no before-image.
        if (m_journal->savedOrNew(page)) continue;
        uint8_t old[kPageSize];
        if (Status s = readAny(page, old); !s) return s;
        m_journal->savePage(page, old, kPageSize);
    }
    return {};
}

Status CdxPager::writeThrough(uint32_t offset, const uint8_t* pages, size_t count) {
    // Any write may make the read-ahead window stale, so it is emptied first.
    m_windowPages = 0;
    const size_t bytes = count * kPageSize;
    if (Status s = saveBefore(offset, bytes); !s) return s;
    if (Status s = m_file->write(offset, pages, bytes); !s) {
        // After a failed write the file's bytes are uncertain, so nothing cached is kept.
        dropCache();
        return s;
    }
    // Writing past the end is how an allocated page joins the file.
    if (uint64_t{offset} + bytes > m_fileSize) m_fileSize = uint64_t{offset} + bytes;
    return {};
}

Status CdxPager::writePage(uint32_t offset, const uint8_t* page) {
    m_windowPages = 0;
    // The before-image is saved now even though the bytes reach only m_held. The size grows as
    // though written; dropHeld puts it back from the file.
    if (m_holding) {
        if (Status s = saveBefore(offset, kPageSize); !s) return s;
        std::memcpy(m_held[offset].data(), page, kPageSize);
        if (uint64_t{offset} + kPageSize > m_fileSize) m_fileSize = uint64_t{offset} + kPageSize;
    } else if (Status s = writeThrough(offset, page, 1); !s) {
        return s;
    }
    // Both paths update the cache, so later reads see the new bytes.
    remember(offset, page);
    return {};
}

Status CdxPager::writePages(uint32_t offset, const uint8_t* pages, size_t count) {
    if (m_holding) {
        for (size_t i = 0; i < count; ++i)
            if (Status s = writePage(offset + uint32_t(i * kPageSize), pages + i * kPageSize); !s)
                return s;
        return {};
    }
    if (Status s = writeThrough(offset, pages, count); !s) return s;
    // Only pages already cached are refreshed; the rest are not added.
    for (size_t i = 0; i < count; ++i) {
        auto it = m_index.find(offset + uint32_t(i * kPageSize));
        if (it != m_index.end())
            std::memcpy(it->second->bytes.data(), pages + i * kPageSize, kPageSize);
    }
    return {};
}

Status CdxPageRun::add(uint32_t offset, const uint8_t* page) {
    // m_pages counts bytes, so start plus its size is the next page's offset. With 4096 as the
    // start and two pages held, 5120 follows, and 6144 would flush first.
    const bool follows = !m_pages.empty() && offset == m_start + m_pages.size();
    if (!m_pages.empty() && (!follows || m_pages.size() >= kMaxPages * kPageSize))
        if (Status s = flush(); !s) return s;
    if (m_pages.empty()) m_start = offset;
    m_pages.insert(m_pages.end(), page, page + kPageSize);
    return {};
}

Status CdxPageRun::flush() {
    if (m_pages.empty()) return {};
    // The buffer is cleared even when the write fails.
    Status s = m_pager.writePages(m_start, m_pages.data(), m_pages.size() / kPageSize);
    m_pages.clear();
    return s;
}

Status CdxPager::readHeader(uint32_t offset, uint8_t* bytes) {
    // readAny, because readPage rejects offsets inside the file header.
    Status s = readAny(offset, bytes);
    if (!s) return s;
    return readAny(offset + kPageSize, bytes + kPageSize);
}

Status CdxPager::writeHeader(uint32_t offset, const uint8_t* bytes) {
    if (m_holding) {
        if (Status s = writePage(offset, bytes); !s) return s;
        return writePage(offset + kPageSize, bytes + kPageSize);
    }
    // One write for both pages, then each is cached on its own.
    if (Status s = writeThrough(offset, bytes, kHeaderSize / kPageSize); !s) return s;
    remember(offset, bytes);
    remember(offset + kPageSize, bytes + kPageSize);
    return {};
}

Result<uint32_t> CdxPager::allocatePage() {
    uint8_t header[kPageSize];
    Status s = readAny(0, header);
    if (!s) return s;
    uint32_t head = readLe32(header + kHeaderFreeListOffset);
    // Both 0 and kNoPage mean an empty list.
    if (head != 0 && head != kNoPage) {
        uint8_t page[kPageSize];
        s = readPage(head, page);
        if (!s) return s;
        // The header is written back with the next link before the page is returned, so it is off
        // the list.
        writeLe32(header + kHeaderFreeListOffset, readLe32(page));
        s = writePage(0, header);
        if (!s) return s;
        return head;
    }
    // With a 4096-byte file, two calls before any write give 4096 and then 4608.
    m_allocated = std::max(m_allocated, m_fileSize);
    uint32_t offset = static_cast<uint32_t>(m_allocated);
    m_allocated += kPageSize;
    return offset;
}

uint32_t CdxPager::allocateHeader() {
    // Tag headers never come from the free list; two pages are taken at the end.
    m_allocated = std::max(m_allocated, m_fileSize);
    uint32_t offset = static_cast<uint32_t>(m_allocated);
    m_allocated += kHeaderSize;
    return offset;
}

Status CdxPager::freePage(uint32_t offset) {
    uint8_t header[kPageSize];
    Status s = readAny(0, header);
    if (!s) return s;
    uint8_t page[kPageSize] = {};
    uint32_t head = readLe32(header + kHeaderFreeListOffset);
    // The link is stored as 0 when the list was empty. The page is written before the header
    // points at it.
    writeLe32(page, head == kNoPage ? 0 : head);
    s = writePage(offset, page);
    if (!s) return s;
    writeLe32(header + kHeaderFreeListOffset, offset);
    return writePage(0, header);
}

Status CdxPager::writeHeaderPage(const uint8_t* page) {
    m_windowPages = 0;
    if (m_holding) return writePage(0, page);
    if (Status s = saveBefore(0, kPageSize); !s) return s;
    if (Status s = m_file->writeHead(0, page, kPageSize); !s) {
        dropCache();
        return s;
    }
    remember(0, page);
    return {};
}

Status CdxPager::writeHeld() {
    m_windowPages = 0;
    // Holding stops before writing, so the writePage calls of later work go to the file.
    m_holding = false;
    auto held = std::move(m_held);
    m_held.clear();
    auto it = held.begin();
    // The map is ordered, so page 0, when held, comes first.
    if (it != held.end() && it->first == 0) {
        // The header page through the file's view, its post mark (when it has one) first: a
        // kill before the rest of the page is in still shows the post under way.
        const uint8_t* page = it->second.data();
        Status s;
        // The four-byte mark goes in before the rest of the page, so a kill partway shows the post
        // under way.
        if (readLe32(page + kHeaderPostMarkOffset) == kPostMark)
            s = m_file->writeHead(kHeaderPostMarkOffset, page + kHeaderPostMarkOffset, 4);
        if (s) s = m_file->writeHead(0, page, kPageSize);
        if (!s) {
            dropCache();
            return s;
        }
        ++it;
    }
    std::vector<uint8_t> run;
    while (it != held.end()) {
        const uint32_t start = it->first;
        run.clear();
        // Adjacent offsets join into one run: held pages 1024, 1536 and 4096 give two writes, 1024
        // bytes at 1024 and 512 bytes at 4096.
        for (uint32_t next = start; it != held.end() && it->first == next; ++it, next += kPageSize)
            run.insert(run.end(), it->second.begin(), it->second.end());
        if (Status s = m_file->write(start, run.data(), run.size()); !s) {
            dropCache();
            return s;
        }
    }
    return {};
}

Status CdxPager::dropHeld() {
    m_holding = false;
    m_held.clear();
    // The cache holds copies of the dropped pages, so it goes too.
    dropCache();
    // New pages held past the end never came to be.
    return refreshSize();
}

void CdxPager::setReadAhead(size_t pages) {
    // Zero is taken as one, which means no read-ahead.
    m_readAhead = pages ? pages : 1;
    m_windowPages = 0;
}

void CdxPager::dropCache() {
    m_windowPages = 0;
    // Allocations not yet written are given up along with the cache.
    m_allocated = m_fileSize;
    m_lru.clear();
    m_index.clear();
}

}  // namespace tolvenix::db::cdx
