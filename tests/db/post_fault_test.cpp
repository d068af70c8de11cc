// Each write of each kind of post failed in turn (once, or with a disk that stays full): the
// post reports the error, and the table, memo file and index read exactly as before it once
// the next opening has settled the post's journal; a post whose writes all succeed reads
// exactly as after it.
#include <functional>

#include "db_test_util.h"
#include "post_kill_harness.h"
#include "table_rows.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;
namespace kh = tolvenix::db::killharness;

namespace {

using Fault = FaultInjectingFileSystem::Fault;

Status fill(Cursor& c, const std::string& code, const std::string& name, double amount,
            const std::string& memo) {
    Status s = c.setString("CODE", code);
    if (s) s = c.setString("NAME", name);
    if (s) s = c.setNumber("AMOUNT", amount);
    if (s) s = c.setMemoText("NOTES", memo);
    return s;
}

struct PostCase {
    const char* name;
    std::function<Status(Cursor&)> post;
};

const PostCase kPosts[] = {
    {"append",
     [](Cursor& c) {
         Status s = c.append();
         if (s) s = fill(c, "NEW", "Newcomer", 75, std::string(300, 'n'));
         return s ? c.post() : s;
     }},
    {"edit of keys and memo",
     [](Cursor& c) {
         Status s = c.goTo(7);
         if (s) s = c.edit();
         if (s) s = fill(c, "CHANGED", "Zed", 99, std::string(500, 'z'));
         return s ? c.post() : s;
     }},
    {"edit of the memo alone",
     [](Cursor& c) {
         Status s = c.goTo(3);
         if (s) s = c.edit();
         if (s) s = c.setMemoText("NOTES", "short");
         return s ? c.post() : s;
     }},
    {"delete",
     [](Cursor& c) {
         Status s = c.goTo(5);
         return s ? c.deleteRecord() : s;
     }},
};

std::string makeTable(TempDir& dir) {
    std::string path = dir.path("faults.dbf");
    EXPECT_TRUE(kh::createHarnessTable(path).ok());
    auto c = openCursor(path);
    for (int i = 1; i <= 40; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(fill(*c, "C" + std::to_string(i), std::string(1 + i % 7, char('A' + i % 26)),
                         i * 2.5, std::string(size_t(i * 13), char('a' + i % 26)))
                        .ok());
        EXPECT_TRUE(c->post().ok());
    }
    return path;
}

TEST(PostFaults, EveryFailedWriteLeavesTheTableExactlyAsBeforeThePost) {
    for (const PostCase& post : kPosts) {
        // What the post leaves when nothing fails.
        TempDir clean;
        std::string cleanPath = makeTable(clean);
        const auto before = rowsOf(cleanPath);
        {
            auto c = openCursor(cleanPath);
            ASSERT_TRUE(post.post(*c).ok()) << post.name;
        }
        const auto after = rowsOf(cleanPath);
        ASSERT_NE(before, after) << post.name;

        for (auto [fault, sticky] : {std::pair{Fault::Fail, false}, std::pair{Fault::Short, false},
                                     std::pair{Fault::DiskFull, true}}) {
            bool reachedTheEnd = false;
            for (int nth = 1; nth < 60 && !reachedTheEnd; ++nth) {
                SCOPED_TRACE(std::string(post.name) + ", fault " + std::to_string(int(fault)) +
                             " at write " + std::to_string(nth));
                TempDir dir;
                std::string path = makeTable(dir);
                Status result;
                {
                    FaultInjectingFileSystem fs;
                    auto c = Cursor::open(path, AccessMode::Shared, fs);
                    ASSERT_TRUE(c.ok()) << c.status().message();
                    int start = fs.writes();
                    fs.injectAt(nth, fault, sticky);
                    result = post.post(**c);
                    reachedTheEnd = fs.writes() - start < nth;
                    fs.clear();
                }
                // The next opening settles whatever the failed post left: a post that reports
                // success is all there (a write failing after its commit, the clearing of the
                // index's in-progress mark, is left to the next writer), one that reports the
                // error not at all.
                const auto now = rowsOf(path);
                if (reachedTheEnd) {
                    EXPECT_TRUE(result.ok()) << result.message();
                }
                EXPECT_EQ(now, result.ok() ? after : before);
                auto table = Table::open(path, AccessMode::Shared);
                ASSERT_TRUE(table.ok());
                EXPECT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
            }
            EXPECT_TRUE(reachedTheEnd) << post.name << ": the post has more writes than tried";
        }
    }
}

// A table held exclusively is not read again from its files: after each write of a post failed
// in turn, this program's own view of the rows and keys is as the files have them, and the next
// post goes in whole.
TEST(PostFaults, AFailedPostLeavesAnExclusiveTablesOwnViewSound) {
    for (const PostCase& post : kPosts) {
        bool reachedTheEnd = false;
        for (int nth = 1; nth < 60 && !reachedTheEnd; ++nth) {
            SCOPED_TRACE(std::string(post.name) + ", write " + std::to_string(nth) + " fails");
            TempDir dir;
            std::string path = makeTable(dir);
            FaultInjectingFileSystem fs;
            auto c = Cursor::open(path, AccessMode::Exclusive, fs);
            ASSERT_TRUE(c.ok()) << c.status().message();
            const int start = fs.writes();
            fs.injectAt(nth, Fault::Fail);
            (void)post.post(**c);
            reachedTheEnd = fs.writes() - start < nth;
            fs.clear();
            (*c)->cancel();
            Status check = (*c)->table().checkIndex();
            EXPECT_TRUE(check.ok()) << check.message();
            ASSERT_TRUE((*c)->append().ok());
            ASSERT_TRUE(fill(**c, "LATER", "Latecomer", 12, "later").ok());
            Status later = (*c)->post();
            EXPECT_TRUE(later.ok()) << later.message();
            check = (*c)->table().checkIndex();
            EXPECT_TRUE(check.ok()) << check.message();
        }
        EXPECT_TRUE(reachedTheEnd) << post.name << ": the post has more writes than tried";
    }
}

}  // namespace

