#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvenix::db {

// Small reads of one open file through a read-only shared mapping, for pages a caller comes
// back to again and again (rows met walking an index): once a page is in the mapping it is read
// without a system call. The mapping shares the page cache with pread() and pwrite(), so every
// program's writes show in it at once, as they do in a read. A file another program cuts short
// under the mapping makes the copy fail (the fault is caught), never the program; the caller
// then reads as before.
//
// Not for pages read once: bringing a page into the mapping costs a few reads' worth on some
// machines.
class FileView {
public:
    explicit FileView(int fd) : m_fd(fd) {}
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    // Reads larger than this go to the system: one call for many bytes costs little, and a long
    // walk through the mapping would only fill the page tables.
    static constexpr size_t kLargestRead = 16 * 1024;

    // Copies n bytes at offset when the mapping holds them (mapping the file first if it is
    // not); false when it does not (then the caller reads, and calls missed()).
    bool copy(uint64_t offset, void* buffer, size_t n);
    // Starts bringing n bytes at offset into the processor's cache, when the mapping holds them
    // (a prefetch never faults, even past the end of a file cut short meanwhile).
    void prefetch(uint64_t offset, size_t n) const;
    // A read copy() could not serve ended at `end`: the file may have grown by appends beyond
    // the mapping, which is made again at the file's present size after enough of them.
    void missed(uint64_t end);
    // The file is cut to `length`: nothing beyond it is read through the mapping from now on.
    void shorten(uint64_t length);

private:
    void remap();
    void unmap();

    int m_fd;
    uint8_t* m_base = nullptr;
    uint64_t m_mapped = 0;  // bytes mapped
    uint64_t m_usable = 0;  // of those, the bytes the file held when mapped (or cut to since)
    bool m_tried = false;   // mapped once (or found impossible)
    unsigned m_beyond = 0;  // reads past the end of the mapping since it was made
};

}  // namespace tolvenix::db
