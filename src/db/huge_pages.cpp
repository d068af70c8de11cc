#include "huge_pages.h"

#include "tolvenix/db/bulk_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>

namespace tolvenix::db {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Blocks come in powers of two of huge pages, so that a block one build gave back fits the
// next build's array of another length (a tag of another key length, a table of another size).
// Only the pages an array touches are ever faulted in.
size_t roundedUp(size_t bytes) {
    return std::bit_ceil(std::max(bytes, kHugePage));
}

// Freed blocks kept for the next request of their size, up to kPoolBytes in all, while a
// BulkMemoryHold lives: a maintenance run builds the tags of one table after another, and each
// build would otherwise fault in and clear fresh memory for arrays of the sizes the one before
// just gave back.
constexpr size_t kPoolBytes = size_t{256} << 20;

struct Pool {
    std::mutex mutex;
    std::multimap<size_t, void*> blocks;
    size_t bytes = 0;
    int holds = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void* allocateHugePages(size_t bytes) {
    const size_t size = roundedUp(bytes);
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (auto kept = p.blocks.find(size); kept != p.blocks.end()) {
            void* block = kept->second;
            p.blocks.erase(kept);
            p.bytes -= size;
            return block;
        }
    }
    // Mapped one huge page larger, so that a huge-page boundary can start the block; the
    // pieces before and after it go back at once. Unmapping what this file mapped fails only
    // for bad arguments, a fault of this code that no caller could mend (here and below).
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (base + kHugePage - 1) / kHugePage * kHugePage;
    if (start > base) (void)munmap(mapped, start - base);
    if (const size_t tail = base + kHugePage - start; tail > 0)
        (void)munmap(reinterpret_cast<void*>(start + size), tail);
    // Only advice: without huge pages the memory works the same.
    (void)madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void freeHugePages(void* memory, size_t bytes) {
    if (!memory) return;
    const size_t size = roundedUp(bytes);
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (p.holds > 0 && p.bytes + size <= kPoolBytes) {
            p.blocks.emplace(size, memory);
            p.bytes += size;
            return;
        }
    }
    // As above: a range this file mapped.
    (void)munmap(memory, size);
}

BulkMemoryHold::BulkMemoryHold() {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    ++p.holds;
}

BulkMemoryHold::~BulkMemoryHold() {
    std::multimap<size_t, void*> kept;
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (--p.holds > 0) return;
        kept.swap(p.blocks);
        p.bytes = 0;
    }
    // As above: ranges this file mapped.
    for (const auto& [size, block] : kept) (void)munmap(block, size);
}

size_t keptBulkMemoryBytes() {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.bytes;
}

}  // namespace tolvenix::db
