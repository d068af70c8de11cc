// Two real programs on one table, sequenced by pipes. Each child is forked before the parent
// opens the table, so the two really have separate opens of the files.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "db_test_util.h"
#include "two_programs.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// Rows R1 to Rn get no notes; rows = 0 gives the empty table the append test starts from.
std::string makeTable(TempDir& dir, int rows) {
    std::string path = dir.path("shared.dbf");
    EXPECT_TRUE(createTable(path, *parseFieldList("CODE,Char,10;NOTES,Memo;")).ok());
    auto c = openCursor(path);
    for (int i = 1; i <= rows; ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "R" + std::to_string(i)).ok());
        EXPECT_TRUE(c->post().ok());
    }
    return path;
}

TEST(TwoPrograms, ARowInEditIsRefusedToTheOtherUntilPosted) {
    TempDir dir;
    std::string path = makeTable(dir, 3);
    Channel ch;
    // Exit codes 1 to 5 tell which step of the child failed; the letters over the channel keep the
    // two programs in step.
    pid_t pid = spawn([&] {
        auto c = Cursor::open(path, AccessMode::Shared);
        if (!c.ok() || !(*c)->goTo(2).ok() || !(*c)->edit().ok()) return 1;
        ch.tellParent('L');
        if (ch.fromParent() != 'P') return 2;
        if (!(*c)->setString("CODE", "CHILD").ok() ||
            !(*c)->setMemoText("NOTES", "from child").ok())
            return 3;
        if (!(*c)->post().ok()) return 4;
        ch.tellParent('D');
        return ch.fromParent() == 'Q' ? 0 : 5;
    });
    ASSERT_EQ(ch.fromChild(), 'L');
    // Opened only after 'L', so the child's lock on row 2 is already held.
    auto c = openCursor(path);
    ASSERT_TRUE(c->goTo(2).ok());
    Status refused = c->edit();
    EXPECT_EQ(refused.kind(), ErrorKind::Locked) << refused.message();
    // A refused edit leaves the cursor browsing, not half in edit.
    EXPECT_EQ(c->state(), CursorState::Browse);
    ASSERT_TRUE(c->goTo(3).ok());
    EXPECT_TRUE(c->edit().ok()) << "other rows stay free";
    // Row 3 is given up before the child is let go.
    c->cancel();
    ch.tellChild('P');
    ASSERT_EQ(ch.fromChild(), 'D');
    ASSERT_TRUE(c->goTo(2).ok());
    ASSERT_TRUE(c->edit().ok());
    // Row 2 now shows the child's posted code and note, read afresh by edit.
    EXPECT_EQ(c->asString("CODE"), "CHILD") << "edit re-reads the row";
    EXPECT_EQ(*c->memoText("NOTES"), "from child");
    c->cancel();
    ch.tellChild('Q');
    EXPECT_EQ(exitCode(pid), 0);
}

TEST(TwoPrograms, AKilledProgramsLocksAreReleased) {
    TempDir dir;
    std::string path = makeTable(dir, 2);
    Channel ch;
    pid_t pid = spawn([&] {
        auto c = Cursor::open(path, AccessMode::Shared);
        // The child edits the row it opens on; the parent's edit below is expected to meet that
        // lock.
        if (!c.ok() || !(*c)->edit().ok()) return 1;
        ch.tellParent('L');
        ch.fromParent();  // blocks until killed
        return 0;
    });
    ASSERT_EQ(ch.fromChild(), 'L');
    auto c = openCursor(path);
    EXPECT_EQ(c->edit().kind(), ErrorKind::Locked);
    // While the child's open lasts, an exclusive open is refused as in use.
    EXPECT_EQ(Cursor::open(path, AccessMode::Exclusive).status().kind(), ErrorKind::InUse);
    // The parent drops its own open before the kill, so only the dead child's locks could still
    // stand in the way.
    c.reset();
    ::kill(pid, SIGKILL);
    // A killed child is reported as 100 plus the signal number.
    EXPECT_EQ(exitCode(pid), 100 + SIGKILL);
    c = openCursor(path);
    EXPECT_TRUE(c->edit().ok());
    c->cancel();
    // Our own open would block the exclusive open below, so it is closed first.
    c.reset();
    EXPECT_TRUE(Cursor::open(path, AccessMode::Exclusive).ok());
}

