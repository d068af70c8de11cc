#include "huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace tolvenix::db {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t roundedUp(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocateHugePages(size_t bytes) {
    // Mapped one huge page larger, so that a huge-page boundary can start the block; the
    // pieces before and after it go back at once.
    const size_t size = roundedUp(bytes);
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
    if (memory) (void)munmap(memory, roundedUp(bytes));
}

}  // namespace tolvenix::db
