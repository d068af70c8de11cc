// Damaged files give an error of the right kind, never a crash; failed writes are reported and
// lose no row that was stored before them.
#include <functional>

#include "db_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// Two rows with a memo each; gives the DBF path.
std::string tinyTable(TempDir& dir) {
    std::string path = dir.path("tiny.dbf");
    EXPECT_TRUE(createTable(path, *parseFieldList("CODE,Char,4;NOTES,Memo;")).ok());
    auto c = openCursor(path);
    for (const char* code : {"AB", "CD"}) {
        EXPECT_TRUE(c->append().ok());
        EXPECT_TRUE(c->setString("CODE", code).ok());
        EXPECT_TRUE(c->setMemoText("NOTES", std::string("memo of ") + code).ok());
        EXPECT_TRUE(c->post().ok());
    }
    return path;
}

// Header: 32 + 2*32 + 1 = 97 bytes; records of 15 bytes; EOF at 127.
TEST(Damage, BrokenHeadersAreReportedAsCorrupt) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"count beyond the file", [](std::string& b) { b[4] = 3; }},
        {"huge count", [](std::string& b) { b[7] = char(0x7F); }},
        {"header length too small", [](std::string& b) { b[8] = 20, b[9] = 0; }},
        {"header length beyond the file", [](std::string& b) { b[8] = char(0xFF), b[9] = 0x7F; }},
        {"record length too short", [](std::string& b) { b[10] = 5, b[11] = 0; }},
        {"unknown field type", [](std::string& b) { b[32 + 11] = 'Z'; }},
        {"date field of width 3", [](std::string& b) { b[32 + 11] = 'D'; }},
        {"no field name", [](std::string& b) { b[32] = 0; }},
        {"no terminator", [](std::string& b) { b[96] = 'X'; }},
        {"memo pointer of width 7", [](std::string& b) { b[64 + 16] = 7; }},
        {"truncated in the header", [](std::string& b) { b.resize(50); }},
        // Numbers that disagree with the field list would hide or shift rows.
        {"header length one past the field list", [](std::string& b) { b[8] = 98; }},
        {"record length one past the fields", [](std::string& b) { b[10] = 16; }},
        {"count lower than the rows held", [](std::string& b) { b[4] = 1; }},
        {"empty file", [](std::string& b) { b.clear(); }},
    };
    for (const Case& k : cases) {
        TempDir dir;
        std::string path = tinyTable(dir);
        std::string bytes = readFile(path);
        k.damage(bytes);
        writeFile(path, bytes);
        auto c = Cursor::open(path, AccessMode::Shared);
        EXPECT_EQ(c.status().kind(), ErrorKind::Corrupt) << k.what << ": " << c.status().message();
    }
}

// Rows a writer killed in an append left after the end mark are not rows of the table: the
// count is not damaged then.
TEST(Damage, BytesAfterTheEndMarkAreNoHiddenRows) {
    TempDir dir;
    std::string path = tinyTable(dir);
    std::string bytes = readFile(path);
    bytes[4] = 1;
    bytes[97 + 15] = 0x1A;
    writeFile(path, bytes);
    auto c = Cursor::open(path, AccessMode::Shared);
    ASSERT_TRUE(c.ok()) << c.status().message();
    EXPECT_EQ(*(*c)->recordCount(), 1u);
}

