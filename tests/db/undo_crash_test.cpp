// A post cut short by a crash, and then the undo of it cut short by a crash as well (each in a
// child process that ends on the spot, as if killed): whoever reads or opens the table next
// finishes the undo, so the rows read exactly as before the post (or after it, when the crash
// came after its commit) and every tag holds exactly their keys.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "crash_steps.h"
#include "crashing_child.h"
#include "db_test_util.h"
#include "post_kill_harness.h"
#include "table_rows.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;
namespace kh = tolvenix::db::killharness;

namespace {

// Enough rows that the tags have several levels of pages to change.
void fillTable(const std::string& path) {
    ASSERT_TRUE(kh::createHarnessTable(path).ok());
    auto c = openCursor(path);
    for (int i = 1; i <= 120; ++i) {
        ASSERT_TRUE(c->append().ok());
        ASSERT_TRUE(c->setString("CODE", "C" + std::to_string(i)).ok());
        ASSERT_TRUE(c->setString("NAME", std::string(1 + i % 9, char('A' + i % 26))).ok());
        ASSERT_TRUE(c->setNumber("AMOUNT", i * 1.5).ok());
        ASSERT_TRUE(c->setMemoText("NOTES", std::string(size_t(i % 7 * 30), 'n')).ok());
        ASSERT_TRUE(c->post().ok());
    }
}

void copyFolder(const std::string& from, const std::string& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), to + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
}

// An edit that moves the row's key in every tag, so its undo puts back pages of each.
bool editKeys(FileSystem& fs, const std::string& path) {
    auto c = Cursor::open(path, AccessMode::Shared, fs);
    if (!c) return false;
    Status s = (*c)->goTo(40);
    if (s) s = (*c)->edit();
    if (s) s = (*c)->setString("CODE", "ZZ-MOVED");
    if (s) s = (*c)->setString("NAME", "Aardvark");
    if (s) s = (*c)->setNumber("AMOUNT", 99);
    if (s) s = (*c)->setMemoText("NOTES", std::string(700, 'm'));
    return s && (*c)->post();
}

// The rows of the table in `clean` once the edit is posted whole (on a copy).
std::vector<kh::Row> rowsAfterEdit(const TempDir& clean) {
    TempDir done;
    copyFolder(clean.dir(), done.dir());
    EXPECT_TRUE(editKeys(FileSystem::posix(), done.path("undo.dbf")));
    return rowsOf(done.path("undo.dbf"));
}

// The undo of a dead writer's post as an opening does it, and as the next writer does it.
const std::pair<const char*, std::function<bool(FileSystem&, const std::string&)>> kUndoers[] = {
    {"an opening",
     [](FileSystem& fs, const std::string& path) {
         return Table::open(path, AccessMode::Shared, fs).ok();
     }},
    {"the next writer",
     [](FileSystem& fs, const std::string& path) {
         auto c = Cursor::open(path, AccessMode::Shared, fs, IndexOpen::Structural);
         if (!c) return false;
         Status s = (*c)->goTo(41);
         if (s) s = (*c)->deleteRecord();
         return s.ok();
     }},
};

