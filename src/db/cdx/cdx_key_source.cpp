#include "cdx_key_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "cdx_format.h"

namespace tolvenix::db::cdx {

void CdxKeySorter::reserve(size_t count) {
    m_keys.resize(std::max(m_keys.size(), count * m_keyLength));
    m_recnos.reserve(count);
}

void CdxKeySorter::grow() {
    m_keys.resize(std::max(2 * m_keys.size(), (m_recnos.size() + 1) * m_keyLength));
}

void CdxKeySorter::add(std::string_view key, uint32_t recno) {
    copyKeyBytes(addSlot(recno), reinterpret_cast<const uint8_t*>(key.data()), m_keyLength);
}

// The 8 key bytes from `offset` as one big-endian number (zeros past the key's end), so that
// numbers order as the bytes do.
uint64_t CdxKeySorter::headAt(uint32_t index, size_t offset) const {
    const uint8_t* key = m_keys.data() + size_t{index} * m_keyLength;
    if (offset + 8 <= m_keyLength) {
        uint64_t word;
        std::memcpy(&word, key + offset, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        return word;
    }
    uint64_t head = 0;
    for (size_t b = offset; b < offset + 8; ++b) head = head << 8 | (b < m_keyLength ? key[b] : 0);
    return head;
}

// Orders `items` by their keys from `offset` on, 8 bytes at a time: each pass orders plain
// numbers, and only the runs that tie go on to the next 8 bytes (long keys with a common start,
// such as a code followed by a date, never fall back to comparing whole keys). Keys that tie to
// the end go by record number. `spare` has room for as many items, for the radix passes.
void CdxKeySorter::sortFrom(Item* first, Item* last, Item* spare, size_t offset) {
    if (offset >= m_keyLength) {
        const auto byRecno = [this](const Item& a, const Item& b) {
            return m_recnos[a.index] < m_recnos[b.index];
        };
        // Rows are collected in record order, and the radix passes keep it.
        if (!std::is_sorted(first, last, byRecno)) std::sort(first, last, byRecno);
        return;
    }
    uint64_t differ = 0;
    for (Item* it = first; it != last; ++it) {
        it->head = headAt(it->index, offset);
        differ |= it->head ^ first->head;
    }
    // A run that ties here (blank keys, a shared prefix) goes straight to the next bytes.
    if (differ == 0) return sortFrom(first, last, spare, offset + 8);
    radixSort(first, last, spare, (63 - std::countl_zero(differ)) / 8);
    for (Item* run = first; run != last;) {
        Item* end = run + 1;
        while (end != last && end->head == run->head) ++end;
        if (end - run > 1) sortFrom(run, end, spare + (run - first), offset + 8);
        run = end;
    }
}

// Orders `items` by head, keeping the order of equal heads, from byte `byte` of the heads down
// (the bytes above it are alike): the items are dealt into one bucket per value of the byte, and
// each bucket is ordered by the bytes below, so that the later passes stay within a few
// thousand items. Short runs are ordered by comparison.
void CdxKeySorter::radixSort(Item* first, Item* last, Item* spare, int byte) {
    const size_t n = size_t(last - first);
    if (last - first < kRadixMinimum) {
        std::sort(first, last, [](const Item& a, const Item& b) {
            return a.head < b.head || (a.head == b.head && a.index < b.index);
        });
        return;
    }
    for (; byte >= 0; --byte) {
        const unsigned shift = 8 * unsigned(byte);
        // starts[v + 1]: how many items hold v in this byte, then where the bucket of v ends.
        std::array<uint32_t, 257> starts{};
        for (const Item* it = first; it != last; ++it) ++starts[((it->head >> shift) & 0xFF) + 1];
        if (starts[((first->head >> shift) & 0xFF) + 1] == n) continue;  // one bucket: alike
        for (size_t v = 1; v <= 256; ++v) starts[v] += starts[v - 1];
        std::array<uint32_t, 256> next;
        std::copy(starts.begin(), starts.end() - 1, next.begin());
        for (const Item* it = first; it != last; ++it)
            spare[next[(it->head >> shift) & 0xFF]++] = *it;
        std::copy(spare, spare + n, first);
        if (byte == 0) return;
        for (size_t v = 0; v < 256; ++v)
            if (starts[v + 1] - starts[v] > 1)
                radixSort(first + starts[v], first + starts[v + 1], spare + starts[v], byte - 1);
        return;
    }
}

void CdxKeySorter::sort() {
    const size_t count = m_recnos.size();
    std::vector<Item, HugePageAllocator<Item>> items(count);
    for (size_t i = 0; i < count; ++i) items[i].index = uint32_t(i);
    // Room for the radix passes, and afterwards for the keys in their order.
    const size_t itemsPerKey = (m_keyLength + sizeof(Item) - 1) / sizeof(Item);
    std::vector<Item, HugePageAllocator<Item>> spare(count * itemsPerKey);
    sortFrom(items.data(), items.data() + count, spare.data(), 0);
    // The keys are gathered into their order in the spare room, then copied back in one run;
    // the record numbers wait in their items. The reads are independent, so many are under way
    // at once (following the permutation's cycles in place waits for each read before the next).
    constexpr size_t kAhead = 16;
    uint8_t* ordered = reinterpret_cast<uint8_t*>(spare.data());
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            __builtin_prefetch(keyAt(items[i + kAhead].index));
            __builtin_prefetch(&m_recnos[items[i + kAhead].index]);
        }
        const uint32_t from = items[i].index;
        copyKeyBytes(ordered + i * m_keyLength, keyAt(from), m_keyLength);
        items[i].head = m_recnos[from];
    }
    if (count) std::memcpy(m_keys.data(), ordered, count * m_keyLength);
    for (size_t i = 0; i < count; ++i) m_recnos[i] = uint32_t(items[i].head);
    m_sortedCount = count;
    m_next = 0;
}

bool CdxKeySorter::next(uint8_t* key, uint32_t* recno) {
    if (m_next >= m_sortedCount) return false;
    copyKeyBytes(key, keyAt(m_next), m_keyLength);
    *recno = m_recnos[m_next++];
    return true;
}

}  // namespace tolvenix::db::cdx
