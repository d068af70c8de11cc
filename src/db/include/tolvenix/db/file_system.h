#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tolvenix/db/status.h"

namespace tolvenix::db {

enum class LockMode { Shared, Exclusive };

enum class OpenMode {
    ReadOnly,
    ReadWrite,
    CreateNew,  // fails with Exists when the file is there
    OpenOrCreate,
};

// One open file. Byte-range locks belong to this open (open-file-description locks), so two
// opens of one file conflict even inside one process.
class File {
public:
    virtual ~File() = default;

    // Reads up to n bytes at offset; *got receives the count (short at end of file).
    virtual Status read(uint64_t offset, void* buffer, size_t n, size_t* got) = 0;
    // As read(), for small reads of pages the caller expects to come back to (rows met in an
    // index's order): they may come from a mapping of the file that follows every program's
    // writes, without a system call each once the pages are in it.
    virtual Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) {
        return read(offset, buffer, n, got);
    }
    // A hint that readAgain() of these bytes comes soon: where they may come from a mapping,
    // the processor starts bringing them into its cache now. Reads nothing and never fails.
    virtual void readSoon(uint64_t /*offset*/, size_t /*n*/) {}
    // Writes all n bytes at offset or fails (DiskFull when the device is full).
    virtual Status write(uint64_t offset, const void* data, size_t n) = 0;
    virtual Result<uint64_t> size() = 0;
    virtual Status truncate(uint64_t length) = 0;
    // Forces what was written to the disk (whole-file replacements, before their renames).
    virtual Status sync() { return {}; }

    // Byte-range lock, never waiting; Locked when another open holds a conflicting lock. Once
    // taken, what is read is what the file holds (see dropCachedPages).
    virtual Status lockRange(uint64_t offset, uint64_t length, LockMode mode) = 0;
    virtual Status unlockRange(uint64_t offset, uint64_t length) = 0;
    // Whole-file open-mode lock (shared open / exclusive open); InUse when refused.
    virtual Status lockOpenMode(LockMode mode) = 0;
    // Forgets what this machine keeps of the file where it may differ from what the file holds
    // (the client's cache of a network file system, which taking a lock does not refresh), so
    // that what is read next is read from the file. Nothing to do on a local file system.
    virtual Status dropCachedPages() { return {}; }

    // The first kHeadViewBytes of the file as a read-only view that follows every program's
    // writes without a system call, for change counters looked at on every cursor step; the
    // file must not be shortened below that while open. nullptr where there is no such view
    // (then read()).
    static constexpr size_t kHeadViewBytes = 512;
    virtual const uint8_t* headView() { return nullptr; }
    // As write(), for bytes within the first kHeadWriteBytes of a file open for writing: where the
    // file already holds them they may go in through a shared view without a system call (into
    // the same page cache, so they survive a killed program all the same); the file must then not
    // be shortened below them while open. A kill during it may leave any of the bytes changed,
    // so callers use it where every mix of old and new bytes is harmless.
    static constexpr size_t kHeadWriteBytes = 64 * 1024;
    virtual Status writeHead(uint64_t offset, const void* data, size_t n) {
        return write(offset, data, n);
    }
};

// All file and lock access of the engine goes through this, so tests can inject faults.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) = 0;
    virtual Status remove(const std::string& path) = 0;
    virtual Status rename(const std::string& from, const std::string& to) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Forces a directory's entries (renames, new and deleted files) to the disk.
    virtual Status syncDirectory(const std::string& /*directory*/) { return {}; }
    // Names (not paths) of the entries of a directory.
    virtual Result<std::vector<std::string>> list(const std::string& directory) = 0;
    // Whether the files of `directory` lie on a file system of this machine, where a shared
    // view of a file shows every program's writes as they land, so reads may go without a
    // lock. Not on a network file system (nor one that cannot tell): there another machine's
    // writes are seen only once a lock on the file is taken.
    virtual bool localFolder(const std::string& /*directory*/) { return false; }

    // The real POSIX file system (process-wide instance).
    static FileSystem& posix();
};

// Finds `name` in `directory` ignoring letter case (Linux file names are case-sensitive,
// the practice's files were named on systems that are not). Gives the path of the first match,
// or directory + name when none exists.
std::string resolvePathCase(FileSystem& fs, const std::string& directory, const std::string& name);

}  // namespace tolvenix::db
