#pragma once

// Counts of the lock calls each side makes, for the checks that a line's connection or cursor
// holds its locks rather than taking them for every query: our engine's files opened through a
// counting file system, SQLite's through a counting VFS over its default one. Used outside the
// clock only: the timed runs go through the plain ones.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "sqlite_watching_vfs.h"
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
    static void install() { WatchingVfs<LockCountingVfs>::install(kName); }

private:
    friend class WatchingVfs<LockCountingVfs>;
    static void lock() { ++locks(); }
    static void wrote(int, sqlite3_int64, int) {}
};

}  // namespace tolvenix::bench
