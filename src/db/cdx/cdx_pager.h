#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::db {
class PostJournal;
}

namespace tolvenix::db::cdx {

// Reads and writes the 512-byte pages of one .cdx file. Writes go straight to the file, except
// while a post gathers its changes (holdWrites): then they are held until the journal with their
// before-images is written, and go out together. Reads are served from the held pages and a
// cache of at most a fixed number of pages, dropped whenever another process may have changed
// the file. Also keeps the free page list.
class CdxPager {
public:
    CdxPager(std::unique_ptr<File> file, std::string path, size_t cachePages);

    File& file() { return *m_file; }
    const std::string& path() const { return m_path; }
    // The IndexCorrupt status for this file.
    Status corrupt(const std::string& detail) const;

    Status refreshSize();
    uint64_t fileSize() const { return m_fileSize; }

    // One node page; fails with IndexCorrupt when the offset cannot be a page of this file.
    Status readPage(uint32_t offset, uint8_t* page);
    Status writePage(uint32_t offset, const uint8_t* page);
    // `count` pages that follow one another from `offset`, in one write. Pages already cached
    // are brought up to date; the others are not cached (a bulk build writes far more pages
    // than the cache holds).
    Status writePages(uint32_t offset, const uint8_t* pages, size_t count);
    // While set, a page that is not cached is read with up to `pages` - 1 pages after it, which
    // are kept until the walk leaves them or anything is written (a walk over a whole tree
    // built in page order).
    void setReadAhead(size_t pages);
    // Any page, header pages included.
    Status readAny(uint32_t offset, uint8_t* page);
    // A 1024-byte tag header (two pages).
    Status readHeader(uint32_t offset, uint8_t* bytes);
    Status writeHeader(uint32_t offset, const uint8_t* bytes);

    // The journal of the table's post in progress: every page is saved in it before a post
    // first overwrites it.
    void setJournal(PostJournal* journal) { m_journal = journal; }

    // From now on page writes are held in memory (and read back from there) until writeHeld.
    void holdWrites() { m_holding = true; }
    // Writes the held pages in file order (the header page, with a post's mark, first), each run
    // of adjacent pages in one call, and stops holding.
    Status writeHeld();
    // The file header page (offset 0), not held, through the file's view (File::writeHead): for
    // changes of its words where any mix of old and new bytes reads as one or the other (a post's
    // mark cleared, the change counter moved on).
    Status writeHeaderPage(const uint8_t* page);
    // Forgets the held pages (they never reached the file) with everything cached.
    Status dropHeld();

    // A page from the free list, else a new one at the end of the file. A new page becomes part
    // of the file only once its write succeeded.
    Result<uint32_t> allocatePage();
    // Two adjacent pages at the end of the file for a tag header.
    uint32_t allocateHeader();
    Status freePage(uint32_t offset);

    void dropCache();

    // While held, a page that is neither held nor cached is not read from the file: the read
    // fails (NotFound) instead. For reads made without the file's lock, from what was read
    // under it.
    class CachedOnly {
    public:
        explicit CachedOnly(CdxPager& pager) : m_pager(pager) { m_pager.m_cachedOnly = true; }
        ~CachedOnly() { m_pager.m_cachedOnly = false; }
        CachedOnly(const CachedOnly&) = delete;
        CachedOnly& operator=(const CachedOnly&) = delete;

    private:
        CdxPager& m_pager;
    };

private:
    struct Cached {
        uint32_t offset;
        std::array<uint8_t, 512> bytes;
    };
    // The page at `offset` and up to `pages` - 1 after it that the file holds; how many came.
    Result<size_t> readRaw(uint32_t offset, uint8_t* bytes, size_t pages);
    // `count` pages straight to the file, their before-images saved first; a failed write
    // drops everything cached.
    Status writeThrough(uint32_t offset, const uint8_t* pages, size_t count);
    Status saveBefore(uint32_t offset, size_t bytes);
    void remember(uint32_t offset, const uint8_t* page);

    std::unique_ptr<File> m_file;
    std::string m_path;
    size_t m_cachePages;
    size_t m_readAhead = 1;
    // The pages last read ahead: m_windowPages pages from m_windowStart.
    std::vector<uint8_t> m_window;
    uint32_t m_windowStart = 0;
    size_t m_windowPages = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_allocated = 0;  // end of the pages handed out, written or not
    PostJournal* m_journal = nullptr;
    bool m_holding = false;
    bool m_cachedOnly = false;
    std::map<uint32_t, std::array<uint8_t, 512>> m_held;
    std::list<Cached> m_lru;  // most recently used first
    std::unordered_map<uint32_t, std::list<Cached>::iterator> m_index;
};

// Pages written in file order (a bulk build): those that follow one another go out together.
class CdxPageRun {
public:
    explicit CdxPageRun(CdxPager& pager) : m_pager(pager) {}
    Status add(uint32_t offset, const uint8_t* page);
    Status flush();

private:
    static constexpr size_t kMaxPages = 256;
    CdxPager& m_pager;
    uint32_t m_start = 0;
    std::vector<uint8_t> m_pages;
};

}  // namespace tolvenix::db::cdx
