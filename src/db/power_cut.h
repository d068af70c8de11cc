#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::db {

// What a power cut would leave of the files in some folders: the state each file's last sync
// and each folder's last sync made lasting, kept beside the live files so that the cut can put
// it back. Files are told apart by inode (a rename moves a name, not the data); a folder's
// lasting entries are hard links in a stash folder, which also keep a deleted file's data
// until the cut. Tracks only what reaches it: the fault-injecting file system's calls.
class PowerCut {
public:
    using Loss = FaultInjectingFileSystem::Loss;

    // From now on: what is on disk in `folders` now counts as lasting. `stash` is an empty
    // folder on the same file system.
    PowerCut(const std::vector<std::string>& folders, std::string stash, Loss loss, uint64_t seed);

    // Before a write or truncation of the file `inode`, read through `file`.
    void beforeChange(ino_t inode, File& file);
    void wrote(ino_t inode, uint64_t offset, const void* data, size_t n);
    void truncated(ino_t inode, uint64_t length);
    // The file's writes last from here on.
    void synced(ino_t inode);
    // Before `path` loses its name (a deletion, or a rename over it).
    void unlinking(const std::string& path);
    // The folder's entries last from here on.
    void folderSynced(const std::string& folder);

    // Puts back what the cut leaves: each folder's lasting entries, each file's lasting bytes.
    // Gives false when the disk could not be put so (the test cannot go on then).
    bool cut();

private:
    struct Change {
        uint64_t order;   // across all files, in program order
        bool truncation;  // else a write
        uint64_t offset;  // the write's, or the truncation's length
        std::vector<uint8_t> bytes;
    };
    struct Pending {
        std::vector<uint8_t> lasting;  // the file's bytes at its last sync
        std::vector<Change> changes;   // since then
    };

    static std::string canonical(const std::string& folder);
    bool snapshot(const std::string& folder);
    std::string stashPath(ino_t inode) const;

    std::string m_stash;
    Loss m_loss;
    uint64_t m_seed;
    bool m_sound = true;  // every snapshot could be taken
    uint64_t m_order = 0;
    std::map<std::string, std::map<std::string, ino_t>> m_lastingEntries;  // folder -> name -> file
    std::map<ino_t, Pending> m_pending;
};

}  // namespace tolvenix::db
