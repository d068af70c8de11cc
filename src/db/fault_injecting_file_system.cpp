/*
 * Wraps a real FileSystem so that tests can make writes, reads, opens and renames fail, exit or
 * stop the process at a counted change, or simulate a power cut. open() wraps each real File in a
 * FaultyFile, which sends every write and truncate through the filesystem's counters. nextWrite()
 * and change() number each mutating call and decide which fault is due. A PowerCut installed by
 * powerCutAtChange is told of each change before and after it happens, and of syncs, so it can
 * restore the unsynced state when the cut fires. holdForPowerCut serialises these steps under a
 * recursive mutex, but only while a power cut is armed.
 */
#include "tolvenix/db/fault_injecting_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "power_cut.h"

namespace tolvenix::db {
namespace {

class FaultyFile : public File {
public:
    // The inode is looked up by path when the file is opened and stays 0 if stat fails; the
    // PowerCut identifies files by this inode.
    FaultyFile(std::unique_ptr<File> real, FaultInjectingFileSystem& fs, std::string path)
        : m_real(std::move(real)), m_fs(fs), m_path(std::move(path)) {
        struct stat st;
        if (::stat(m_path.c_str(), &st) == 0) m_inode = st.st_ino;
    }

    // The injected failure is decided before the real file is touched, so neither the buffer nor
    // got is written.
    Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
        if (m_fs.readFails(m_path, offset, n)) return refusedRead();
        return m_real->read(offset, buffer, n, got);
    }
    void readSoon(uint64_t offset, size_t n) override { m_real->readSoon(offset, n); }
    Status readAgain(uint64_t offset, void* buffer, size_t n, size_t* got) override {
        if (m_fs.readFails(m_path, offset, n)) return refusedRead();
        return m_real->readAgain(offset, buffer, n, got);
    }
    // The real write happens inside faulty(), which may shorten it; recorded() then reports the
    // bytes actually attempted to the power cut.
    Status write(uint64_t offset, const void* data, size_t n) override {
        return faulty(n, [&](size_t bytes) {
            return recorded(offset, data, bytes, m_real->write(offset, data, bytes));
        });
    }
    // Through the shared view or not, the bytes are the seam's to see.
    Status writeHead(uint64_t offset, const void* data, size_t n) override {
        return faulty(n, [&](size_t bytes) {
            return recorded(offset, data, bytes, m_real->writeHead(offset, data, bytes));
        });
    }
    Result<uint64_t> size() override { return m_real->size(); }
    Status truncate(uint64_t length) override {
        // Counted as a change (which may exit the process) before anything is noted. The power cut
        // snapshots the file before the real truncate and records the new length whatever the
        // truncate returned.
        const auto held = m_fs.holdForPowerCut();
        m_fs.change();
        m_fs.note(FileEvent::Kind::Truncate, m_path);
        PowerCut* cut = m_fs.powerCut();
        if (cut) cut->beforeChange(m_inode, *m_real);
        Status s = m_real->truncate(length);
        if (cut) cut->truncated(m_inode, length);
        return s;
    }
    Status sync() override {
        // The event is noted before the lock is taken. The power cut hears of the sync only when
        // it succeeded, so a failed sync leaves the data counted as unsynced.
        m_fs.note(FileEvent::Kind::Sync, m_path);
        const auto held = m_fs.holdForPowerCut();
        Status s = m_real->sync();
        if (PowerCut* cut = m_fs.powerCut(); cut && s) cut->synced(m_inode);
        return s;
    }
    Status lockRange(uint64_t offset, uint64_t length, LockMode mode) override {
        return m_real->lockRange(offset, length, mode);
    }
    Status unlockRange(uint64_t offset, uint64_t length) override {
        return m_real->unlockRange(offset, length);
    }
    Status lockOpenMode(LockMode mode) override {
        // Only shared open locks can be refused; other modes always reach the real file.
        if (mode == LockMode::Shared && m_fs.sharedOpenFails(m_path))
            return {ErrorKind::Io, "Injected failure to open " + m_path};
        return m_real->lockOpenMode(mode);
    }
    Status dropCachedPages() override { return m_real->dropCachedPages(); }

private:
    Status refusedRead() const { return {ErrorKind::Io, "Injected read failure in " + m_path}; }

    // Keeps a write for the power cut, whatever it gave (a write that failed may have changed
    // some of the bytes).
    Status recorded(uint64_t offset, const void* data, size_t n, Status s) {
        // The attempted bytes are reported even when the write failed, since a failed write may
        // still have changed part of the file.
        if (PowerCut* cut = m_fs.powerCut()) cut->wrote(m_inode, offset, data, n);
        return s;
    }

    // One write of n bytes (through `write`, given how many) with the fault due now, if any.
    template <class Write>
    Status faulty(size_t n, const Write& write) {
        // The lock spans the fault decision, the snapshot and the write, so no other thread's
        // change lands between them. Fail and DiskFull write nothing and are not noted as events,
        // yet the snapshot is still taken. A short write sends n - 1 bytes (0 for a 1-byte write)
        // and then reports an error, unless the partial write itself failed, in which case that
        // status is returned.
        const auto held = m_fs.holdForPowerCut();
        const FaultInjectingFileSystem::Fault fault = m_fs.nextWrite(m_path);
        if (fault != FaultInjectingFileSystem::Fault::Fail &&
            fault != FaultInjectingFileSystem::Fault::DiskFull)
            m_fs.note(FileEvent::Kind::Write, m_path);
        if (PowerCut* cut = m_fs.powerCut()) cut->beforeChange(m_inode, *m_real);
        switch (fault) {
            case FaultInjectingFileSystem::Fault::None:
                return write(n);
            case FaultInjectingFileSystem::Fault::Fail:
                return {ErrorKind::Io, "Injected write failure"};
            case FaultInjectingFileSystem::Fault::DiskFull:
                return {ErrorKind::DiskFull, "Injected full disk"};
            case FaultInjectingFileSystem::Fault::Short:
                if (Status s = write(n > 1 ? n - 1 : 0); !s) return s;
                return {ErrorKind::Io, "Injected short write"};
        }
        return {};
    }

