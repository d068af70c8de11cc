#pragma once

// Counts of the lock calls each side makes, for the checks that a line's connection or cursor
// holds its locks rather than taking them for every query: our engine's files opened through a
// counting file system, SQLite's through a counting VFS over its default one. Used outside the
// clock only: the timed runs go through the plain ones.

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::bench {

// Our engine's file system, counting every byte-range and open-mode lock and unlock.
class LockCountingFileSystem : public db::FileSystem {
public:
    long locks = 0;

    db::Result<std::unique_ptr<db::File>> open(const std::string& path,
                                               db::OpenMode mode) override {
        auto inner = db::FileSystem::posix().open(path, mode);
        if (!inner) return inner.status();
        return std::unique_ptr<db::File>(new Counted(std::move(inner).value(), locks));
    }
    db::Status remove(const std::string& path) override { return posix().remove(path); }
    db::Status rename(const std::string& from, const std::string& to) override {
        return posix().rename(from, to);
    }
    bool exists(const std::string& path) override { return posix().exists(path); }
    db::Status syncDirectory(const std::string& directory) override {
        return posix().syncDirectory(directory);
    }
    db::Result<std::vector<std::string>> list(const std::string& directory) override {
        return posix().list(directory);
    }

private:
    class Counted : public db::File {
    public:
        Counted(std::unique_ptr<db::File> inner, long& locks)
            : m_inner(std::move(inner)), m_locks(locks) {}
        db::Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            return m_inner->read(offset, buffer, n, got);
        }
        db::Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) override {
            return m_inner->readAgain(offset, buffer, n, got);
        }
        db::Status write(uint64_t offset, const void* data, size_t n) override {
            return m_inner->write(offset, data, n);
        }
        db::Result<uint64_t> size() override { return m_inner->size(); }
        db::Status truncate(uint64_t length) override { return m_inner->truncate(length); }
        db::Status sync() override { return m_inner->sync(); }
        db::Status lockRange(uint64_t offset, uint64_t length, db::LockMode mode) override {
            ++m_locks;
            return m_inner->lockRange(offset, length, mode);
        }
        db::Status unlockRange(uint64_t offset, uint64_t length) override {
            ++m_locks;
            return m_inner->unlockRange(offset, length);
        }
        db::Status lockOpenMode(db::LockMode mode) override {
            ++m_locks;
            return m_inner->lockOpenMode(mode);
        }
        const uint8_t* headView() override { return m_inner->headView(); }
        db::Status writeHead(uint64_t offset, const void* data, size_t n) override {
            return m_inner->writeHead(offset, data, n);
        }

    private:
        std::unique_ptr<db::File> m_inner;
        long& m_locks;
    };
};

// SQLite's default VFS under the name "lock_counting", counting every lock, unlock and
// shared-memory lock call of the files opened through it.
class LockCountingVfs {
public:
    static constexpr const char* kName = "lock_counting";

    // Registers it once (not as the default); the count so far.
    static long& locks() {
        static long count = 0;
        return count;
    }
    static void install() {
        static bool installed = false;
        if (installed) return;
        installed = true;
        base() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *base();
        vfs.zName = kName;
        vfs.szOsFile = int(sizeof(Wrapped)) + base()->szOsFile;
        vfs.xOpen = &open;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 0);
    }

private:
    // Our file, the default VFS's file right behind it.
    struct Wrapped {
        sqlite3_file file;
        sqlite3_file* inner() {
            return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + sizeof(Wrapped));
        }
    };
    static sqlite3_vfs*& base() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<Wrapped*>(f)->inner(); }
    static const sqlite3_io_methods* of(sqlite3_file* f) { return in(f)->pMethods; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* w = reinterpret_cast<Wrapped*>(file);
        std::memset(w->inner(), 0, size_t(base()->szOsFile));
        const int rc = base()->xOpen(base(), name, w->inner(), flags, outFlags);
        w->file.pMethods = w->inner()->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int close(sqlite3_file* f) { return of(f)->xClose(in(f)); }
    static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return of(f)->xRead(in(f), b, n, at);
    }
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        return of(f)->xWrite(in(f), b, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 n) { return of(f)->xTruncate(in(f), n); }
    static int sync(sqlite3_file* f, int flags) { return of(f)->xSync(in(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* n) { return of(f)->xFileSize(in(f), n); }
    static int lock(sqlite3_file* f, int level) {
        ++locks();
        return of(f)->xLock(in(f), level);
    }
    static int unlock(sqlite3_file* f, int level) {
        ++locks();
        return of(f)->xUnlock(in(f), level);
    }
    static int checkReserved(sqlite3_file* f, int* out) {
        return of(f)->xCheckReservedLock(in(f), out);
    }
    static int control(sqlite3_file* f, int op, void* arg) {
        return of(f)->xFileControl(in(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return of(f)->xSectorSize(in(f)); }
    static int characteristics(sqlite3_file* f) { return of(f)->xDeviceCharacteristics(in(f)); }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return of(f)->xShmMap(in(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        ++locks();
        return of(f)->xShmLock(in(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { of(f)->xShmBarrier(in(f)); }
    static int shmUnmap(sqlite3_file* f, int drop) { return of(f)->xShmUnmap(in(f), drop); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return of(f)->xFetch(in(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return of(f)->xUnfetch(in(f), at, p);
    }

    static constexpr sqlite3_io_methods kMethods = {3,
                                                    &close,
                                                    &read,
                                                    &write,
                                                    &truncate,
                                                    &sync,
                                                    &fileSize,
                                                    &lock,
                                                    &unlock,
                                                    &checkReserved,
                                                    &control,
                                                    &sectorSize,
                                                    &characteristics,
                                                    &shmMap,
                                                    &shmLock,
                                                    &shmBarrier,
                                                    &shmUnmap,
                                                    &fetch,
                                                    &unfetch};
};

}  // namespace tolvenix::bench
