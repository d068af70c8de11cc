// Rewrites of several tables put in place as one set of files: a crash at any of the set's
// writes, renames and deletions (a child process ends on the spot) leaves every table of the set
// old or every one new, each with a sound index, once the tables are opened again; nothing of
// the set is left beside them. Opening the tables in either order settles the set the same way.
// The tables lie in a folder whose name holds a tab and a newline, which the journal must carry.
#include <filesystem>
#include <fstream>

#include "crash_steps.h"
#include "crashing_child.h"
#include "db_test_util.h"
#include "replacement_table.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

const char* const kTables[] = {"bills.dbf", "people.dbf", "parties.dbf"};
const char kFolder[] = "odd\tfolder\nname";

// The set's tables, in the odd folder of `dir`.
std::vector<std::string> makeTables(TempDir& dir) {
    std::filesystem::create_directory(dir.path(kFolder));
    std::vector<std::string> paths;
    for (const char* file : kTables)
        paths.push_back(makeReplacementTable(dir, std::string(kFolder) + "/" + file));
    return paths;
}

// Every row's NAME (a key of two tags) changes, so each table's index is built afresh.
Status stageNewNames(Table& table, SwapSet& set) {
    const RecordLayout& layout = table.layout();
    const int name = layout.findField("NAME");
    return table.stageRewrite(
        [&](uint32_t recno, uint8_t* record) -> Status {
            std::string text = "NEW " + std::to_string(recno);
            text.resize(layout.fields[size_t(name)].length, ' ');
            std::copy(text.begin(), text.end(), record + layout.offsets[size_t(name)]);
            return {};
        },
        set);
}

bool rewriteAsOneSet(FileSystem& fs, const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<Table>> tables;
    SwapSet set;
    for (const auto& path : paths) {
        auto table = Table::open(path, AccessMode::Exclusive, fs);
        if (!table || !stageNewNames(**table, set)) return false;
        tables.push_back(*table);
    }
    const Status swapped = swapInFiles(fs, set);
    bool ended = swapped.ok();
    for (auto& table : tables) ended = table->endRewrite(swapped).ok() && ended;
    return ended;
}

// Each live row's NAME in file order; the index proved against the rows.
std::vector<std::string> names(const std::string& path) {
    auto table = Table::open(path, AccessMode::Shared);
    EXPECT_TRUE(table.ok()) << table.status().message();
    if (!table) return {};
    const Status checked = (*table)->checkIndex();
    EXPECT_TRUE(checked.ok()) << path << ": " << checked.message();
    table = Status();
    auto c = openCursor(path);
    std::vector<std::string> out;
    if (!c) return out;
    for (Status moved = c->first(); moved && !c->eof(); moved = c->next())
        out.push_back(c->asString("NAME"));
    return out;
}

std::vector<std::string> namesAfter(TempDir& dir, bool rewritten) {
    const std::vector<std::string> paths = makeTables(dir);
    if (rewritten) {
        EXPECT_TRUE(rewriteAsOneSet(FileSystem::posix(), paths));
    }
    return names(paths.front());
}

