// Rows a program holds in memory against posts made since: by another program (a real second
// process, sequenced by pipes) or through another cursor of the same program.
#include "db_test_util.h"
#include <csignal>

#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table_files.h"
#include "two_programs.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

std::string makeTable(TempDir& dir, bool indexed) {
    std::string path = dir.path(indexed ? "indexed.dbf" : "plain.dbf");
    EXPECT_TRUE(createTable(path, *parseFieldList("CODE,Char,10;NAME,Char,20;NOTES,Memo;")).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "R" + std::to_string(i)).ok());
        EXPECT_TRUE(c->setString("NAME", "name " + std::to_string(i)).ok());
        EXPECT_TRUE(c->post().ok());
    }
    if (indexed) {
        EXPECT_TRUE(c->table().addIndexTag("CODE", "CODE", false).ok());
        EXPECT_TRUE(c->table().addIndexTag("NAME", "UPPER(NAME)", false).ok());
    }
    return path;
}

// A program that read its rows before another program changed two of them and deleted a third
// sees all of it without moving first: the row it stands on, rows reached by number and by key.
TEST(RowFreshness, RowsReadBeforeAnotherProgramsPostsAreReadAgain) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with an index" : "without an index");
        TempDir dir;
        std::string path = makeTable(dir, indexed);
        Channel ch;
        pid_t pid = spawn([&] {
            if (ch.fromParent() != 'W') return 1;
            auto c = Cursor::open(path, AccessMode::Shared);
            if (!c.ok()) return 2;
            Cursor& other = **c;
            for (auto [recno, name] : {std::pair{2u, "changed two"}, std::pair{3u, "changed three"}}) {
                if (!other.goTo(recno).ok() || !other.edit().ok()) return 3;
                if (!other.setString("NAME", name).ok() || !other.post().ok()) return 4;
            }
            if (!other.goTo(1).ok() || !other.deleteRecord().ok()) return 5;
            ch.tellParent('D');
            return 0;
        });
        auto c = openCursor(path);
        ASSERT_TRUE(c->goTo(2).ok());
        ASSERT_EQ(c->asString("NAME"), "name 2");  // rows 1 to 3 now held in memory
        ch.tellChild('W');
        ASSERT_EQ(ch.fromChild(), 'D');
        EXPECT_EQ(exitCode(pid), 0);

        EXPECT_EQ(c->asString("NAME"), "changed two") << "the row the cursor stands on";
        ASSERT_TRUE(c->prior().ok());
        EXPECT_TRUE(c->bof()) << "the deleted row is passed over";
        EXPECT_EQ(c->goTo(1).kind(), ErrorKind::NotFound);
        ASSERT_TRUE(c->goTo(3).ok());
        EXPECT_EQ(c->asString("NAME"), "changed three");
        if (indexed) {
            ASSERT_TRUE(c->setIndex("CODE").ok());
            ASSERT_TRUE(*c->seek(IndexKey::text("R2")));
            EXPECT_EQ(c->asString("NAME"), "changed two");
        }
    }
}

// Two cursors of one program on one row: the edit that posts last writes only its own
// change, onto the row as the first post left it; the rules on post see that row too.
TEST(RowFreshness, APostWritesOnlyTheFieldsItsEditChanged) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with an index" : "without an index");
        TempDir dir;
        std::string path = makeTable(dir, indexed);
        auto window = openCursor(path);
        auto other = openCursor(path);
        ASSERT_TRUE(window->goTo(2).ok());
        ASSERT_TRUE(window->edit().ok());
        ASSERT_TRUE(window->setString("CODE", "W2").ok());
        ASSERT_TRUE(window->setMemoText("NOTES", "window's note").ok());

        ASSERT_TRUE(other->goTo(2).ok());
        ASSERT_TRUE(other->edit().ok()) << "one program may hold a row twice";
        ASSERT_TRUE(other->setString("NAME", "other's name").ok());
        ASSERT_TRUE(other->post().ok());

        std::string seenByRules;
        window->setBeforePost([&](Cursor& row) {
            seenByRules = row.asString("NAME");
            return Status();
        });
        ASSERT_TRUE(window->post().ok());
        EXPECT_EQ(seenByRules, "other's name");
        EXPECT_EQ(window->asString("NAME"), "other's name");

        auto check = openCursor(path);
        ASSERT_TRUE(check->goTo(2).ok());
        EXPECT_EQ(check->asString("CODE"), "W2");
        EXPECT_EQ(check->asString("NAME"), "other's name");
        EXPECT_EQ(*check->memoText("NOTES"), "window's note");
        EXPECT_EQ(other->asString("CODE"), "W2") << "the other cursor reads the row again";
        if (indexed) {
            EXPECT_TRUE(check->table().checkIndex().ok());
            ASSERT_TRUE(check->setIndex("NAME").ok());
            EXPECT_TRUE(*check->seek(IndexKey::text("OTHER'S NAME")));
            EXPECT_EQ(check->recordNumber(), 2u);
        }
    }
}

// Another program's post seen half done: a program that reads a row while the writer is
// stopped at any one of the post's writes holds it only until the post ends. The reader looks
// in the middle of every round, which caches what it saw there.
TEST(RowFreshness, ARowReadWhileAnotherProgramsPostIsUnderWayIsReadAgainAfterIt) {
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with an index" : "without an index");
        TempDir dir;
        std::string path = makeTable(dir, indexed);
        auto reader = openCursor(path);
        bool stopped = true;
        for (int stopAt = 1; stopped && stopAt < 40; ++stopAt) {
            SCOPED_TRACE("stopped before change " + std::to_string(stopAt));
            const std::string name = "round " + std::to_string(stopAt);
            pid_t pid = ::fork();
            if (pid == 0) {
                FaultInjectingFileSystem fs;
                auto c = Cursor::open(path, AccessMode::Shared, fs);
                if (!c.ok()) ::_exit(2);
                fs.stopAtChange(stopAt);
                Cursor& writer = **c;
                const bool ok = writer.goTo(2).ok() && writer.edit().ok() &&
                                writer.setString("NAME", name).ok() && writer.post().ok();
                ::_exit(ok ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
            stopped = WIFSTOPPED(status);
            if (stopped) {
                (void)reader->goTo(2);  // old or new; it may also find the row locked
                ::kill(pid, SIGCONT);
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            }
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_TRUE(reader->goTo(2).ok());
            EXPECT_EQ(reader->asString("NAME"), name);
        }
        EXPECT_FALSE(stopped) << "the post should end within the changes tried";
    }
}

}  // namespace