TEST(UndoCrash, AnUndoCutShortIsFinishedByWhoeverComesNext) {
    TempDir clean;
    const std::string cleanPath = clean.path("undo.dbf");
    fillTable(cleanPath);
    const auto before = rowsOf(cleanPath);
    const auto after = rowsAfterEdit(clean);
    ASSERT_NE(before, after);

    // A sample of the posts' and the undos' steps (crash_steps.h says how to cut at all).
    const CrashSteps steps(5);
    SCOPED_TRACE(steps.repeat());
    int undosCut = 0;
    bool postFinished = false;
    for (int postCrash = 1; postCrash < 80 && !postFinished; ++postCrash) {
        if (!steps.cuts(postCrash)) continue;
        for (const auto& undoer : kUndoers) {
            // Named apart, not bound: lambdas below capture them.
            const char* who = undoer.first;
            const auto& undo = undoer.second;
            const uint64_t undoLoop = uint64_t(postCrash) * 2 + uint64_t(&undoer - kUndoers) + 1;
            bool undoFinished = false;
            for (int undoCrash = 1; undoCrash < 80 && !undoFinished && !postFinished; ++undoCrash) {
                if (!steps.cuts(undoCrash, undoLoop)) continue;
                SCOPED_TRACE(std::string("post cut at step ") + std::to_string(postCrash) +
                             ", its undo by " + who + " cut at step " + std::to_string(undoCrash));
                TempDir dir;
                const std::string path = dir.path("undo.dbf");
                copyFolder(clean.dir(), dir.dir());
                // Another program has the table open from before the post, and keeps it open
                // through the writer's death and the cut undo.
                auto reader = Table::open(path, AccessMode::Shared);
                ASSERT_TRUE(reader.ok()) << reader.status().message();
                ASSERT_TRUE((*reader)->checkIndex().ok());
                const int post =
                    runCrashing(postCrash, [&](FileSystem& fs) { return editKeys(fs, path); });
                ASSERT_TRUE(post == 0 || post == 1) << "the post failed";
                postFinished = post == 1;
                if (postFinished) break;
                const int undone =
                    runCrashing(undoCrash, [&](FileSystem& fs) { return undo(fs, path); });
                ASSERT_TRUE(undone == 0 || undone == 1) << undone;
                undoFinished = undone == 1;
                if (!undoFinished) ++undosCut;

                // A crash after the post's commit leaves it standing; before, it is undone. The
                // next writer deletes a row of its own once the undo is done.
                auto expectRows = [&](std::vector<kh::Row> now) {
                    if (std::string(who) == "the next writer") {
                        // Cut after the undo, the deletion may be made or not.
                        if (undoFinished) {
                            EXPECT_TRUE(now.size() > 40 && now[40].deleted);
                        }
                        if (now.size() > 40 && now[40].deleted) now[40] = before[40];
                    }
                    EXPECT_TRUE(now == before || now == after);
                    return now == after;
                };
                Status checked = (*reader)->checkIndex();
                EXPECT_TRUE(checked.ok()) << "the reader: " << checked.message();
                const bool committed = expectRows(rowsOf(path));
                reader = Status();
                auto table = Table::open(path, AccessMode::Shared);
                ASSERT_TRUE(table.ok()) << table.status().message();
                checked = (*table)->checkIndex();
                EXPECT_TRUE(checked.ok()) << "the next opening: " << checked.message();
                table = Status();
                EXPECT_EQ(expectRows(rowsOf(path)), committed);
                if (::testing::Test::HasFailure()) return;
            }
            if (!postFinished) {
                EXPECT_TRUE(undoFinished) << who << ": more steps than tried";
            }
        }
    }
    EXPECT_TRUE(postFinished) << "the post has more steps than tried";
    EXPECT_GT(undosCut * steps.stride() * steps.stride(), 20) << "the crashes should cut undos";
}