namespace {

// Pack and reindex build their new files beside the old ones: every failed write leaves the
// whole old table (index sound, every tag, every row) and reports the error.
TEST(ReplacementFaults, AFailedPackOrReindexKeepsTheWholeOldTable) {
    const std::pair<const char*, std::function<Status(Table&)>> runs[] = {
        {"pack", [](Table& t) { return t.pack(); }},
        {"reindex", [](Table& t) { return t.reindex(); }}};
    for (const auto& [what, run] : runs) {
        for (auto [fault, sticky] :
             {std::pair{Fault::Fail, false}, std::pair{Fault::DiskFull, true}}) {
            bool reachedTheEnd = false;
            for (int nth = 1; nth < 400 && !reachedTheEnd; ++nth) {
                SCOPED_TRACE(std::string(what) + ", fault " + std::to_string(int(fault)) +
                             " at write " + std::to_string(nth));
                TempDir dir;
                std::string path = makeTable(dir);
                {
                    auto c = openCursor(path);
                    for (uint32_t r : {3u, 7u}) ASSERT_TRUE(c->table().setDeleted(r, true).ok());
                }
                const auto before = rowsOf(path);
                Status result;
                {
                    FaultInjectingFileSystem fs;
                    auto table = Table::open(path, AccessMode::Exclusive, fs);
                    ASSERT_TRUE(table.ok()) << table.status().message();
                    int start = fs.writes();
                    fs.injectAt(nth, fault, sticky);
                    result = run(**table);
                    reachedTheEnd = fs.writes() - start < nth;
                    fs.clear();
                }
                EXPECT_EQ(result.ok(), reachedTheEnd) << result.message();
                auto table = Table::open(path, AccessMode::Shared);
                ASSERT_TRUE(table.ok()) << table.status().message();
                EXPECT_EQ((*table)->indexTags().size(), 4u);
                EXPECT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
                const bool packed = reachedTheEnd && std::string(what) == "pack";
                EXPECT_EQ((*table)->recordCount(), packed ? 38u : 40u);
                table = Status();
                auto now = rowsOf(path);
                if (!packed) {
                    EXPECT_EQ(now, before);
                }
            }
            EXPECT_TRUE(reachedTheEnd);
        }
    }
}

}  // namespace
