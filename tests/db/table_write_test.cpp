// Tables we create and write: field list text, value round trips, memo files, and what an
// independent reader (python3-dbfread) makes of them.
#include <cmath>

#include "db_test_util.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// In the text form each field is NAME,Type,length[,decimals] and type names match in any case.
// Date, Memo, Image and Logical get fixed lengths (8, 10, 10, 1), so only Char and Numeric read a
// length. Image parses to FieldType::Picture.
TEST(FieldList, ParsesTheDictionaryTextForm) {
    auto fields = parseFieldList(
        "NAME,Char,40;DATE,Date;TAX_RATE,Numeric,10,5;NOTES,Memo;PIC,Image;OK,Logical;"
        "QTY,numeric,4;");
    ASSERT_TRUE(fields.ok()) << fields.status().message();
    struct Expect {
        const char* name;
        FieldType type;
        int length, decimals;
    } expected[] = {{"NAME", FieldType::Char, 40, 0},        {"DATE", FieldType::Date, 8, 0},
                    {"TAX_RATE", FieldType::Numeric, 10, 5}, {"NOTES", FieldType::Memo, 10, 0},
                    {"PIC", FieldType::Picture, 10, 0},      {"OK", FieldType::Logical, 1, 0},
                    {"QTY", FieldType::Numeric, 4, 0}};
    ASSERT_EQ(fields->size(), std::size(expected));
    for (size_t i = 0; i < fields->size(); ++i) {
        EXPECT_EQ((*fields)[i].name, expected[i].name);
        EXPECT_EQ((*fields)[i].type, expected[i].type);
        EXPECT_EQ((*fields)[i].length, expected[i].length);
        EXPECT_EQ((*fields)[i].decimals, expected[i].decimals);
    }
}

// Each text breaks one rule: a Char with no length, an unknown type, a zero or non-numeric length,
// a repeated name, a twelve-letter name, a name that starts with a digit, 9 decimals in a field 10
// wide, and an empty list.
TEST(FieldList, RejectsBadText) {
    for (const char* text :
         {"NAME,Char;", "NAME,Text,10;", "NAME,Char,0;", "NAME,Char,x;", "A,Date;A,Date;",
          "TOOLONGNAME1,Date;", "1X,Date;", "N,Numeric,10,9;", ""}) {
        auto fields = parseFieldList(text);
        EXPECT_FALSE(fields.ok()) << text;
        EXPECT_EQ(fields.status().kind(), ErrorKind::Invalid) << text;
    }
}

TEST(NumberFormat, RoundsHalfAwayFromZeroAndReportsOverflow) {
    TempDir dir;
    std::string path = dir.path("num.dbf");
    ASSERT_TRUE(
        createTable(path, *parseFieldList("A,Numeric,10,2;B,Numeric,4,0;C,Numeric,6,3;")).ok());
    auto c = openCursor(path, AccessMode::Shared);
    ASSERT_TRUE(c->append().ok());
    struct Case {
        const char* field;
        double value;
        const char* stored;  // nullptr: overflow
    } cases[] = {
        {"A", 2.675, "      2.68"},
        {"A", -2.675, "     -2.68"},
        {"A", 0.005, "      0.01"},
        {"A", -0.001, "      0.00"},
        {"A", 1234567.891, "1234567.89"},
        {"A", 12345678.0, nullptr},
        {"B", 9999, "9999"},
        {"B", -999, "-999"},
        {"B", 10000, nullptr},
        {"B", -1000, nullptr},
        {"B", 2.5, "   3"},
        {"B", -2.5, "  -3"},
        {"C", 1.0005, " 1.001"},
        {"C", NAN, nullptr},
    };
    for (const Case& k : cases) {
        int f = c->fieldIndex(k.field);
        // Setting the field to 7 first lets an overflow case show that the old contents stay in
        // place.
        ASSERT_TRUE(c->setString(k.field, "7").ok());
        Status s = c->setNumber(f, k.value);
        // The stored text is taken straight from the record buffer at the field's offset and
        // length, so padding and sign are checked exactly as written.
        std::string stored(
            reinterpret_cast<const char*>(c->recordBytes()) + c->layout().offsets[size_t(f)],
            c->fieldDef(f).length);
        if (k.stored) {
            EXPECT_TRUE(s.ok()) << k.field << " " << k.value;
            EXPECT_EQ(stored, k.stored) << k.field << " " << k.value;
        } else {
            EXPECT_EQ(s.kind(), ErrorKind::Overflow) << k.field << " " << k.value;
            EXPECT_EQ(c->asNumber(f), 7) << "an overflow leaves the field as it was";
        }
    }
}

