#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace tolvenix::db {

// Memory for the arrays of many megabytes a bulk index build fills and sorts (its keys, record
// numbers and the rows it reads), which the system is asked to back with huge pages: on small
// pages much of such a build goes to page faults and its sort to address-translation misses.
// Requests of kHugePageThreshold bytes or more are mapped on their own (throwing
// std::bad_alloc when the system has no memory), smaller ones come from the heap.
constexpr size_t kHugePageThreshold = size_t{1} << 20;
void* allocateHugePages(size_t bytes);
void freeHugePages(void* memory, size_t bytes);

// For vectors of such arrays; reserve their size ahead, as growing copies them.
template <class T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n * sizeof(T) >= kHugePageThreshold)
            return static_cast<T*>(allocateHugePages(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) >= kHugePageThreshold) return freeHugePages(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    // Elements made without a value are left as the memory has them: the arrays are written
    // before they are read, and clearing them first would write every byte twice.
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace tolvenix::db