TEST(TwoPrograms, AppendingAtOnceLosesNoRow) {
    TempDir dir;
    std::string path = makeTable(dir, 0);
    constexpr int kEach = 300;
    Channel ch;
    auto appendRows = [&](Cursor& c, const char* prefix) {
        for (int i = 0; i < kEach; ++i) {
            if (!c.append().ok()) return false;
            if (!c.setString("CODE", prefix + std::to_string(i)).ok()) return false;
            // Every tenth row also gets a note, so memo blocks are added at the same time as rows.
            if (i % 10 == 0 &&
                !c.setMemoText("NOTES", std::string(prefix) + std::to_string(i)).ok())
                return false;
            if (!c.post().ok()) return false;
        }
        return true;
    };
    pid_t pid = spawn([&] {
        auto c = Cursor::open(path, AccessMode::Shared);
        if (!c.ok()) return 1;
        ch.tellParent('R');
        // 'G' is sent only once the parent has its own open, so both programs append at once.
        if (ch.fromParent() != 'G') return 2;
        return appendRows(**c, "B") ? 0 : 3;
    });
    ASSERT_EQ(ch.fromChild(), 'R');
    auto c = openCursor(path);
    ch.tellChild('G');
    EXPECT_TRUE(appendRows(*c, "A"));
    EXPECT_EQ(exitCode(pid), 0);

    EXPECT_EQ(*c->recordCount(), 2u * kEach);
    std::set<std::string> seen;
    ASSERT_TRUE(c->first().ok());
    while (!c->eof()) {
        std::string code = c->asString("CODE");
        seen.insert(code);
        if (!c->isBlank("NOTES")) {
            EXPECT_EQ(*c->memoText("NOTES"), code);
        }
        ASSERT_TRUE(c->next().ok());
    }
    // 600 different codes: neither program wrote over a row of the other.
    EXPECT_EQ(seen.size(), 2u * kEach);
    std::string bytes = readFile(path);
    // 32-byte header, two 32-byte field descriptors, a terminator byte, 600 rows of 21 bytes
    // (delete mark, 10 CODE, 10 NOTES) and the end-of-file byte: 12698 bytes.
    EXPECT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 2u * kEach * 21 + 1);
    EXPECT_EQ(uint8_t(bytes.back()), 0x1A);
}

TEST(TwoPrograms, ExclusiveOpenIsRefusedWhileTheOtherHasTheTableOpen) {
    TempDir dir;
    std::string path = makeTable(dir, 1);
    // A read-only child still blocks an exclusive open; an exclusive child blocks a shared one
    // too.
    for (AccessMode childMode : {AccessMode::ReadOnly, AccessMode::Exclusive}) {
        Channel ch;
        pid_t pid = spawn([&] {
            auto c = Cursor::open(path, childMode);
            if (!c.ok()) return 1;
            ch.tellParent('O');
            return ch.fromParent() == 'C' ? 0 : 2;
        });
        ASSERT_EQ(ch.fromChild(), 'O');
        EXPECT_EQ(Cursor::open(path, AccessMode::Exclusive).status().kind(), ErrorKind::InUse);
        if (childMode == AccessMode::Exclusive) {
            EXPECT_EQ(Cursor::open(path, AccessMode::Shared).status().kind(), ErrorKind::InUse);
        }
        ch.tellChild('C');
        EXPECT_EQ(exitCode(pid), 0);
    }
    // With both children gone, nothing holds the table open.
    EXPECT_TRUE(Cursor::open(path, AccessMode::Exclusive).ok());
}

}  // namespace

namespace {

// The record lock sits at the FoxPro offset, so other xBase programs see it, and a classic
// POSIX lock another program (python3) holds there refuses our edit.
TEST(TwoPrograms, RecordLocksUseTheFoxProOffsets) {
    TempDir dir;
    std::string path = makeTable(dir, 6);
    auto c = openCursor(path);
    ASSERT_TRUE(c->goTo(5).ok());
    ASSERT_TRUE(c->edit().ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Row 5's lock byte is 0x7FFFFFFE - 5 = 2147483641; /proc/locks lists the file's inode and a
    // start and end on that one byte.
    std::string expected = ":" + std::to_string(st.st_ino) + " 2147483641 2147483641";
    std::istringstream lines(readFile("/proc/locks"));
    bool found = false;
    for (std::string line; std::getline(lines, line);)
        found = found || (line.find("OFDLCK ADVISORY  WRITE") != std::string::npos &&
                          line.find(expected) != std::string::npos);
    EXPECT_TRUE(found) << "no record lock at 0x7FFFFFFE - 5 in /proc/locks";
    // Row 5 is released before python takes its lock.
    c->cancel();

    int toPython[2], fromPython[2];
    ASSERT_EQ(::pipe(toPython), 0);
    ASSERT_EQ(::pipe(fromPython), 0);
    pid_t pid = ::fork();
    // The child puts the pipes on python's stdin and stdout and closes every original end, so
    // python sees end of input once the parent closes its writing end.
    if (pid == 0) {
        ::dup2(toPython[0], 0);
        ::dup2(fromPython[1], 1);
        for (int fd : {toPython[0], toPython[1], fromPython[0], fromPython[1]}) ::close(fd);
        // Python takes a classic lockf lock, without waiting, on the one byte at 2147483640, row
        // 6's offset 0x7FFFFFFE - 6, says L and waits for its input to end.
        std::string script =
            "import fcntl, sys\nf = open(sys.argv[1], 'r+b')\n"
            "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 2147483640)\n"
            "print('L', flush=True)\nsys.stdin.read()\n";
        ::execl("/usr/bin/python3", "python3", "-c", script.c_str(), path.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(toPython[0]);
    ::close(fromPython[1]);
    // The whole line, so python never writes into a pipe already closed.
    std::string said;
    for (char ch = 0; ch != '\n' && ::read(fromPython[0], &ch, 1) == 1;) said += ch;
    ASSERT_EQ(said, "L\n");
    ASSERT_TRUE(c->goTo(6).ok());
    // The other program's classic lock refuses our edit of row 6.
    EXPECT_EQ(c->edit().kind(), ErrorKind::Locked);
    ::close(toPython[1]);
    // Closing the writing end above ends python's read, so it exits 0 and its lock goes with it.
    EXPECT_EQ(exitCode(pid), 0);
    ::close(fromPython[0]);
    EXPECT_TRUE(c->edit().ok()) << "free again once the other program has gone";
}

}  // namespace