// The first row is posted with nothing set, so every field is blank. The second row sets zero,
// false and "x", which do not read as blank; its date is never set, so it stays blank and reads as
// day 0.
TEST(TableValues, BlankIsDistinctFromZeroEmptyDateAndFalse) {
    TempDir dir;
    std::string path = dir.path("b.dbf");
    ASSERT_TRUE(
        createTable(path, *parseFieldList("N,Numeric,5,1;D,Date;L,Logical;C,Char,3;")).ok());
    auto c = openCursor(path, AccessMode::Shared);
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->post().ok());
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setNumber("N", 0).ok());
    ASSERT_TRUE(c->setBool("L", false).ok());
    ASSERT_TRUE(c->setString("C", "x").ok());
    ASSERT_TRUE(c->post().ok());
    ASSERT_TRUE(c->first().ok());
    for (const char* f : {"N", "D", "L", "C"}) EXPECT_TRUE(c->isBlank(f)) << f;
    ASSERT_TRUE(c->next().ok());
    EXPECT_FALSE(c->isBlank("N"));
    EXPECT_FALSE(c->isBlank("L"));
    EXPECT_TRUE(c->isBlank("D"));
    EXPECT_EQ(c->asString("N"), "0.0");
    EXPECT_EQ(c->asNumber("N"), 0);
    EXPECT_FALSE(c->asBool("L"));
    EXPECT_EQ(c->asDate("D"), 0);
}

// A value of every kind, including text outside ASCII and memos of all sizes, written by us and
// read back both by us and by python3-dbfread.
TEST(TableValues, WrittenTablesReadBackHereAndInDbfread) {
    TempDir dir;
    std::string path = dir.path("Tran.dbf");
    ASSERT_TRUE(createTable(path, *parseFieldList("NAME,Char,20;DATE,Date;AMOUNT,Numeric,15,2;"
                                                  "UNITS,Numeric,11,5;PAID,Logical;"
                                                  "NOTES,Memo;PICTURE,Image;"))
                    .ok());
    std::string bitmap = "BM";
    // 70000 generated bytes run across many memo blocks.
    for (int i = 0; i < 70000; ++i) bitmap += char(i * 7 % 256);  // spans many blocks, has 0x1A
    std::string longText(5000, 'x');
    struct Row {
        const char* name;
        int32_t date;
        double amount, units;
        int paid;  // -1 blank
        std::string notes, picture;
    } rows[] = {
        {"Zoë Müller-Øst €", julianDay(2024, 2, 29), -1234.5, 0.33333, 1, "Crème brûlée\r\nline 2",
         bitmap},
        {"", 0, 0, 0, -1, "", ""},
        {"Plain", julianDay(1999, 12, 31), 99.995, 1.5, 0, longText,
         std::string("\xFF\xD8\xFF\xE0", 4)},
    };
    {
        auto c = openCursor(path, AccessMode::Shared);
        for (const Row& r : rows) {
            ASSERT_TRUE(c->append().ok());
            ASSERT_TRUE(c->setString("NAME", r.name).ok());
            // Zero stands for "leave blank" in this table of rows.
            Status s;
            if (r.date) s = c->setDate("DATE", r.date);
            if (s && r.paid >= 0) s = c->setBool("PAID", r.paid == 1);
            if (s && r.amount != 0) s = c->setNumber("AMOUNT", r.amount);
            if (s && r.units != 0) s = c->setNumber("UNITS", r.units);
            ASSERT_TRUE(s.ok()) << s.message();
            ASSERT_TRUE(c->setMemoText("NOTES", r.notes).ok());
            ASSERT_TRUE(c->setMemoBytes("PICTURE", r.picture).ok());
            ASSERT_TRUE(c->post().ok());
        }
    }
    // The writing cursor was closed at the end of the block above, so this read-only cursor sees
    // only what reached the files.
    auto c = openCursor(path, AccessMode::ReadOnly);
    ASSERT_EQ(*c->recordCount(), 3u);
    size_t i = 0;
    ASSERT_TRUE(c->first().ok());
    for (; !c->eof(); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(c->asString("NAME"), r.name);
        EXPECT_EQ(c->asDate("DATE"), r.date);
        // The amount is expected rounded to the field's two decimals; for the third row the
        // dbfread check below expects 100.
        EXPECT_EQ(c->asNumber("AMOUNT"), std::round(r.amount * 100) / 100);
        EXPECT_EQ(*c->memoText("NOTES"), r.notes);
        EXPECT_EQ(*c->memoBytes("PICTURE"), r.picture);
        ASSERT_TRUE(c->next().ok());
    }
    EXPECT_EQ(i, 3u);

    std::string bytes = readFile(path);
    EXPECT_EQ(uint8_t(bytes[0]), 0xF5);
    EXPECT_EQ(uint8_t(bytes[29]), 0x03);
    EXPECT_EQ(uint8_t(bytes.back()), 0x1A);

    // The comparison with dbfread runs only where that module is installed; every check above
    // still applies when it is missing.
    if (!haveDbfread()) GTEST_SKIP() << "/usr/bin/python3 lacks dbfread";
    auto theirs = readWithDbfread(path);
    auto ours = readWithEngine(*c);
    ASSERT_EQ(theirs.size(), 3u);
    EXPECT_EQ(theirs[0].size(), 7u);
    expectSameRows(ours, theirs, path);
    // The dbfread helper tags each value with its type: text comes back hex-encoded after "S:" and
    // numbers after "F:" in shortest form, so -1234.50 reads as "F:-1234.5".
    EXPECT_EQ(theirs[0]["NAME"], "S:" + hex(rows[0].name));
    EXPECT_EQ(theirs[0]["AMOUNT"], "F:-1234.5");
    EXPECT_EQ(theirs[2]["AMOUNT"], "F:100");
}