// A shared post is committed by its last write: cut at any write before it, the post is undone
// by whoever comes next (an opening, shared or exclusive or without the index, or the next
// writer), and once finished it stands for each of them, though its journal stays on file.
TEST(UndoCrash, APostCutAtAnyWriteIsUndoneAndAFinishedOneStandsForWhoeverComesNext) {
    TempDir clean;
    const std::string cleanPath = clean.path("undo.dbf");
    fillTable(cleanPath);
    const auto before = rowsOf(cleanPath);
    const auto after = rowsAfterEdit(clean);
    const std::pair<const char*, std::function<bool(FileSystem&, const std::string&)>>
        nextComers[] = {
            kUndoers[0],
            kUndoers[1],
            {"an exclusive opening",
             [](FileSystem& fs, const std::string& path) {
                 return Table::open(path, AccessMode::Exclusive, fs).ok();
             }},
            {"an opening without the index",
             [](FileSystem& fs, const std::string& path) {
                 return Table::open(path, AccessMode::Shared, fs, IndexOpen::Ignore).ok();
             }},
        };
    const CrashSteps steps(4);
    SCOPED_TRACE(steps.repeat());
    bool postFinished = false;
    for (int postCrash = 1; postCrash < 80 && !postFinished; ++postCrash) {
        if (!steps.cuts(postCrash)) continue;
        for (const auto& [who, next] : nextComers) {
            SCOPED_TRACE(std::string("post cut at step ") + std::to_string(postCrash) + ", then " +
                         who);
            TempDir dir;
            const std::string path = dir.path("undo.dbf");
            copyFolder(clean.dir(), dir.dir());
            const int post =
                runCrashing(postCrash, [&](FileSystem& fs) { return editKeys(fs, path); });
            ASSERT_TRUE(post == 0 || post == 1) << "the post failed";
            postFinished = post == 1;
            ASSERT_TRUE(next(FileSystem::posix(), path));
            auto now = rowsOf(path);
            // The next writer deletes a row the post leaves alone.
            if (std::string(who) == "the next writer") {
                EXPECT_TRUE(now.size() > 40 && now[40].deleted);
                if (now.size() > 40) now[40] = before[40];
            }
            EXPECT_EQ(now, postFinished ? after : before);
            auto table = Table::open(path, AccessMode::Shared);
            ASSERT_TRUE(table.ok()) << table.status().message();
            Status checked = (*table)->checkIndex();
            EXPECT_TRUE(checked.ok()) << checked.message();
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_TRUE(postFinished) << "the post has more steps than tried";
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The journal an earlier build left, summed a byte a step and committed only by being let go:
// a post cut short by such a build is undone by this one. Made from this build's journal of the
// same cut post, rewritten in the earlier form.
std::vector<uint8_t> asEarlierJournal(std::vector<uint8_t> j) {
    auto get32 = [&](size_t at) {
        return uint32_t(j[at]) | uint32_t(j[at + 1]) << 8 | uint32_t(j[at + 2]) << 16 |
               uint32_t(j[at + 3]) << 24;
    };
    auto get64 = [&](size_t at) { return uint64_t(get32(at)) | uint64_t(get32(at + 4)) << 32; };
    auto sumInto = [&](size_t from, size_t length) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (size_t i = from; i < from + length; ++i) h = (h ^ j[i]) * 0x100000001b3ull;
        for (int i = 0; i < 8; ++i) j[from + length + size_t(i)] = uint8_t(h >> (8 * i));
    };
    j[3] = '1';        // "TJL2" -> "TJL1"
    j[5] &= ~0x01;     // no index-mark commit in the kind word
    const size_t headerEnd = 40 + get32(24);
    sumInto(0, headerEnd);
    const uint64_t sequence = get64(8);
    for (size_t at = headerEnd + 8; at + 24 <= j.size() && get64(at) == sequence;) {
        const size_t length = get32(at + 12);
        sumInto(at, 16 + length);
        at += 16 + length + 8;
    }
    return j;
}

TEST(UndoCrash, APostCutShortByAnEarlierBuildIsUndone) {
    TempDir clean;
    fillTable(clean.path("undo.dbf"));
    const auto before = rowsOf(clean.path("undo.dbf"));
    int rewritten = 0;
    bool postFinished = false;
    for (int postCrash = 1; postCrash < 80 && !postFinished; ++postCrash) {
        SCOPED_TRACE("post cut at step " + std::to_string(postCrash));
        TempDir dir;
        const std::string path = dir.path("undo.dbf");
        copyFolder(clean.dir(), dir.dir());
        const int post = runCrashing(postCrash, [&](FileSystem& fs) { return editKeys(fs, path); });
        ASSERT_TRUE(post == 0 || post == 1);
        postFinished = post == 1;
        const std::string journal = dir.path("undo.tjl");
        const std::vector<uint8_t> bytes = fileBytes(journal);
        // A whole journal of the cut post (its magic is written last; the filling's last post
        // left one of its own, committed).
        if (postFinished || bytes.size() < 48 || bytes == fileBytes(clean.path("undo.tjl")) ||
            std::string(bytes.begin(), bytes.begin() + 4) != "TJL2")
            continue;
        {
            std::ofstream out(journal, std::ios::binary | std::ios::trunc);
            const auto earlier = asEarlierJournal(bytes);
            out.write(reinterpret_cast<const char*>(earlier.data()), std::streamsize(earlier.size()));
        }
        ++rewritten;
        auto table = Table::open(path, AccessMode::Shared);
        ASSERT_TRUE(table.ok()) << table.status().message();
        EXPECT_EQ(rowsOf(path), before);
        EXPECT_TRUE((*table)->checkIndex().ok());
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(rewritten, 0) << "no cut left a whole journal";
}

// A table growing from empty, its appends that split a root page cut at every one of their
// writes, with nobody left to undo the post but the next opening: that opening reads the rows as
// before or after the append and a sound index, also when the cut append had pointed a tag at a
// new root page it never wrote.
TEST(UndoCrash, AnAppendThatSplitsARootCutAtAnyWriteOpensAsBeforeOrAfterIt) {
    TempDir grown;
    const std::string grownPath = grown.path("grow.dbf");
    ASSERT_TRUE(kh::createHarnessTable(grownPath).ok());
    // Names that share no prefix keep the name keys long, so the first root pages fill and
    // split within a few dozen rows.
    std::mt19937 random(7);
    const CrashSteps steps(4);
    SCOPED_TRACE(steps.repeat());
    int splits = 0;
    for (int n = 1; n <= 40; ++n) {
        kh::Row row{"G" + std::to_string(n), "", "1.00", "", false};
        for (size_t i = 0; i < kh::kNameWidth; ++i) row.name += char('A' + random() % 26);
        auto append = [&](FileSystem& fs, const std::string& path) {
            auto c = Cursor::open(path, AccessMode::Shared, fs);
            if (!c) return false;
            Status s = (*c)->append();
            if (s) s = (*c)->setString("CODE", row.code);
            if (s) s = (*c)->setString("NAME", row.name);
            if (s) s = (*c)->setNumber("AMOUNT", 1);
            return s && (*c)->post();
        };
        TempDir prior;
        copyFolder(grown.dir(), prior.dir());
        const auto before = rowsOf(grownPath);
        const auto indexBefore = std::filesystem::file_size(grown.path("grow.cdx"));
        ASSERT_TRUE(append(FileSystem::posix(), grownPath));
        const auto after = rowsOf(grownPath);
        // A split root takes two new pages (its new sibling and the new root) in one post.
        if (std::filesystem::file_size(grown.path("grow.cdx")) < indexBefore + 1024) continue;
        ++splits;
        for (AccessMode mode : {AccessMode::Shared, AccessMode::Exclusive}) {
            bool finished = false;
            for (int crashAt = 1; crashAt < 80 && !finished; ++crashAt) {
                if (!steps.cuts(crashAt, uint64_t(n) * 2 + (mode == AccessMode::Shared))) continue;
                SCOPED_TRACE("append of row " + std::to_string(n) + " cut at step " +
                             std::to_string(crashAt) + ", then an opening " +
                             (mode == AccessMode::Shared ? "shared" : "exclusive"));
                TempDir dir;
                const std::string path = dir.path("grow.dbf");
                copyFolder(prior.dir(), dir.dir());
                const int post =
                    runCrashing(crashAt, [&](FileSystem& fs) { return append(fs, path); });
                ASSERT_TRUE(post == 0 || post == 1) << "the append failed";
                finished = post == 1;
                {
                    auto table = Table::open(path, mode);
                    ASSERT_TRUE(table.ok()) << table.status().message();
                    Status checked = (*table)->checkIndex();
                    EXPECT_TRUE(checked.ok()) << checked.message();
                }
                const auto now = rowsOf(path);
                EXPECT_TRUE(now == before || now == after);
                if (finished) {
                    EXPECT_EQ(now, after);
                }
                if (::testing::Test::HasFailure()) return;
            }
            ASSERT_TRUE(finished) << "the append has more steps than tried";
        }
    }
    EXPECT_GE(splits, 2) << "the rows should split root pages";
}

}  // namespace
