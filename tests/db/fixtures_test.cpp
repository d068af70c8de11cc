// Tables written by FoxPro, Visual FoxPro and dBase read the same in our engine as in
// python3-dbfread.
#include <filesystem>

#include "db_test_util.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// Each parameter is a fixture table's path, relative to the xbase fixtures directory.
class FixtureTables : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTables, ReadLikeDbfread) {
    // The test is skipped, not failed, when the fixtures or the Python dbfread module are absent,
    // because the test compares against both.
    SKIP_WITHOUT_XBASE_FIXTURES();
    if (!haveDbfread()) GTEST_SKIP() << "/usr/bin/python3 lacks dbfread";
    TempDir dir;
    std::filesystem::path source = std::filesystem::path(TOLVENIX_FIXTURES_DIR) / "xbase";
    std::filesystem::path rel(GetParam());
    // Every regular file in the table's directory is copied, so any memo or index files that
    // belong with the table come along.
    for (auto& entry : std::filesystem::directory_iterator(source / rel.parent_path())) {
        if (!entry.is_regular_file()) continue;
        auto target = std::filesystem::path(dir.dir()) / entry.path().filename();
        std::filesystem::copy_file(entry.path(), target);
        // copy_file keeps the source permissions, so owner write is added to each copy.
        std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    std::string path = dir.path(rel.filename().string());

    // Some of these tables are flagged for an index that did not come with them.
    auto cursor = Cursor::open(path, AccessMode::ReadOnly, FileSystem::posix(), IndexOpen::Ignore);
    ASSERT_TRUE(cursor.ok()) << cursor.status().message();
    auto ours = readWithEngine(**cursor);
    auto theirs = readWithDbfread(path);
    // Without this check, an engine that read no rows could still match an empty dbfread result.
    ASSERT_GT(ours.size(), 0u);
    expectSameRows(ours, theirs, GetParam());
}

// Tables in subdirectories bring their sibling files, per the copy loop above.
INSTANTIATE_TEST_SUITE_P(Xbase, FixtureTables,
                         ::testing::Values("dbase_03.dbf", "dbase_30.dbf", "dbase_31.dbf",
                                           "dbase_83.dbf", "dbase_f5.dbf", "cp1251.dbf",
                                           "foxprodb/calls.dbf", "foxprodb/contacts.dbf",
                                           "foxprodb/setup.dbf", "foxprodb/types.dbf"));

}  // namespace

namespace {

// Rows added to a Visual FoxPro table (binary memo pointers, integer and date-time fields) read
// back in dbfread next to the rows FoxPro wrote.
TEST(FixtureWrites, RowsAppendedToAVisualFoxProTableReadBackInDbfread) {
    SKIP_WITHOUT_XBASE_FIXTURES();
    if (!haveDbfread()) GTEST_SKIP() << "/usr/bin/python3 lacks dbfread";
    TempDir dir;
    std::filesystem::path source = std::filesystem::path(TOLVENIX_FIXTURES_DIR) / "xbase/foxprodb";
    // The table is copied with its memo and index files, because the test appends rows and edits
    // memos through the index.
    for (const char* name : {"calls.dbf", "calls.FPT", "calls.CDX"}) {
        std::filesystem::copy_file(source / name, dir.path(name));
        std::filesystem::permissions(dir.path(name), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    std::string path = dir.path("calls.dbf");
    {
        auto c = openCursor(path);
        // One row is appended with a 500-byte memo. Then the first row's memo is replaced with
        // shorter text, so both a new memo and a rewritten one must read back.
        ASSERT_TRUE(c->append().ok());
        ASSERT_TRUE(c->setNumber("CALL_ID", 1000).ok());
        ASSERT_TRUE(c->setDate("CALL_DATE", julianDay(2026, 12, 12)).ok());
        ASSERT_TRUE(c->setString("SUBJECT", "Neue Bürste").ok());
        ASSERT_TRUE(c->setMemoText("NOTES", std::string(500, 'v')).ok());
        ASSERT_TRUE(c->post().ok());
        ASSERT_TRUE(c->first().ok());
        ASSERT_TRUE(c->edit().ok());
        ASSERT_TRUE(c->setMemoText("NOTES", "short now").ok());
        ASSERT_TRUE(c->post().ok());
    }
    auto c = openCursor(path, AccessMode::ReadOnly);
    // The index kept up with the rows.
    EXPECT_TRUE(c->table().checkIndex().ok()) << c->table().checkIndex().message();
    auto ours = readWithEngine(*c);
    auto theirs = readWithDbfread(path);
    expectSameRows(ours, theirs, path);
    // The appended row comes last, at position 16, so the table holds 17 rows. Its date-time shows
    // time 0 because only a day was set.
    ASSERT_EQ(theirs.size(), 17u);
    EXPECT_EQ(theirs[0]["NOTES"], "M:" + hex("short now"));
    EXPECT_EQ(theirs[16]["CALL_ID"], "F:1000");
    EXPECT_EQ(theirs[16]["NOTES"], "M:" + hex(std::string(500, 'v')));
    EXPECT_EQ(theirs[16]["CALL_DATE"], "T:" + std::to_string(julianDay(2026, 12, 12)) + ":0");
}

}  // namespace