// The road that copies a damaged table's rows out reads every row the file holds, taking the
// layout from the field list where the header's own numbers disagree with it, and says what it
// set right. Header: 32 + 2*32 + 1 = 97 bytes; records of 15 bytes (flag, CODE 4, NOTES 10).
TEST(Damage, ASalvagedTableReadsEveryRowTheFileHolds) {
    struct Case {
        const char* what;
        std::function<void(std::string& dbf, const std::string& fpt)> damage;
        bool memos = true;  // the memos are still readable
        bool noted = true;  // the salvage says what it set right (a count beyond the rows is
                            // the caller's to tell: it compares it with the rows it got)
    } cases[] = {
        {"header length 0xFFFF", [](std::string& b, auto&) { b[8] = b[9] = char(0xFF); }},
        {"record length 0xFFFF", [](std::string& b, auto&) { b[10] = b[11] = char(0xFF); }},
        {"first field 255 long", [](std::string& b, auto&) { b[32 + 16] = char(0xFF); }},
        {"unknown type of the first field", [](std::string& b, auto&) { b[32 + 11] = 'Z'; }},
        {"count lower than the rows", [](std::string& b, auto&) { b[4] = 1; }},
        {"count 0xFFFFFFFF", [](std::string& b, auto&) { b[4] = b[5] = b[6] = b[7] = char(0xFF); },
         true, false},
        {"memo file missing", [](auto&, const std::string& fpt) { std::filesystem::remove(fpt); },
         false},
        {"memo file empty", [](auto&, const std::string& fpt) { writeFile(fpt, ""); }, false},
        {"memo file without its header",
         [](auto&, const std::string& fpt) { writeFile(fpt, std::string(600, '\0')); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        std::string path = tinyTable(dir);
        std::string bytes = readFile(path);
        k.damage(bytes, dir.path("tiny.fpt"));
        writeFile(path, bytes);
        EXPECT_FALSE(Cursor::open(path, AccessMode::Shared).ok()) << "an ordinary opening refuses";

        std::vector<std::string> notes;
        auto table = Table::openSalvaged(path, FileSystem::posix(), &notes);
        ASSERT_TRUE(table.ok()) << table.status().message();
        EXPECT_EQ(notes.empty(), !k.noted);
        EXPECT_FALSE((*table)->writable());
        Cursor c(*table, AccessMode::ReadOnly);
        ASSERT_TRUE(c.first().ok());
        std::vector<std::string> codes, memos;
        for (Status moved; moved && !c.eof(); moved = c.next()) {
            codes.push_back(c.asString(0));
            auto memo = c.memoText("NOTES");
            ASSERT_TRUE(memo.ok()) << memo.status().message();
            memos.push_back(*memo);
        }
        EXPECT_EQ(codes, (std::vector<std::string>{"AB", "CD"}));
        if (k.memos)
            EXPECT_EQ(memos, (std::vector<std::string>{"memo of AB", "memo of CD"}));
        else
            EXPECT_EQ(memos, (std::vector<std::string>{"", ""}));
    }
}

TEST(Damage, MissingMemoFileAndBrokenMemoPointers) {
    TempDir dir;
    std::string path = tinyTable(dir);
    std::string fpt = dir.path("tiny.fpt");
    std::string memo = readFile(fpt);
    std::filesystem::remove(fpt);
    EXPECT_EQ(Cursor::open(path, AccessMode::Shared).status().kind(), ErrorKind::Corrupt);

    // Row 1 points past the end; row 2's block claims more bytes than the file has.
    writeFile(fpt, memo);
    std::string bytes = readFile(path);
    std::memcpy(&bytes[97 + 5], "      9999", 10);
    writeFile(path, bytes);
    memo[512 + 64 + 4] = 0x7F;
    writeFile(fpt, memo);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    auto first = c->memoText("NOTES");
    EXPECT_EQ(first.status().kind(), ErrorKind::Corrupt);
    EXPECT_EQ(c->asString("CODE"), "AB") << "the row itself stays readable";
    ASSERT_TRUE(c->next().ok());
    EXPECT_EQ(c->memoText("NOTES").status().kind(), ErrorKind::Corrupt);
    EXPECT_EQ(c->asString("CODE"), "CD");
}

// A memo file that lost its beginning or its end: the cheap header check says so, no value is
// read from the wrong place, and no new value is written where a row's value may lie.
TEST(Damage, AMemoFileCutShortOrWithoutItsHeaderTakesNoNewValue) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        bool firstReadable;  // row 1's value survives the damage
    };
    const Case cases[] = {
        // (A cut inside the last block is beyond the header's telling, as other programs leave
        // that block short; new values still go after it, where no row points.)
        {"cut after row 1's value", [](const std::string& m) { return m.substr(0, 512 + 64); },
         true},
        {"cut to its header", [](const std::string& m) { return m.substr(0, 512); }, false},
        {"first 512 bytes gone", [](const std::string& m) { return m.substr(512); }, false},
        {"next free block inside the header",
         [](const std::string& m) { return std::string(4, '\0') + m.substr(4); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = tinyTable(dir);
        const std::string fpt = dir.path("tiny.fpt");
        writeFile(fpt, c.damage(readFile(fpt)));
        const std::string damaged = readFile(fpt);
        auto cursor = Cursor::open(path, AccessMode::Shared);
        if (!cursor.ok()) {
            // A header beyond reading (no block size) fails the opening itself.
            EXPECT_EQ(cursor.status().kind(), ErrorKind::Corrupt);
            continue;
        }
        Cursor& t = **cursor;
        EXPECT_EQ(t.table().checkMemoFile().kind(), ErrorKind::Corrupt);
        ASSERT_TRUE(t.first().ok());
        auto first = t.memoText("NOTES");
        if (c.firstReadable) {
            EXPECT_EQ(*first, "memo of AB");
        } else {
            EXPECT_FALSE(first.ok());
        }
        ASSERT_TRUE(t.next().ok());
        EXPECT_EQ(t.memoText("NOTES").status().kind(), ErrorKind::Corrupt);
        ASSERT_TRUE(t.edit().ok());
        ASSERT_TRUE(t.setMemoText("NOTES", "a new value").ok());
        EXPECT_EQ(t.post().kind(), ErrorKind::Corrupt);
        t.cancel();
        EXPECT_EQ(readFile(fpt), damaged) << "nothing written into the damaged file";
    }
    // A sound file passes.
    TempDir dir;
    auto sound = openCursor(tinyTable(dir));
    EXPECT_TRUE(sound->table().checkMemoFile().ok());
}

TEST(Damage, FlippedBytesNeverCrash) {
    TempDir dir;
    std::string path = tinyTable(dir);
    const std::string good = readFile(path);
    const std::string goodMemo = readFile(dir.path("tiny.fpt"));
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = char(bytes[at] ^ flip);
            writeFile(path, bytes);
            auto c = Cursor::open(path, AccessMode::ReadOnly);
            if (!c.ok()) continue;
            for (int n = 0; n < 3 && !(*c)->eof(); ++n) {
                for (int f = 0; f < (*c)->fieldCount(); ++f) (*c)->asString(f);
                if (!(*c)->next().ok()) break;  // damage met: an error is the right answer
            }
        }
    }
    writeFile(path, good);
    for (size_t at = 0; at < goodMemo.size(); at += 3) {
        std::string memo = goodMemo;
        memo[at] = char(memo[at] ^ 0xFF);
        writeFile(dir.path("tiny.fpt"), memo);
        auto c = Cursor::open(path, AccessMode::ReadOnly);
        if (!c.ok()) continue;
        // Any answer is right but a crash or an endless walk: none is looked at.
        for (; !(*c)->eof(); (void)(*c)->next()) (void)(*c)->memoBytes("NOTES");
    }
}

