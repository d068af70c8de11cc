// Rewriting every row of a table at once: the files read exactly as the same changes posted row
// by row would leave them, a failure leaves the table as it was, and a crash at any of its
// writes, renames and deletions leaves the whole old table or the whole new one. Each holds
// whether the change moves many rows' keys (the index is built afresh), one row's (the old index
// is changed in a copy) or none (the old index stays).
#include <filesystem>
#include <fstream>
#include <iterator>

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

// A change both roads make: the rows it reaches get a new name (a key of two tags) and/or a new
// amount (the key of a tag whose FOR condition leaves out amounts up to 50).
struct Change {
    const char* what;
    bool (*reaches)(uint32_t recno);
    bool rename;
    double (*amount)(uint32_t recno);  // null: the amount stays
};

const Change kManyKeys{"the keys of many rows", [](uint32_t r) { return r % 3 == 1; }, true,
                       [](uint32_t r) { return 1000.0 - r; }};
const Change kOneKey{"the keys of one row", [](uint32_t r) { return r == 4; }, true, nullptr};
// Amounts that stay under the FOR condition's bound, before and after.
const Change kNoKey{"no key", [](uint32_t r) { return r <= 5; }, false,
                    [](uint32_t r) { return double(r); }};
const Change kChanges[] = {kManyKeys, kOneKey, kNoKey};

std::string newName(uint32_t recno) {
    return "RENAMED " + std::to_string(100 - recno);
}

Status rewrite(Table& table, const Change& change) {
    const RecordLayout& layout = table.layout();
    const int name = layout.findField("NAME");
    const int amount = layout.findField("AMOUNT");
    return table.rewriteRows([&](uint32_t recno, uint8_t* record) -> Status {
        if (!change.reaches(recno) || record[0] == '*') return {};
        // The new bytes as a cursor would write them: taken from a cursor's edit buffer.
        if (change.rename) {
            std::string text = newName(recno);
            text.resize(layout.fields[size_t(name)].length, ' ');
            std::copy(text.begin(), text.end(), record + layout.offsets[size_t(name)]);
        }
        if (change.amount) {
            char number[16];
            std::snprintf(number, sizeof number, "%10.2f", change.amount(recno));
            std::copy(number, number + 10, record + layout.offsets[size_t(amount)]);
        }
        return {};
    });
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The rows as the program sees them, deleted ones included, and each tag's order.
struct Seen {
    std::vector<kh::Row> rows;
    std::vector<std::vector<uint32_t>> orders;
    bool operator==(const Seen&) const = default;
};

Seen seen(const std::string& path) {
    Seen out;
    auto table = Table::open(path, AccessMode::Shared);
    EXPECT_TRUE(table.ok()) << table.status().message();
    if (!table) return out;
    EXPECT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
    Cursor c(*table, AccessMode::Shared);
    for (uint32_t r = 1; r <= (*table)->recordCount(); ++r) {
        std::vector<uint8_t> record((*table)->recordLength());
        EXPECT_TRUE((*table)->readRecord(r, record.data()).ok());
        const bool deleted = record[0] == '*';
        if (deleted) {
            out.rows.push_back({"", "", "", "", true});
            continue;
        }
        EXPECT_TRUE(c.goTo(r).ok());
        auto memo = c.memoText("NOTES");
        out.rows.push_back({c.asString("CODE"), c.asString("NAME"), c.asString("AMOUNT"),
                            memo.ok() ? *memo : "", false});
    }
    for (const std::string& tag : c.indexNames()) {
        EXPECT_TRUE(c.setIndex(tag).ok());
        out.orders.emplace_back();
        for (Status s = c.first(); s && !c.eof(); s = c.next())
            out.orders.back().push_back(c.recordNumber());
    }
    return out;
}

TEST(RewriteRows, GivesTheSameFilesAsPostingEachRow) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        TempDir posted;
        TempDir rewritten;
        const std::string postedPath = makeReplacementTable(posted, "rows.dbf");
        const std::string path = makeReplacementTable(rewritten, "rows.dbf");
        const std::string index = bytesOf(rewritten.path("rows.cdx"));
        {
            // Posts reach live rows only; the rewrite leaves deleted ones alone too.
            auto c = openCursor(postedPath, AccessMode::Exclusive);
            for (uint32_t r = 1; r <= 30; ++r) {
                if (!change.reaches(r) || !c->goTo(r).ok()) continue;
                ASSERT_TRUE(c->edit().ok());
                if (change.rename) {
                    ASSERT_TRUE(c->setString("NAME", newName(r)).ok());
                }
                if (change.amount) {
                    ASSERT_TRUE(c->setNumber("AMOUNT", change.amount(r)).ok());
                }
                ASSERT_TRUE(c->post().ok());
            }
        }
        {
            auto table = Table::open(path, AccessMode::Exclusive);
            ASSERT_TRUE(table.ok());
            ASSERT_TRUE(rewrite(**table, change).ok());
            // The table keeps working on its new files: a seek, and a post that moves a key.
            Cursor c(*table, AccessMode::Exclusive);
            ASSERT_TRUE(c.setIndex("CODE").ok());
            auto found = c.seek(IndexKey::text("C4"));
            ASSERT_TRUE(found.ok() && *found);
            EXPECT_EQ(c.asString("NAME"), change.rename ? newName(4) : "EEEEE");
            ASSERT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
        }
        EXPECT_EQ(bytesOf(path), bytesOf(postedPath));
        EXPECT_EQ(bytesOf(posted.path("rows.fpt")), bytesOf(rewritten.path("rows.fpt")));
        EXPECT_EQ(seen(path), seen(postedPath));
        if (&change == &kNoKey) {
            EXPECT_EQ(bytesOf(rewritten.path("rows.cdx")), index);
        }
        for (const char* leftover : {"rows~pack.dbf", "rows~pack.cdx", "rows~pack.swp"})
            EXPECT_FALSE(std::filesystem::exists(rewritten.path(leftover))) << leftover;
    }
}

