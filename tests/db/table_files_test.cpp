// Whole-table file operations the maintenance runs use.
#include "db_test_util.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

// Creation never overwrites: an existing dbf, a memo file left after its dbf was removed, and a
// name that differs only in letter case all give Exists, and a missing folder gives NotFound.
TEST(TableFiles, CreateRefusesAnExistingTable) {
    TempDir dir;
    auto fields = *parseFieldList("A,Char,1;M,Memo;");
    ASSERT_TRUE(createTable(dir.path("x.dbf"), fields).ok());
    EXPECT_EQ(createTable(dir.path("x.dbf"), fields).kind(), ErrorKind::Exists);
    // Removing only the dbf leaves x.fpt behind, so the next create must still stop at the memo
    // file.
    std::filesystem::remove(dir.path("x.dbf"));
    EXPECT_EQ(createTable(dir.path("x.dbf"), fields).kind(), ErrorKind::Exists)
        << "a leftover memo file is not overwritten";
    // Byte 7 of the leftover memo file still holds the default block size, which shows that the
    // refused create did not rewrite it.
    EXPECT_EQ(uint8_t(readFile(dir.path("x.fpt"))[7]), kDefaultMemoBlockSize);
    EXPECT_EQ(createTable(dir.path("nodir/y.dbf"), fields).kind(), ErrorKind::NotFound);
    // Letter case does not make another table.
    ASSERT_TRUE(createTable(dir.path("y.dbf"), *parseFieldList("A,Char,1;")).ok());
    EXPECT_EQ(createTable(dir.path("Y.DBF"), *parseFieldList("A,Char,1;")).kind(),
              ErrorKind::Exists);
    // Opening under the upper-case name finds the file created in lower case, so path() reports
    // "y.dbf" and not "Y.DBF".
    auto opened = openCursor(dir.path("Y.DBF"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->table().path(), dir.path("y.dbf"));
}

TEST(TableFiles, DeleteAndRenameEveryFileOfATableInAnyLetterCase) {
    TempDir dir;
    // The names mix letter cases and extensions; DATA13 and OTHER are separate tables, kept for
    // the case where a rename's target already exists.
    for (const char* name : {"DATA12.DBF", "DATA12.fpt", "DATA12.CDX", "data12.mdx", "DATA12.dbt",
                             "DATA13.dbf", "OTHER.dbf"})
        writeFile(dir.path(name), name);
    // The extension is matched without regard to case and the path comes back as it lies on disk;
    // an extension with no file gives an empty string.
    EXPECT_EQ(findTableFile(FileSystem::posix(), dir.path("DATA12"), "cdx"),
              dir.path("DATA12.CDX"));
    EXPECT_EQ(findTableFile(FileSystem::posix(), dir.path("DATA12"), "ntx"), "");

    // Each moved file takes the new base name with a lower-case extension, whatever case the old
    // extension had.
    ASSERT_TRUE(renameTableFiles(dir.path("DATA12"), dir.path("NEW12")).ok());
    EXPECT_EQ(readFile(dir.path("NEW12.dbf")), "DATA12.DBF");
    EXPECT_EQ(readFile(dir.path("NEW12.fpt")), "DATA12.fpt");
    EXPECT_EQ(readFile(dir.path("NEW12.cdx")), "DATA12.CDX");
    EXPECT_TRUE(std::filesystem::exists(dir.path("data12.mdx"))) << "only dbf, fpt and cdx move";

    // A rename whose target exists leaves both files alone.
    ASSERT_TRUE(renameTableFiles(dir.path("DATA13"), dir.path("OTHER")).ok());
    EXPECT_EQ(readFile(dir.path("DATA13.dbf")), "DATA13.dbf");
    EXPECT_EQ(readFile(dir.path("OTHER.dbf")), "OTHER.dbf");

    // Deleting by the lower-case base still finds the upper-case DATA12 files, and it removes the
    // mdx and dbt files that the rename left in place.
    ASSERT_TRUE(deleteTableFiles(dir.path("data12")).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path("data12.mdx")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("DATA12.dbt")));
    ASSERT_TRUE(deleteTableFiles(dir.path("NEW12")).ok());
    // A base name with no files at all still counts as success.
    ASSERT_TRUE(deleteTableFiles(dir.path("MISSING")).ok());
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.dir()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"DATA13.dbf", "OTHER.dbf"}));
}

TEST(TableFiles, StructuralIndexFlag) {
    TempDir dir;
    std::string path = dir.path("t.dbf");
    ASSERT_TRUE(createTable(path, *parseFieldList("A,Char,1;")).ok());
    {
        auto c = openCursor(path);
        ASSERT_TRUE(c->table().setStructuralIndexFlag(true).ok());
        EXPECT_EQ(c->table().tableFlags(), 0x01);
    }
    // The dbf keeps the table flags at byte 28; writeTableFlags changes that byte by path, with no
    // cursor open.
    EXPECT_EQ(readFile(path)[28], 0x01);
    ASSERT_TRUE(writeTableFlags(path, 0).ok());
    EXPECT_EQ(readFile(path)[28], 0x00);
}

}  // namespace