TEST(SwapSetCrash, TablesRewrittenAsOneSetAreAllOldOrAllNewAfterACrash) {
    TempDir oldDir, newDir;
    const auto oldNames = namesAfter(oldDir, false);
    const auto newNames = namesAfter(newDir, true);
    ASSERT_NE(oldNames, newNames);
    // A sample of the set's steps (crash_steps.h says how to cut at every one).
    const CrashSteps steps(10);
    SCOPED_TRACE(steps.repeat());
    for (bool backwards : {false, true}) {
        bool finished = false;
        for (int crashAt = 1; crashAt < 600 && !finished; ++crashAt) {
            if (!steps.cuts(crashAt, backwards)) continue;
            SCOPED_TRACE("crashing at step " + std::to_string(crashAt) +
                         (backwards ? ", opened last table first" : ""));
            TempDir dir;
            const std::vector<std::string> paths = makeTables(dir);
            const int outcome =
                runCrashing(crashAt, [&](FileSystem& fs) { return rewriteAsOneSet(fs, paths); });
            ASSERT_TRUE(outcome == 0 || outcome == 1) << "the run failed without a crash";
            finished = outcome == 1;

            std::vector<std::string> order = paths;
            if (backwards) std::reverse(order.begin(), order.end());
            std::vector<std::vector<std::string>> seen;
            for (const auto& path : order) seen.push_back(names(path));
            EXPECT_TRUE(seen.front() == oldNames || seen.front() == newNames);
            for (const auto& each : seen) EXPECT_EQ(each, seen.front());
            if (finished) {
                EXPECT_EQ(seen.front(), newNames);
            }
            for (const auto& entry : std::filesystem::directory_iterator(dir.path(kFolder))) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find("~pack"), std::string::npos) << name << " left behind";
            }
        }
        EXPECT_TRUE(finished) << "the set has more steps than tried";
    }
}

// A set whose journals were complete when its run was killed, met from the practice's folder
// under another path (moved, or mounted elsewhere by another workstation): the opening there
// finishes it, and nothing of it is left beside the tables.
TEST(SwapSetCrash, ASetIsSettledFromItsFolderUnderAnotherPath) {
    for (int renameAt : {1, 4}) {
        SCOPED_TRACE("killed at rename " + std::to_string(renameAt));
        TempDir dir;
        const std::vector<std::string> paths = makeTables(dir);
        const std::vector<std::string> oldNames = names(paths.front());
        const int outcome = runCrashingAtRename(
            renameAt, [&](FileSystem& fs) { return rewriteAsOneSet(fs, paths); });
        ASSERT_EQ(outcome, 0) << "the run was not killed";
        ASSERT_TRUE(std::filesystem::exists(journalOf(paths.back())));
        std::filesystem::rename(dir.path(kFolder), dir.path("elsewhere"));

        for (const char* table : kTables) {
            const std::vector<std::string> seen = names(dir.path("elsewhere/") + table);
            EXPECT_NE(seen, oldNames) << table;
            EXPECT_EQ(seen.size(), oldNames.size()) << table;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path("elsewhere"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find("~pack"), std::string::npos) << name << " left behind";
        }
    }
}

// A journal as earlier versions wrote it (whole paths, encoded or as they are without a first
// line), left by a killed run before an upgrade, is still settled: in its own folder, and when
// that folder has since been moved or is mounted at another path.
TEST(SwapSetCrash, AJournalOfAnEarlierFormatIsStillSettled) {
    auto write = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const std::string first : {"", "swap\t2\n"}) {
        for (bool moved : {false, true}) {
            SCOPED_TRACE((first.empty() ? "unmarked" : "encoded") +
                         std::string(moved ? ", folder moved" : ""));
            TempDir dir;
            const std::string written = moved ? "/mnt/another workstation/practice" : dir.dir();
            const auto then = [&](const std::string& name) { return written + "/" + name; };
            const std::string journal = journalOf(dir.path("t.dbf"));
            write(dir.path("t.dbf"), "old");
            write(dir.path("t~pack.dbf"), "new");
            write(dir.path("t.tjl"), "posts of the old table");
            write(journal, first + "journal\t" + then("t~pack.swp") + "\nremove\t" + then("t.tjl") +
                               "\nrename\t" + then("t~pack.dbf") + "\t" + then("t.dbf") +
                               "\nEND\n");
            bool finished = false;
            const Status settled = finishInterruptedSwap(FileSystem::posix(), journal, &finished);
            ASSERT_TRUE(settled.ok()) << settled.message();
            EXPECT_TRUE(finished);
            EXPECT_EQ(read(dir.path("t.dbf")), "new");
            for (const std::string& gone : {dir.path("t~pack.dbf"), dir.path("t.tjl"), journal})
                EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
        }
    }
}

}  // namespace
