// Pack and reindex cut short by a crash at each of their writes, renames and deletions in turn
// (a child process ends on the spot, as if killed): the next opening gives the complete old
// table or the complete new one, its index sound, every live row and memo there.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "crash_steps.h"
#include "crashing_child.h"
#include "db_test_util.h"
#include "post_kill_harness.h"
#include "replacement_table.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;
namespace kh = tolvenix::db::killharness;

namespace {

// The live rows in file order, as the program sees them.
std::vector<kh::Row> liveRows(const std::string& path) {
    auto c = openCursor(path);
    std::vector<kh::Row> rows;
    if (!c) return rows;
    Status moved = c->first();
    for (; moved && !c->eof(); moved = c->next()) {
        auto memo = c->memoText("NOTES");
        EXPECT_TRUE(memo.ok()) << memo.status().message();
        rows.push_back({c->asString("CODE"), c->asString("NAME"), c->asString("AMOUNT"),
                        memo.ok() ? *memo : "", false});
    }
    EXPECT_TRUE(moved.ok()) << moved.message();
    return rows;
}

void crashAtEveryStep(const char* what, const std::function<Status(Table&)>& run, uint32_t oldCount,
                      uint32_t newCount) {
    // A sample of the run's steps (crash_steps.h says how to cut at every one).
    const CrashSteps steps(6);
    SCOPED_TRACE(steps.repeat());
    bool finished = false;
    for (int crashAt = 1; crashAt < 400 && !finished; ++crashAt) {
        if (!steps.cuts(crashAt)) continue;
        SCOPED_TRACE(std::string(what) + " crashing at step " + std::to_string(crashAt));
        TempDir dir;
        std::string path = makeReplacementTable(dir, "packed.dbf");
        const auto live = liveRows(path);
        const int outcome = runCrashing(crashAt, [&](FileSystem& fs) {
            auto table = Table::open(path, AccessMode::Exclusive, fs);
            return table && run(**table);
        });
        ASSERT_TRUE(outcome == 0 || outcome == 1) << "the run failed without a crash";
        finished = outcome == 1;

        auto table = Table::open(path, AccessMode::Shared);
        ASSERT_TRUE(table.ok()) << table.status().message();
        uint32_t count = (*table)->recordCount();
        EXPECT_TRUE(count == oldCount || count == newCount) << count;
        if (finished) {
            EXPECT_EQ(count, newCount);
        }
        EXPECT_EQ((*table)->indexTags().size(), 4u);
        EXPECT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
        table = Status();
        EXPECT_EQ(liveRows(path), live);
        for (const char* leftover : {"packed~pack.dbf", "packed~pack.fpt", "packed~pack.cdx",
                                     "packed~pack.swp", "packed.cdx.new"})
            EXPECT_FALSE(std::filesystem::exists(dir.path(leftover))) << leftover;
    }
    EXPECT_TRUE(finished) << what << " has more steps than tried";
}

TEST(ReplacementCrash, APackCutShortOpensAsTheWholeOldOrNewTable) {
    crashAtEveryStep(
        "pack", [](Table& t) { return t.pack(); }, 30, 26);
}

TEST(ReplacementCrash, AReindexCutShortOpensWithTheWholeOldOrNewIndex) {
    crashAtEveryStep(
        "reindex", [](Table& t) { return t.reindex(); }, 30, 30);
}

// A writer that dies half way through a post, while another program has the table open: the
// other program's next read of the index finds the dead writer's mark, undoes its post and
// reads the table exactly as before it.
TEST(ReplacementCrash, AReaderUndoesThePostOfAWriterThatDied) {
    const std::pair<const char*, std::function<Status(Cursor&)>> posts[] = {
        {"edit",
         [](Cursor& c) {
             Status s = c.goTo(7);
             if (s) s = c.edit();
             if (s) s = c.setString("CODE", "ZZ");
             if (s) s = c.setString("NAME", "Moved");
             if (s) s = c.setMemoText("NOTES", std::string(900, 'm'));
             return s ? c.post() : s;
         }},
        {"append", [](Cursor& c) {
             Status s = c.append();
             if (s) s = c.setString("CODE", "A0");
             if (s) s = c.setNumber("AMOUNT", 77);
             return s ? c.post() : s;
         }}};
    // A sample of each post's steps (crash_steps.h says how to cut at every one).
    const CrashSteps steps(2);
    SCOPED_TRACE(steps.repeat());
    for (const auto& entry : posts) {
        const auto& [what, post] = entry;
        std::vector<kh::Row> after;
        {
            TempDir clean;
            std::string path = makeReplacementTable(clean, "packed.dbf");
            auto c = openCursor(path);
            ASSERT_TRUE(post(*c).ok());
            c.reset();
            after = liveRows(path);
        }
        bool finished = false;
        for (int crashAt = 1; crashAt < 60 && !finished; ++crashAt) {
            if (!steps.cuts(crashAt, uint64_t(&entry - posts) + 1)) continue;
            SCOPED_TRACE(std::string(what) + " crashing at step " + std::to_string(crashAt));
            TempDir dir;
            std::string path = makeReplacementTable(dir, "packed.dbf");
            const auto before = liveRows(path);
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            pid_t pid = ::fork();
            if (pid == 0) {
                char c = 0;
                if (::read(go[0], &c, 1) != 1) ::_exit(2);
                FaultInjectingFileSystem fs;
                fs.crashAtChange(crashAt);
                auto cursor = Cursor::open(path, AccessMode::Shared, fs);
                if (!cursor) ::_exit(2);
                ::_exit(post(**cursor) ? 1 : 3);
            }
            // Opened before the writer starts, and kept open across its death.
            auto reader = Table::open(path, AccessMode::Shared);
            ASSERT_TRUE(reader.ok()) << reader.status().message();
            ASSERT_EQ(::write(go[1], "g", 1), 1);
            ::close(go[0]);
            ::close(go[1]);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_TRUE(WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 0)
                << WEXITSTATUS(status);
            finished = WEXITSTATUS(status) == 1;
            Status checked = (*reader)->checkIndex();
            EXPECT_TRUE(checked.ok()) << checked.message();
            // What the reader sees is the post all there or not at all, and stays so for the
            // next program to open the table.
            const auto seen = liveRows(path);
            EXPECT_TRUE(seen == before || seen == after);
            if (finished) {
                EXPECT_EQ(seen, after);
            }
            reader = Status();
            EXPECT_EQ(liveRows(path), seen);
        }
        EXPECT_TRUE(finished) << what;
    }
}

}  // namespace
