// The fault-injecting file system's power cut: what a sync made lasting stays, the rest is
// undone, as the crash tests that use it rely on.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

using Loss = FaultInjectingFileSystem::Loss;

Status writeThrough(FileSystem& fs, const std::string& path, OpenMode mode, uint64_t offset,
                    const std::string& bytes, bool sync) {
    auto file = fs.open(path, mode);
    if (!file) return file.status();
    Status s = (*file)->write(offset, bytes.data(), bytes.size());
    if (s && sync) s = (*file)->sync();
    return s;
}

// In a child: files and entries changed with and without their syncs, then the power cut (the
// change after the last step); gives the child's exit status.
int cutAfterChanges(const std::string& folder, const std::string& stash, Loss loss, uint64_t seed) {
    const pid_t child = ::fork();
    if (child == 0) {
        FaultInjectingFileSystem fs;
        fs.powerCutAtChange(1000, loss, {folder}, stash, seed);
        const auto at = [&](const char* name) { return folder + "/" + name; };
        bool ok = true;
        // Made, synced and named for good; deleted later without a sync of the folder.
        ok = ok && writeThrough(fs, at("lasting"), OpenMode::CreateNew, 0, "lasting", true);
        ok = ok && fs.syncDirectory(folder);
        ok = ok && fs.remove(at("lasting"));
        // Written and synced, then written again without a sync.
        ok = ok && writeThrough(fs, at("kept"), OpenMode::ReadWrite, 0, "synced..", true);
        ok = ok &&
             writeThrough(fs, at("kept"), OpenMode::ReadWrite, 0, std::string(1500, 'x'), false);
        // Made and synced, but its folder was not synced after.
        ok = ok && writeThrough(fs, at("unnamed"), OpenMode::CreateNew, 0, "new", true);
        // Moved and deleted without a sync of the folder.
        ok = ok && fs.rename(at("moved"), at("moved.to"));
        ok = ok && fs.remove(at("deleted"));
        if (!ok) ::_exit(3);
        // The cut comes now, at the next change.
        while (fs.changes() < 1000) fs.change();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PowerCut, WhatNoSyncMadeLastingIsUndone) {
    std::set<size_t> tornLengths;
    for (const Loss loss : {Loss::Lost, Loss::Torn}) {
        for (uint64_t seed = 0; seed < (loss == Loss::Torn ? 8u : 1u); ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (loss == Loss::Torn ? " torn" : " lost"));
            TempDir dir;
            const std::string folder = dir.path("data");
            const std::string stash = dir.path("stash");
            std::filesystem::create_directories(folder);
            std::filesystem::create_directories(stash);
            writeFile(folder + "/kept", "original");
            writeFile(folder + "/moved", "moved");
            writeFile(folder + "/deleted", "deleted");
            ASSERT_EQ(cutAfterChanges(folder, stash, loss, seed), 0);

            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"deleted", "kept", "lasting", "moved"}));
            EXPECT_EQ(readFile(folder + "/moved"), "moved");
            EXPECT_EQ(readFile(folder + "/deleted"), "deleted");
            EXPECT_EQ(readFile(folder + "/lasting"), "lasting");
            const std::string kept = readFile(folder + "/kept");
            if (loss == Loss::Lost) {
                EXPECT_EQ(kept, "synced..");
            } else {
                // The unsynced write landed whole, up to a sector boundary, or not at all.
                const std::vector<std::string> torn = {"synced..", std::string(512, 'x'),
                                                       std::string(1024, 'x'),
                                                       std::string(1500, 'x')};
                EXPECT_NE(std::find(torn.begin(), torn.end(), kept), torn.end()) << kept.size();
                tornLengths.insert(kept.size());
            }
            EXPECT_TRUE(std::filesystem::is_empty(stash));
        }
    }
    // The draws reach more than one of those.
    EXPECT_GT(tornLengths.size(), 1u);
}

}  // namespace
