#include "templates/sort_runs.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <queue>

namespace tolvenix {
namespace {

constexpr size_t kReadBytes = size_t(256) << 10;  // what a merge reads of one spilled run at a time

uint64_t wordAt(const uint8_t* entry, size_t at, size_t width) {
    uint8_t bytes[8] = {};
    std::memcpy(bytes, entry + at, std::min<size_t>(8, width - at));
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return __builtin_bswap64(word);
}

// One run being merged: a sorted run in memory, or a spilled one read back a piece at a time.
class MergeSource {
public:
    explicit MergeSource(const SortRun& run) : m_run(&run) { m_current = run.empty() ? nullptr : run.sortedEntry(0); }
    MergeSource(int fd, uint64_t offset, size_t count, size_t width)
        : m_fd(fd), m_at(offset), m_left(count), m_width(width) {}

    // The entry the source is at; nullptr once it is used up.
    const uint8_t* current() const { return m_current; }
    // False when the scratch file cannot be read.
    bool advance() {
        if (m_run) {
            m_current = ++m_index < m_run->count() ? m_run->sortedEntry(m_index) : nullptr;
            return true;
        }
        if (m_current && (m_current += m_width) < m_buffer.data() + m_buffer.size()) return true;
        return fill();
    }
    bool fill() {
        m_current = nullptr;
        if (m_left == 0) return true;
        const size_t n = std::min(m_left, std::max<size_t>(1, kReadBytes / m_width));
        m_buffer.resize(n * m_width);
        size_t got = 0;
        while (got < m_buffer.size()) {
            const ssize_t k = ::pread(m_fd, m_buffer.data() + got, m_buffer.size() - got, off_t(m_at + got));
            if (k <= 0) return false;
            got += size_t(k);
        }
        m_at += got;
        m_left -= n;
        m_current = m_buffer.data();
        return true;
    }

private:
    const SortRun* m_run = nullptr;
    size_t m_index = 0;
    int m_fd = -1;
    uint64_t m_at = 0;
    size_t m_left = 0, m_width = 0;
    std::vector<uint8_t> m_buffer;
    const uint8_t* m_current = nullptr;
};

}  // namespace

uint32_t EntryRecord(const uint8_t* entry, size_t keyLength) {
    const uint8_t* n = entry + keyLength;
    return uint32_t(n[0]) << 24 | uint32_t(n[1]) << 16 | uint32_t(n[2]) << 8 | uint32_t(n[3]);
}

void PutEntryRecord(uint8_t* at, uint32_t recno) {
    at[0] = uint8_t(recno >> 24);
    at[1] = uint8_t(recno >> 16);
    at[2] = uint8_t(recno >> 8);
    at[3] = uint8_t(recno);
}

void SortRun::add(const uint8_t* key, uint32_t recno) {
    const size_t at = m_entries.size();
    m_entries.resize(at + m_width);
    std::memcpy(m_entries.data() + at, key, m_keyLength);
    PutEntryRecord(m_entries.data() + at + m_keyLength, recno);
}

// Sorts by eight bytes at a time: by bytes [at, at + 8), then each group that ties by the next
// eight; a group alike in them all goes straight on. Comparing whole numbers rather than calling
// memcmp on long keys that mostly share their start (a city) is what makes it quick; entries are
// all distinct, so every group ends.
void SortRun::sortFrom(Item* first, Item* last, size_t at, size_t width) {
    for (;; at += 8) {
        bool alike = true;
        for (Item* i = first; i != last; ++i) {
            i->word = wordAt(i->entry, at, width);
            alike = alike && i->word == first->word;
        }
        if (!alike) break;
        if (at + 8 >= width) return;
    }
    std::sort(first, last, [](const Item& a, const Item& b) { return a.word < b.word; });
    if (at + 8 >= width) return;
    for (Item* i = first; i != last;) {
        Item* j = i + 1;
        while (j != last && j->word == i->word) ++j;
        if (j - i > 1) sortFrom(i, j, at + 8, width);
        i = j;
    }
}

void SortRun::sort() {
    m_items.resize(count());
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i].entry = m_entries.data() + i * m_width;
    sortFrom(m_items.data(), m_items.data() + m_items.size(), 0, m_width);
}

void SortRun::clear() {
    m_entries.clear();
    m_items.clear();
}

SpilledRuns::~SpilledRuns() {
    if (m_file) std::fclose(m_file);
}

db::Status SpilledRuns::spill(SortRun& run) {
    const db::Status failed(db::ErrorKind::Io, "The report's sort could not write its scratch file.");
    run.sort();
    if (!m_file && !(m_file = std::tmpfile()))
        return db::Status(db::ErrorKind::Io, "The report's sort could not make a scratch file.");
    for (size_t i = 0; i < run.count(); ++i)
        if (std::fwrite(run.sortedEntry(i), 1, m_width, m_file) != m_width) return failed;
    if (std::fflush(m_file) != 0) return failed;
    m_runs.push_back({m_end, run.count()});
    m_end += uint64_t(run.count()) * m_width;
    run.clear();
    return {};
}

db::Status SpilledRuns::merge(const SortRun& held, const std::function<db::Status(const uint8_t*)>& put) {
    const db::Status readError(db::ErrorKind::Io, "The report's sort could not read its scratch file.");
    std::vector<MergeSource> sources;
    sources.reserve(m_runs.size() + 1);
    for (const Run& run : m_runs) {
        sources.emplace_back(fileno(m_file), run.offset, run.count, m_width);
        if (!sources.back().fill()) return readError;
    }
    if (!held.empty()) sources.emplace_back(held);
    if (sources.size() == 1 && m_runs.empty()) {  // one run in memory: nothing to merge
        for (MergeSource& only = sources[0]; only.current(); only.advance())
            if (db::Status s = put(only.current()); !s) return s;
        return {};
    }
    const size_t width = m_width;
    auto later = [&](size_t a, size_t b) {
        return std::memcmp(sources[a].current(), sources[b].current(), width) > 0;
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].current()) heap.push(i);
    while (!heap.empty()) {
        const size_t i = heap.top();
        heap.pop();
        if (db::Status s = put(sources[i].current()); !s) return s;
        if (!sources[i].advance()) return readError;
        if (sources[i].current()) heap.push(i);
    }
    return {};
}

}  // namespace tolvenix