    std::unique_ptr<File> m_real;
    FaultInjectingFileSystem& m_fs;
    std::string m_path;
    ino_t m_inode = 0;
};

}  // namespace

FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem& real) : m_real(real) {}

FaultInjectingFileSystem::~FaultInjectingFileSystem() = default;

void FaultInjectingFileSystem::powerCutAtChange(int nth, Loss loss,
                                                const std::vector<std::string>& folders,
                                                const std::string& stash, uint64_t seed) {
    // nth counts from now: the cut fires at change m_changes + nth, so 1 means the next change.
    m_powerCut = std::make_unique<PowerCut>(folders, stash, loss, seed);
    m_cutAt = m_changes + nth;
}

// With no power cut armed this returns an unowned lock and takes no mutex. The mutex is recursive
// because a holder re-enters it, for example faulty() calling nextWrite() and change().
std::unique_lock<std::recursive_mutex> FaultInjectingFileSystem::holdForPowerCut() {
    return m_powerCut ? std::unique_lock(m_powerCutLock) : std::unique_lock<std::recursive_mutex>();
}

Status FaultInjectingFileSystem::remove(const std::string& path) {
    const auto held = holdForPowerCut();
    // The change is counted first, so a crash or cut happens before the file is removed. The power
    // cut learns of the unlink before the real remove.
    change();
    note(FileEvent::Kind::Remove, path);
    if (m_powerCut) m_powerCut->unlinking(path);
    return m_real.remove(path);
}

Status FaultInjectingFileSystem::syncDirectory(const std::string& directory) {
    note(FileEvent::Kind::SyncFolder, directory);
    const auto held = holdForPowerCut();
    Status s = m_real.syncDirectory(directory);
    if (m_powerCut && s) m_powerCut->folderSynced(directory);
    return s;
}

void FaultInjectingFileSystem::injectAt(int nth, Fault fault, bool sticky) {
    // The fault is placed relative to the writes counted so far; with sticky, every later write
    // gets the same fault too.
    m_faultAt = m_writes + nth;
    m_fault = fault;
    m_sticky = sticky;
}

void FaultInjectingFileSystem::clear() {
    // Counters, crash points and any armed power cut are left as they are.
    m_failingWrites.clear();
    m_failingOpens.clear();
    m_failingRenames.clear();
    m_failingReads.clear();
    m_fault = Fault::None;
    m_faultAt = 0;
    m_sticky = false;
}

Status FaultInjectingFileSystem::rename(const std::string& from, const std::string& to) {
    // Renames have their own crash counter, checked before the lock and before the change count.
    // The destination is reported as unlinked because the rename replaces it. The failure matches
    // any destination containing the stored text.
    if (++m_renames == m_crashAtRename) ::_exit(0);
    const auto held = holdForPowerCut();
    change();
    note(FileEvent::Kind::Rename, from, to);
    if (m_powerCut) m_powerCut->unlinking(to);
    if (!m_failingRenames.empty() && to.find(m_failingRenames) != std::string::npos)
        return {ErrorKind::Io, "Cannot rename " + from + " to " + to + ": Input/output error"};
    return m_real.rename(from, to);
}

void FaultInjectingFileSystem::change() {
    // The checks run in a fixed order: the plain crash point, then the power cut, then the stop
    // point. After a cut, the exit status is 0 when cut() succeeds and 4 otherwise. SIGSTOP
    // suspends the whole process at that change.
    if (++m_changes == m_crashAt) ::_exit(0);
    if (m_changes == m_cutAt) {
        // Held to the end: no other thread's change lands on what the cut put back.
        m_powerCutLock.lock();
        ::_exit(m_powerCut->cut() ? 0 : 4);
    }
    if (m_changes == m_stopAt) ::raise(SIGSTOP);
}

std::string FaultInjectingFileSystem::stemOf(const std::string& path) {
    // A dot counts only after the last slash: "dir/t.dbf" gives "dir/t", while "dir.x/t" is
    // returned unchanged.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash)
               ? path.substr(0, dot)
               : path;
}

FaultInjectingFileSystem::Fault FaultInjectingFileSystem::nextWrite(const std::string& path) {
    // Every write is a change first, so the crash, cut and stop points count writes together with
    // truncates, removes and renames. A stem match fails every write to any file sharing that
    // stem, whatever its extension.
    change();
    ++m_writes;
    if (!m_failingWrites.empty() && stemOf(path) == m_failingWrites) return Fault::Fail;
    if (m_fault == Fault::None) return Fault::None;
    if (m_writes == m_faultAt || (m_sticky && m_writes > m_faultAt)) return m_fault;
    return Fault::None;
}

Result<std::unique_ptr<File>> FaultInjectingFileSystem::open(const std::string& path,
                                                             OpenMode mode) {
    // A failure of the real open is passed through unwrapped; every file that opens is wrapped, so
    // all its writes pass through the counters.
    auto file = m_real.open(path, mode);
    if (!file) return file.status();
    return std::unique_ptr<File>(new FaultyFile(std::move(*file), *this, path));
}

}  // namespace tolvenix::db
