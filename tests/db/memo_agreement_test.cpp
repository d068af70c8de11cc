// A table and the memo file beside it are proved to belong together before they take a
// table's place: tiny real pairs, each changed the way a wrong or stale companion differs.
#include <functional>

#include "db_test_util.h"
#include "tolvenix/db/file_shape.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

constexpr size_t kNotesOffset = 5;  // NOTES M 10, after the delete mark and CODE C 4
// A row is one delete-mark byte, four for CODE and ten for the NOTES block number: 1 + 4 + 10 =
// 15.
constexpr size_t kRecordLength = 15;

// A table of CODE and NOTES with a row for each note (empty: no note); gives the table's path.
std::string makePair(const TempDir& dir, const std::string& name,
                     const std::vector<std::string>& notes) {
    const std::string path = dir.path(name + ".dbf");
    EXPECT_TRUE(createTable(path, *parseFieldList("CODE,Char,4;NOTES,Memo;")).ok());
    auto c = openCursor(path, AccessMode::Exclusive);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", "R" + std::to_string(i + 1)).ok());
        // An empty entry leaves NOTES unset, so that row has no block number at all (row 3 of the
        // pairs built below).
        if (!notes[i].empty()) {
            EXPECT_TRUE(c->setMemoText("NOTES", notes[i]).ok());
        }
        EXPECT_TRUE(c->post().ok());
    }
    return path;
}

// The header length is the little-endian 16-bit value at bytes 8 and 9, and rows follow it in
// order, so row 3 starts 30 bytes past the header.
size_t rowOffset(const std::string& table, uint32_t recno) {
    const std::string bytes = readFile(table);
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    return header + (recno - 1) * kRecordLength;
}

// NOTES holds the block number as ten decimal characters, which stoul reads past their leading
// spaces; only rows that have a note are passed in.
uint32_t pointerOf(const std::string& table, uint32_t recno) {
    const std::string bytes = readFile(table);
    return uint32_t(std::stoul(bytes.substr(rowOffset(table, recno) + kNotesOffset, 10)));
}

// The block goes in right-aligned over the ten NOTES characters; text has an eleventh byte for
// snprintf's terminating NUL, which the ten-character replace leaves out.
void setPointer(const std::string& table, uint32_t recno, uint32_t block) {
    std::string bytes = readFile(table);
    char text[11];
    std::snprintf(text, sizeof text, "%10u", block);
    bytes.replace(rowOffset(table, recno) + kNotesOffset, 10, text);
    writeFile(table, bytes);
}

// Most significant byte first, the byte order the cases below use for words in the memo file.
void putBe32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (24 - 8 * i));
}

TEST(MemoAgreement, APairThatDoesNotBelongTogetherIsRefusedSayingWhy) {
    // Notes of one, two and three blocks of 64 bytes, and a row without one.
    const std::vector<std::string> ours = {"first", std::string(100, 'b'), "",
                                           std::string(150, 'c'), "last"};
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const std::string& table, const std::string& memo)>
            change;
        const char* said;  // empty: the pair agrees
    } cases[] = {
        {"as written", [](auto&, auto&, auto&) {}, ""},
        {"another table's memo file",
         [](const TempDir& dir, auto&, const std::string& memo) {
             // THEIRS has as many rows, but its first note is 70 bytes, more than one 64-byte
             // block, so the block our row 2 points at lies inside that note.
             makePair(dir, "THEIRS", {std::string(70, 'x'), "y", "z", "w", "v"});
             writeFile(memo, readFile(dir.path("THEIRS.fpt")));
         },
         "row 2's note at block 9 lies inside row 1's note at block 8"},
        {"an older memo file",
         [](const TempDir& dir, auto&, const std::string& memo) {
             // OLDER holds only the first two notes, so our later rows point past the end of its
             // file.
             makePair(dir, "OLDER", {"first", std::string(100, 'b')});
             writeFile(memo, readFile(dir.path("OLDER.fpt")));
         },
         "past the end of the memo file"},
        {"two rows share a note",
         [](auto&, const std::string& table, auto&) { setPointer(table, 5, pointerOf(table, 1)); },
         "lies inside row 1's note"},
        {"a pointer into the middle of a note",
         [](auto&, const std::string& table, auto&) {
             // Row 4's note spans three blocks, so one block past its start is inside it.
             setPointer(table, 5, pointerOf(table, 4) + 1);
         },
         "lies inside row 4's note"},
        {"a pointer into the header",
         [](auto&, const std::string& table, auto&) { setPointer(table, 1, 3); },
         "lies inside the memo file's header"},
        {"a deleted row's pointer past the end",
         [](auto&, const std::string& table, auto&) {
             // Row 3 had no note; giving it a far block and marking it deleted shows that deleted
             // rows' pointers are looked at too.
             setPointer(table, 3, 4000);
             std::string bytes = readFile(table);
             bytes[rowOffset(table, 3)] = '*';
             writeFile(table, bytes);
         },
         "row 3's note at block 4000 lies past the end"},
        {"a pointer that begins no note",
         [](auto&, const std::string& table, const std::string& memo) {
             std::string bytes = readFile(memo);
             // The first four bytes of the block row 5 points at are overwritten, so that block no
             // longer starts a note.
             putBe32(bytes, size_t(pointerOf(table, 5)) * 64, 0x6C617374);
             writeFile(memo, bytes);
         },
         "does not begin a note"},
        {"a note longer than the file",
         [](auto&, const std::string& table, const std::string& memo) {
             std::string bytes = readFile(memo);
             // The note's length word, four bytes into its block, is set far beyond what the file
             // holds.
             putBe32(bytes, size_t(pointerOf(table, 5)) * 64 + 4, 5000);
             writeFile(memo, bytes);
         },
         "runs past the end of the memo file"},
        {"the next free block before the last note",
         [](auto&, const std::string& table, const std::string& memo) {
             std::string bytes = readFile(memo);
             // The memo file's first word, the next free block, is moved back to row 5's block,
             // before the end of the last note.
             putBe32(bytes, 0, pointerOf(table, 5));
             writeFile(memo, bytes);
         },
         "next free block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's changed files out of the next.
        TempDir dir;
        const std::string table = makePair(dir, "OURS", ours);
        const std::string memo = dir.path("OURS.fpt");
        c.change(dir, table, memo);
        const Status s = checkMemoAgreement(FileSystem::posix(), table, memo);
        if (std::string(c.said).empty()) {
            EXPECT_TRUE(s.ok()) << s.message();
            continue;
        }
        EXPECT_EQ(s.kind(), ErrorKind::Corrupt);
        EXPECT_NE(s.message().find(c.said), std::string::npos) << s.message();
        // The message may not contain the folder's path.
        EXPECT_EQ(s.message().find(dir.dir()), std::string::npos) << "names no file";
    }
}

// A table without memo fields has nothing to agree with.
TEST(MemoAgreement, ATableWithoutNotesPasses) {
    TempDir dir;
    const std::string table = dir.path("PLAIN.dbf");
    ASSERT_TRUE(createTable(table, *parseFieldList("CODE,Char,4;")).ok());
    // This file is not a memo file at all, and the check must still pass.
    writeFile(dir.path("PLAIN.fpt"), "not a memo file");
    EXPECT_TRUE(checkMemoAgreement(FileSystem::posix(), table, dir.path("PLAIN.fpt")).ok());
}

}  // namespace
