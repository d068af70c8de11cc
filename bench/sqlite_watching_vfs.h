/*
 * Builds a second VFS whose file object is a small header with the default VFS's own file placed
 * right after it, in the memory SQLite allocates for both. Opening a file records its open flags
 * in the header and opens the inner file. Every I/O method then reaches the inner file through
 * that offset and calls its method of the same name, with write, lock, unlock and shmLock telling
 * Watch first. Nothing reported to Watch changes what is passed on or returned.
 */
#pragma once

// SQLite's default VFS under another name, every call passed on to it unchanged, for checks
// that need to see what SQLite asks of its files. `Watch` is told of the calls a check looks
// at: Watch::lock() for every lock, unlock and shared-memory lock call, and
// Watch::wrote(openFlags, offset, bytes) for every write (openFlags: the SQLITE_OPEN_* flags
// the file was opened with, which tell the database file from its log).

#include <sqlite3.h>

#include <cstring>

namespace tolvenix::bench {

template <class Watch>
class WatchingVfs {
public:
    // Registers it once under `name` (not as the default).
    static void install(const char* name) {
        // The flag and the copied VFS are static per Watch type, so a second install for the same
        // type does nothing, even under another name.
        static bool installed = false;
        if (installed) return;
        installed = true;
        base() = sqlite3_vfs_find(nullptr);
        // Static because SQLite keeps the registered pointer; every function but xOpen is the
        // default VFS's own, so deletes, access checks and time calls pass straight through.
        static sqlite3_vfs vfs = *base();
        vfs.zName = name;
        // SQLite allocates szOsFile bytes per open file, so this leaves room for the header and
        // for the default VFS's file behind it.
        vfs.szOsFile = int(sizeof(Wrapped)) + base()->szOsFile;
        vfs.xOpen = &open;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 0);
    }

private:
    // Our file, the default VFS's file right behind it.
    struct Wrapped {
        // First member, so the sqlite3_file pointer SQLite passes in is also the Wrapped pointer
        // the casts rely on.
        sqlite3_file file;
        // The SQLITE_OPEN_* flags the file was opened with, handed to Watch::wrote.
        int flags;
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
        // Zeroed so the inner pMethods reads null if the default VFS's open never sets it.
        std::memset(w->inner(), 0, size_t(base()->szOsFile));
        w->flags = flags;
        const int rc = base()->xOpen(base(), name, w->inner(), flags, outFlags);
        // Methods are set only when the inner open set its own; SQLite calls xClose only on a file
        // whose pMethods isn't null, so a failed open leaves nothing to close.
        w->file.pMethods = w->inner()->pMethods ? &kMethods : nullptr;
        return rc;
    }
    static int close(sqlite3_file* f) { return of(f)->xClose(in(f)); }
    static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return of(f)->xRead(in(f), b, n, at);
    }
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        // Reported before the write is passed on, so a write that then fails is still reported.
        Watch::wrote(reinterpret_cast<Wrapped*>(f)->flags, at, n);
        return of(f)->xWrite(in(f), b, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 n) { return of(f)->xTruncate(in(f), n); }
    static int sync(sqlite3_file* f, int flags) { return of(f)->xSync(in(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* n) { return of(f)->xFileSize(in(f), n); }
    static int lock(sqlite3_file* f, int level) {
        // Watch::lock takes no arguments: it hears that a lock call happened, not its level.
        Watch::lock();
        return of(f)->xLock(in(f), level);
    }
    static int unlock(sqlite3_file* f, int level) {
        Watch::lock();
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
        Watch::lock();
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

    // Version 3 is the one that includes the shared-memory and fetch methods, which forward here
    // like the rest.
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