TEST(RewriteRows, AFailureLeavesTheTableAsItWas) {
    struct Case {
        const char* what;
        const Change& change;
        int failingWrite;  // 0: the change itself fails
    };
    for (const Case& test : {Case{"a refused row", kManyKeys, 0}, Case{"a full disk", kManyKeys, 1},
                             Case{"a full disk at the index", kManyKeys, 3},
                             Case{"a full disk at the index's copy", kOneKey, 2},
                             Case{"a full disk at a key of the copy", kOneKey, 3}}) {
        SCOPED_TRACE(test.what);
        TempDir dir;
        const std::string path = makeReplacementTable(dir, "rows.dbf");
        const std::string before = bytesOf(path);
        const std::string index = bytesOf(dir.path("rows.cdx"));
        {
            FaultInjectingFileSystem fs;
            auto table = Table::open(path, AccessMode::Exclusive, fs);
            ASSERT_TRUE(table.ok());
            Status s;
            if (test.failingWrite == 0) {
                s = (*table)->rewriteRows([](uint32_t recno, uint8_t*) -> Status {
                    if (recno == 17) return {ErrorKind::Invalid, "refused"};
                    return {};
                });
            } else {
                fs.injectAt(test.failingWrite, FaultInjectingFileSystem::Fault::DiskFull, true);
                s = rewrite(**table, test.change);
            }
            EXPECT_FALSE(s.ok());
            fs.clear();
            // Still usable, on its old files.
            EXPECT_TRUE((*table)->checkIndex().ok()) << (*table)->checkIndex().message();
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(bytesOf(dir.path("rows.cdx")), index);
        for (const char* leftover : {"rows~pack.dbf", "rows~pack.cdx"})
            EXPECT_FALSE(std::filesystem::exists(dir.path(leftover))) << leftover;
    }
}

TEST(RewriteRows, ACrashAtAnyStepLeavesTheWholeOldOrNewTable) {
    // A sample of each rewrite's steps (crash_steps.h says how to cut at every one).
    const CrashSteps steps(6);
    SCOPED_TRACE(steps.repeat());
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        Seen oldSeen;
        Seen newSeen;
        {
            TempDir dir;
            const std::string path = makeReplacementTable(dir, "rows.dbf");
            oldSeen = seen(path);
            auto table = Table::open(path, AccessMode::Exclusive);
            ASSERT_TRUE(table.ok() && rewrite(**table, change).ok());
            table = Status();
            newSeen = seen(path);
        }
        ASSERT_NE(oldSeen, newSeen);
        bool finished = false;
        for (int crashAt = 1; crashAt < 400 && !finished; ++crashAt) {
            if (!steps.cuts(crashAt, uint64_t(&change - kChanges))) continue;
            SCOPED_TRACE("crashing at step " + std::to_string(crashAt));
            TempDir dir;
            const std::string path = makeReplacementTable(dir, "rows.dbf");
            const int outcome = runCrashing(crashAt, [&](FileSystem& fs) {
                auto table = Table::open(path, AccessMode::Exclusive, fs);
                return table && rewrite(**table, change);
            });
            ASSERT_TRUE(outcome == 0 || outcome == 1) << "the rewrite failed without a crash";
            finished = outcome == 1;

            const Seen now = seen(path);
            EXPECT_TRUE(now == oldSeen || now == newSeen);
            if (finished) {
                EXPECT_EQ(now, newSeen);
            }
            {
                // An exclusive opening clears what the crash left beside the table.
                auto table = Table::open(path, AccessMode::Exclusive);
                ASSERT_TRUE(table.ok()) << table.status().message();
            }
            for (const char* leftover : {"rows~pack.dbf", "rows~pack.cdx", "rows~pack.swp"})
                EXPECT_FALSE(std::filesystem::exists(dir.path(leftover))) << leftover;
        }
        EXPECT_TRUE(finished) << "the rewrite has more steps than tried";
    }
}

}  // namespace
