// Posts cut by a simulated power cut (the fault-injecting file system's): posts are not synced
// one by one, so a cut may lose any number of the last ones, but the table, its memo file and
// its index read as after some number of whole posts, the post journal undoing a half one.
//
// Not covered: a disk that writes unsynced changes back out of program order (a post is
// promised to survive a killed program, not such a disk); only one program posts.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "crash_steps.h"
#include "db_test_util.h"
#include "post_kill_harness.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

using Loss = FaultInjectingFileSystem::Loss;

// The rows as this process's engine reads them, deleted ones among them, in record order.
std::vector<std::string> rowsOf(Cursor& c) {
    std::vector<std::string> rows;
    for (uint32_t recno = 1; recno <= c.table().recordCount(); ++recno) {
        std::string error;
        auto row = killharness::readRow(c, recno, &error);
        rows.push_back(row ? killharness::describe(*row) + "|" + row->memo : "unreadable " + error);
    }
    return rows;
}

// Twelve posts of every kind, with memos, on the harness table (four tags, one with a FOR
// condition); `after` (when given) is told the rows after each.
bool post(Cursor& c, const std::function<void()>& after = {}) {
    for (int n = 0; n < 12; ++n) {
        Status s;
        if (n % 4 == 3) {
            s = c.goTo(uint32_t(1 + n));
            if (s) s = c.deleteRecord();
        } else {
            s = n % 4 == 0 ? c.append() : c.goTo(uint32_t(1 + n));
            if (s && n % 4 != 0) s = c.edit();
            if (s) s = c.setString("CODE", "P" + std::to_string(n));
            if (s) s = c.setString("NAME", std::string(size_t(1 + n), char('A' + n)));
            if (s) s = c.setNumber("AMOUNT", 40.0 + n * 3);
            if (s) s = c.setMemoText("NOTES", std::string(size_t(100 * n), char('a' + n)));
            if (s) s = c.post();
        }
        if (!s) return false;
        if (after) after();
    }
    return true;
}

TEST(PostPowerCut, TheTableReadsAsAfterSomeNumberOfWholePosts) {
    TempDir dir;
    const std::string folder = dir.path("data");
    const std::string pristine = dir.path("pristine");
    const std::string stash = dir.path("stash");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/posted.dbf";
    ASSERT_TRUE(killharness::createHarnessTable(path).ok());
    {
        auto c = openCursor(path);
        ASSERT_NE(c, nullptr);
        for (int n = 0; n < 20; ++n) {
            ASSERT_TRUE(c->append().ok());
            ASSERT_TRUE(c->setString("CODE", "R" + std::to_string(n)).ok());
            ASSERT_TRUE(c->setNumber("AMOUNT", n * 5).ok());
            ASSERT_TRUE(c->post().ok());
        }
    }
    std::filesystem::copy(folder, pristine);
    const auto putPristineBack = [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::copy(pristine, folder);
        std::filesystem::remove_all(stash);
        std::filesystem::create_directories(stash);
    };

    // Each state the posts pass through, and how many changes they make.
    std::vector<std::vector<std::string>> states;
    int changes = 0;
    {
        putPristineBack();
        FaultInjectingFileSystem counting;
        auto c = Cursor::open(path, AccessMode::Shared, counting);
        ASSERT_TRUE(c.ok());
        states.push_back(rowsOf(**c));
        const int opened = counting.changes();
        ASSERT_TRUE(post(**c, [&] { states.push_back(rowsOf(**c)); }));
        changes = counting.changes() - opened;
    }
    ASSERT_EQ(states.size(), 13u);

    const CrashSteps steps(std::max(1, changes / 12));
    SCOPED_TRACE(steps.repeat());
    for (const Loss loss : {Loss::Lost, Loss::Torn}) {
        for (int at = 1; at <= changes + 1; ++at) {
            if (!steps.cuts(at, uint64_t(loss)) && at <= changes) continue;
            SCOPED_TRACE("power cut at change " + std::to_string(at) +
                         (loss == Loss::Torn ? ", torn" : ", lost"));
            putPristineBack();
            const pid_t child = ::fork();
            if (child == 0) {
                FaultInjectingFileSystem faults;
                auto c = Cursor::open(path, AccessMode::Shared, faults);
                if (!c.ok()) ::_exit(3);
                faults.powerCutAtChange(at, loss, {folder}, stash, steps.seed() + uint64_t(at));
                const bool posted = post(**c);
                faults.change();
                ::_exit(posted ? 1 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

            auto c = Cursor::open(path, AccessMode::Shared);
            ASSERT_TRUE(c.ok()) << c.status().message();
            const Status checked = (*c)->table().checkIndex();
            EXPECT_TRUE(checked.ok()) << checked.message();
            const std::vector<std::string> rows = rowsOf(**c);
            EXPECT_NE(std::find(states.begin(), states.end(), rows), states.end());
            // Nothing was synced: a cut loses every post.
            if (loss == Loss::Lost) {
                EXPECT_EQ(rows, states.front());
            }
        }
    }
}

}  // namespace
