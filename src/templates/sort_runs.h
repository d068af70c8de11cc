#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "tolvenix/db/status.h"

namespace tolvenix {

// The keys of a sort gathered in memory: fixed-width entries, the stored key and then the record
// number big-endian, so that comparing whole entries orders by key and then by record number
// (records of one key in file order, as an index gives them). No two entries are equal.
class SortRun {
public:
    explicit SortRun(size_t keyLength) : m_keyLength(keyLength), m_width(keyLength + 4) {}
    size_t width() const { return m_width; }
    size_t count() const { return m_entries.size() / m_width; }
    bool empty() const { return m_entries.empty(); }
    // The memory a run of `entries` takes once it is sorted.
    size_t bytesFor(size_t entries) const { return entries * (m_width + sizeof(Item)); }
    void reserve(size_t entries) { m_entries.reserve(entries * m_width); }
    // `key` holds at least keyLength bytes.
    void add(const uint8_t* key, uint32_t recno);
    // Puts the entries in order: sortedEntry(i) then gives the i-th.
    void sort();
    const uint8_t* sortedEntry(size_t i) const { return m_items[i].entry; }
    void clear();

private:
    // An entry and eight of its bytes as one number, compared as the bytes are.
    struct Item {
        uint64_t word;
        const uint8_t* entry;
    };
    static void sortFrom(Item* first, Item* last, size_t at, size_t width);

    size_t m_keyLength, m_width;
    std::vector<uint8_t> m_entries;
    std::vector<Item> m_items;
};

// The record number at the end of an entry.
uint32_t EntryRecord(const uint8_t* entry, size_t keyLength);
// Writes a record number as an entry ends with it.
void PutEntryRecord(uint8_t* at, uint32_t recno);

// Runs sorted one by one into an unnamed scratch file (gone when closed, whatever happens),
// then read back in order together with the last run, still held in memory.
class SpilledRuns {
public:
    explicit SpilledRuns(size_t width) : m_width(width) {}
    ~SpilledRuns();
    SpilledRuns(const SpilledRuns&) = delete;
    SpilledRuns& operator=(const SpilledRuns&) = delete;

    // Sorts the run, writes it out and empties it.
    db::Status spill(SortRun& run);
    // Every entry of the spilled runs and of the sorted run `held` in order.
    db::Status merge(const SortRun& held, const std::function<db::Status(const uint8_t*)>& put);

private:
    struct Run {
        uint64_t offset;
        size_t count;
    };
    size_t m_width;
    std::FILE* m_file = nullptr;
    uint64_t m_end = 0;
    std::vector<Run> m_runs;
};

}  // namespace tolvenix