// Memo blocks here are 64 bytes and follow a 512-byte header. A value takes its length plus an
// 8-byte block prefix, rounded up to whole blocks: 100 + 8 = 108 bytes, which needs two blocks, or
// 128 bytes.
TEST(Memo, ChangedValuesGoToNewBlocksNeverOverTheOldOnes) {
    TempDir dir;
    std::string path = dir.path("m.dbf");
    ASSERT_TRUE(createTable(path, *parseFieldList("NOTES,Memo;")).ok());
    auto c = openCursor(path, AccessMode::Shared);
    auto fptSize = [&] { return readFile(dir.path("m.fpt")).size(); };
    EXPECT_EQ(fptSize(), 512u);
    ASSERT_TRUE(c->append().ok());
    ASSERT_TRUE(c->setMemoText("NOTES", std::string(100, 'a')).ok());  // 2 blocks of 64
    ASSERT_TRUE(c->post().ok());
    EXPECT_EQ(fptSize(), 512u + 128u);
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setMemoText("NOTES", std::string(120, 'b')).ok());  // would fit the old two
    ASSERT_TRUE(c->post().ok());
    // The edit adds two new blocks and leaves the first two alone, although 120 + 8 bytes would
    // fit in them.
    EXPECT_EQ(fptSize(), 512u + 128u + 128u);
    std::string fpt = readFile(dir.path("m.fpt"));
    // Offset 512 + 8 skips the file header and the old value's 8-byte block prefix.
    EXPECT_EQ(fpt.substr(512 + 8, 100), std::string(100, 'a')) << "the old value is untouched";
    // The header's byte 3 gives the next free block: 512 / 64 = 8 header blocks plus two blocks
    // for each of the two values, 12.
    EXPECT_EQ(uint8_t(fpt[3]), 8u + 2 + 2) << "header next free block";
    ASSERT_TRUE(c->first().ok());
    EXPECT_EQ(*c->memoText("NOTES"), std::string(120, 'b'));
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setBlank("NOTES").ok());
    ASSERT_TRUE(c->post().ok());
    EXPECT_TRUE(c->isBlank("NOTES"));
    // A blanked memo reads back as empty text and not as an error.
    EXPECT_EQ(*c->memoText("NOTES"), "");
    // A value given and blanked again before the post takes no block.
    ASSERT_TRUE(c->edit().ok());
    ASSERT_TRUE(c->setMemoText("NOTES", "soon gone").ok());
    ASSERT_TRUE(c->setBlank("NOTES").ok());
    EXPECT_TRUE(c->isBlank("NOTES"));
    ASSERT_TRUE(c->post().ok());
    EXPECT_EQ(*c->memoText("NOTES"), "");
    // The file is no larger than after the second value, so neither blanking nor the value set and
    // blanked before the post wrote a block.
    EXPECT_EQ(fptSize(), 512u + 128u + 128u);
}

}  // namespace