TEST(Damage, ATruncatedTailKeepsTheReadableRowsAfterOpening) {
    TempDir dir;
    std::string path = tinyTable(dir);
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    // Another program cuts the file in the middle of row 2 while we have it open.
    std::filesystem::resize_file(path, 97 + 15 + 7);
    ASSERT_TRUE(c->first().ok());
    EXPECT_EQ(c->asString("CODE"), "AB");
    ASSERT_TRUE(c->next().ok());
    EXPECT_TRUE(c->eof());
}

// Each kind of fault at each write of an append or an edit: the post reports it and every row
// posted before is still there, with its memo.
TEST(FailedWrites, AreReportedAndLoseNoStoredRow) {
    using Fault = FaultInjectingFileSystem::Fault;
    for (Fault fault : {Fault::Fail, Fault::Short, Fault::DiskFull}) {
        for (int nth = 1; nth <= 4; ++nth) {
            for (bool appending : {true, false}) {
                TempDir dir;
                std::string path = tinyTable(dir);
                FaultInjectingFileSystem fs;
                auto opened = Cursor::open(path, AccessMode::Shared, fs);
                ASSERT_TRUE(opened.ok());
                auto c = std::move(opened).value();
                if (appending) {
                    ASSERT_TRUE(c->append().ok());
                } else {
                    ASSERT_TRUE(c->last().ok());
                    ASSERT_TRUE(c->edit().ok());
                }
                ASSERT_TRUE(c->setString("CODE", "NEW").ok());
                ASSERT_TRUE(c->setMemoText("NOTES", std::string(300, 'n')).ok());
                fs.injectAt(nth, fault);
                Status s = c->post();
                int writes = fs.writes();
                fs.clear();
                c->cancel();
                c.reset();
                if (s.ok()) {
                    EXPECT_LT(writes, nth) << "a fault that was reached must be reported";
                    continue;
                }
                auto check = openCursor(path, AccessMode::ReadOnly);
                ASSERT_TRUE(check);
                std::vector<std::string> seen;
                for (; !check->eof(); expectOk(check->next())) {
                    seen.push_back(check->asString("CODE"));
                    auto m = check->memoText("NOTES");
                    ASSERT_TRUE(m.ok()) << m.status().message();
                    EXPECT_EQ(*m, "memo of " + seen.back());
                }
                EXPECT_EQ(seen, (std::vector<std::string>{"AB", "CD"}))
                    << int(fault) << " at write " << nth << (appending ? " append" : " edit");
            }
        }
    }
}

// A before-post hook that changed other rows hears once whether the row itself was stored,
// and nothing when it refused the post itself.
TEST(FailedWrites, TheBeforePostHookHearsWhetherTheRowWasStored) {
    using Fault = FaultInjectingFileSystem::Fault;
    struct Case {
        bool appending;
        Fault fault;
        bool hookRefuses;
        std::vector<bool> heard;
    };
    const Case cases[] = {
        {true, Fault::None, false, {true}},      {false, Fault::None, false, {true}},
        {true, Fault::DiskFull, false, {false}}, {false, Fault::Fail, false, {false}},
        {true, Fault::None, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.appending) + " " + std::to_string(int(k.fault)) + " " +
                     std::to_string(k.hookRefuses));
        TempDir dir;
        std::string path = tinyTable(dir);
        FaultInjectingFileSystem fs;
        auto opened = Cursor::open(path, AccessMode::Shared, fs);
        ASSERT_TRUE(opened.ok());
        Cursor& c = **opened;
        std::vector<bool> heard;
        c.setBeforePost([&](Cursor& row) -> Status {
            row.setPostOutcome([&](bool stored) { heard.push_back(stored); });
            if (k.hookRefuses) return {ErrorKind::Invalid, "refused"};
            return {};
        });
        ASSERT_TRUE((k.appending ? c.append() : c.edit()).ok());
        ASSERT_TRUE(c.setString("CODE", "NEW").ok());
        if (k.fault != Fault::None) fs.injectAt(1, k.fault, true);
        EXPECT_EQ(c.post().ok(), k.fault == Fault::None && !k.hookRefuses);
        EXPECT_EQ(heard, k.heard);
        fs.clear();
        c.cancel();
    }
}

}  // namespace
