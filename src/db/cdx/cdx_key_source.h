#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "../huge_pages.h"

namespace tolvenix::db::cdx {

// Keys for building a tag bottom-up, in ascending (key bytes, record number) order.
class CdxKeySource {
public:
    virtual ~CdxKeySource() = default;
    // Writes the next key (the tag's key length in bytes) and its record number; false at the end.
    virtual bool next(uint8_t* key, uint32_t* recno) = 0;
};

// Collects (key, recno) pairs in any order and hands them out sorted (reindex); once sorted
// they can also be read by rank (the check compares a tag with them in one pass).
class CdxKeySorter : public CdxKeySource {
public:
    explicit CdxKeySorter(uint16_t keyLength) : m_keyLength(keyLength) {}

    // Room for `count` keys ahead (saves regrowing when the count is known).
    void reserve(size_t count);
    // `key` holds at least keyLength bytes.
    void add(std::string_view key, uint32_t recno);
    // Room for the key of `recno`, for the caller to write its keyLength bytes there.
    uint8_t* addSlot(uint32_t recno) {
        const size_t at = m_recnos.size() * m_keyLength;
        if (at + m_keyLength > m_keys.size()) grow();
        m_recnos.push_back(recno);
        return m_keys.data() + at;
    }
    // Sorts, moving the keys into their order (the build and the check then read them front to
    // back); call once after the last add and before the build reads the keys.
    void sort();
    size_t size() const { return m_recnos.size(); }
    uint16_t keyLength() const { return m_keyLength; }
    bool sorted() const { return m_sortedCount == m_recnos.size(); }
    // The entry of rank `i` in sorted order (after sort()).
    const uint8_t* keyAt(size_t i) const { return m_keys.data() + i * m_keyLength; }
    uint32_t recnoAt(size_t i) const { return m_recnos[i]; }

    bool next(uint8_t* key, uint32_t* recno) override;

private:
    struct Item {
        uint64_t head;
        uint32_t index;
    };
    // Runs shorter than this are sorted by comparison.
    static constexpr std::ptrdiff_t kRadixMinimum = 256;
    void grow();
    uint64_t headAt(uint32_t index, size_t offset) const;
    void sortFrom(Item* first, Item* last, Item* spare, size_t offset);
    void radixSort(Item* first, Item* last, Item* spare, int byte);

    uint16_t m_keyLength;
    // Keys of the first size() entries; the array is as long as the room reserved, the bytes
    // past them unwritten.
    std::vector<uint8_t, HugePageAllocator<uint8_t>> m_keys;
    std::vector<uint32_t, HugePageAllocator<uint32_t>> m_recnos;
    size_t m_sortedCount = 0;  // the keys stand in sorted order when all of them are counted
    size_t m_next = 0;
};

}  // namespace tolvenix::db::cdx
