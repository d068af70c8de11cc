#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::db {

class PowerCut;

// A change or sync that reached the file system, as a test's record of their order.
struct FileEvent {
    enum class Kind { Write, Truncate, Sync, SyncFolder, Rename, Remove };
    Kind kind;
    std::string path;  // the file, the folder, or what a rename moves
    std::string to;    // where a rename puts it
};

// Wraps a real file system and makes writes fail on demand, so tests can prove that a failed
// write is reported and loses nothing stored before it. Writes are counted across all files
// opened through it.
class FaultInjectingFileSystem : public FileSystem {
public:
    enum class Fault {
        None,
        Fail,      // the write does nothing and reports an I/O error
        Short,     // all bytes but the last are written, then the write reports an I/O error
        DiskFull,  // the write does nothing and reports DiskFull
    };

    // What a simulated power cut loses of the writes that no sync of their file covered.
    enum class Loss {
        Lost,  // all of them
        Torn,  // those after one drawn from `seed`, in program order, and that one torn at a
               // sector boundary
    };

    explicit FaultInjectingFileSystem(FileSystem& real = FileSystem::posix());
    ~FaultInjectingFileSystem() override;

    // The `nth` write from now (1 = the next one) gets `fault`; later writes succeed again
    // unless `sticky` (a full disk stays full).
    void injectAt(int nth, Fault fault, bool sticky = false);
    void clear();
    // Every write to the files of table `path` (the .dbf and the files beside it of the same
    // name) fails with an I/O error until cleared: one step that writes that table fails alone.
    void failWritesTo(const std::string& path) { m_failingWrites = stemOf(path); }
    // Every shared opening of table `path` fails with an I/O error until cleared; exclusive
    // ones go on, so a run that holds the table alone works and its reopening fails.
    void failSharedOpensOf(const std::string& path) { m_failingOpens = stemOf(path); }
    bool sharedOpenFails(const std::string& path) const {
        return !m_failingOpens.empty() && stemOf(path) == m_failingOpens;
    }
    // Every read of file `path` (that file alone) that covers byte `offset` fails with an I/O
    // error until cleared, as a failing disk refuses one block.
    // With `times` above 0, only that many such reads fail and the later ones go through, as a
    // read that succeeds when tried again.
    void failReadsOf(const std::string& path, uint64_t offset, int times = 0) {
        m_failingReads = path;
        m_failingReadAt = offset;
        m_failingReadsLeft = times;
    }
    bool readFails(const std::string& path, uint64_t offset, size_t n) {
        if (m_failingReads.empty() || path != m_failingReads || offset > m_failingReadAt ||
            m_failingReadAt >= offset + n)
            return false;
        if (m_failingReadsLeft > 0 && --m_failingReadsLeft == 0) m_failingReads.clear();
        return true;
    }
    // Every rename whose target path contains `text` fails with an I/O error until cleared
    // (an empty text: none).
    void failRenamesTo(const std::string& text) { m_failingRenames = text; }
    int writes() const { return m_writes; }
    // Changes to any file so far (writes, truncations, renames, deletions).
    int changes() const { return m_changes; }
    // The `nth` change to any file from now (a write, truncation, rename or deletion) ends the
    // process on the spot, before it is made: a kill at that point, for crash tests run in a
    // child process.
    void crashAtChange(int nth) { m_crashAt = m_changes + nth; }
    // The same at the `nth` rename from now alone (the steps of a swap of whole files).
    void crashAtRename(int nth) { m_crashAtRename = m_renames + nth; }
    // The `nth` change from now stops the process (SIGSTOP) before it is made, so that another
    // process can look at the files in the middle of a piece of work; it goes on when continued.
    void stopAtChange(int nth) { m_stopAt = m_changes + nth; }
    // The `nth` change from now ends the process as a power cut would, before it is made: what
    // is on disk in `folders` now counts as lasting; from now on a file's writes last once the
    // file is synced, and a folder's creations, renames and deletions once the folder is
    // synced; at the cut the rest is undone (`loss`), as the disk would hold it after the
    // machine came back. `stash` is an empty folder on the same file system, for links that
    // keep what a folder held at its last sync. Covers only what passes through here, over the
    // real POSIX file system; a cut that could not put the disk so ends the process with 4.
    void powerCutAtChange(int nth, Loss loss, const std::vector<std::string>& folders,
                          const std::string& stash, uint64_t seed = 0);
    // Counts a change and ends the process when it is the one chosen.
    void change();
    // Every change and sync from now on is added to `log` (nullptr: no longer).
    void record(std::vector<FileEvent>* log) { m_log = log; }
    void note(FileEvent::Kind kind, const std::string& path, const std::string& to = {}) {
        if (m_log) m_log->push_back({kind, path, to});
    }

    Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override { return m_real.exists(path); }
    Status syncDirectory(const std::string& directory) override;
    Result<std::vector<std::string>> list(const std::string& directory) override {
        return m_real.list(directory);
    }
    // As the real file system says, unless told that every folder is on a network file system.
    bool localFolder(const std::string& directory) override {
        return !m_remote && m_real.localFolder(directory);
    }
    void treatFoldersAsRemote() { m_remote = true; }

    // Decides the fate of the next write to `path` (used by the files it opened).
    Fault nextWrite(const std::string& path);
    // The power cut's record, while one is due (used by the files it opened).
    PowerCut* powerCut() { return m_powerCut.get(); }
    // While a power cut is due: held around each change and sync with its record, so that
    // threads (a restore's syncing threads) record theirs one at a time and none lands on what
    // the cut puts back.
    std::unique_lock<std::recursive_mutex> holdForPowerCut();

private:
    static std::string stemOf(const std::string& path);

    FileSystem& m_real;
    int m_writes = 0;
    int m_faultAt = 0;
    Fault m_fault = Fault::None;
    bool m_sticky = false;
    int m_changes = 0;
    int m_crashAt = 0;
    int m_renames = 0;
    int m_crashAtRename = 0;
    int m_stopAt = 0;
    int m_cutAt = 0;
    std::unique_ptr<PowerCut> m_powerCut;
    std::recursive_mutex m_powerCutLock;
    std::vector<FileEvent>* m_log = nullptr;
    std::string m_failingWrites;
    std::string m_failingOpens;
    std::string m_failingRenames;
    bool m_remote = false;
    std::string m_failingReads;
    uint64_t m_failingReadAt = 0;
    int m_failingReadsLeft = 0;
};

}  // namespace tolvenix::db
