#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvenix::db {

// Small reads of one open file through a read-only shared mapping, so a walk through an index
// that reads a row here and a page there makes no system call per read. The mapping shares the
// page cache with pread() and pwrite(), so every program's writes show in it at once, as they
// do in a read. A file another program cuts short under the mapping makes the copy fail
// (the fault is caught), never the program; the caller then reads as before.
class FileView {
public:
    explicit FileView(int fd) : m_fd(fd) {}
    ~FileView();
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    // Reads larger than this go to the system: one call for many bytes costs little, and a long
    // scan through the mapping would only fill the page tables.
    static constexpr size_t kLargestRead = 16 * 1024;

    // Copies n bytes at offset when the mapping holds them; false when it does not (then the
    // caller reads, and calls missed()).
    bool copy(uint64_t offset, void* buffer, size_t n);
    // A small read the mapping could not serve. After enough of them the file is mapped (again)
    // at its present size: it may have grown by appends, and a file read only a few times is
    // never mapped at all.
    void missed();
    // The file is cut to `length`: nothing beyond it is read through the mapping from now on.
    void shorten(uint64_t length);

private:
    void remap();
    void unmap();

    int m_fd;
    uint8_t* m_base = nullptr;
    uint64_t m_mapped = 0;  // bytes mapped
    uint64_t m_usable = 0;  // of those, the bytes the file held when mapped (or cut to since)
    unsigned m_misses = 0;
};

}  // namespace tolvenix::db
