/*
 * Harms an index file in turn by removing it, cutting it short or overwriting parts of it, and
 * checks that opening the table then fails with the matching error kind. It also checks that
 * opening with the index ignored, deleting the index file and adding a tag again gives a table
 * that opens with only the new tag. Further tests find the index file whatever the letter case of
 * its name and whether or not the table's flag claims it. The last opens fixture tables from a
 * Visual FoxPro database and walks each of their tags.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "index_test_support.h"

namespace tolvenix::db::testing {
namespace {

// Reads the whole file, replaces bytes.size() bytes from offset with the given ones and writes it
// back, keeping the length when the span lies inside the file.
void overwrite(const std::string& path, size_t offset, std::string_view bytes) {
    std::string data = readFile(path);
    data.replace(offset, bytes.size(), bytes);
    writeFile(path, data);
}

TEST(IndexOpen, AMissingOrDamagedIndexIsAnErrorOfItsKindAndTheRepairRoadMendsIt) {
    // what names the harm for the trace, harm damages the index file at the given path, and kind
    // is the error kind the opening must then report.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> harm;
        ErrorKind kind;
    } cases[] = {
        {"missing", [](const std::string& p) { std::filesystem::remove(p); },
         ErrorKind::IndexMissing},
        {"cut short", [](const std::string& p) { std::filesystem::resize_file(p, 700); },
         ErrorKind::IndexCorrupt},
        {"root beyond the end",
         [](const std::string& p) { overwrite(p, 0, std::string("\x00\xFE\xFF\x7F", 4)); },
         ErrorKind::IndexCorrupt},
        {"directory leaf garbage",
         [](const std::string& p) { overwrite(p, 1024, std::string(512, '\xFF')); },
         ErrorKind::IndexCorrupt},
        {"tag pages garbage",
         [](const std::string& p) {
             // Every byte from offset 1536 to the end becomes 0xAB, so the file keeps its size
             // while all of that stretch is replaced.
             auto size = std::filesystem::file_size(p);
             overwrite(p, 1536, std::string(size - 1536, '\xAB'));
         },
         ErrorKind::IndexCorrupt},
    };
    // Each case gets its own temporary directory and fresh table, so no harm carries over to the
    // next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        std::string path = createPatients(dir);
        k.harm(dir.path("PATIENTS.cdx"));
        // A shared opening must refuse the table rather than run on without its index.
        auto table = Table::open(path, AccessMode::Shared);
        ASSERT_FALSE(table.ok());
        EXPECT_EQ(table.status().kind(), k.kind) << table.status().message();

        // The repair road: open without the index, drop it, build the tags again.
        auto c = Cursor::open(path, AccessMode::Exclusive, FileSystem::posix(), IndexOpen::Ignore);
        ASSERT_TRUE(c.ok()) << c.status().message();
        Table& t = (*c)->table();
        // Opened with IndexOpen::Ignore the table carries no index, whatever is on disk.
        EXPECT_FALSE(t.hasIndex());
        ASSERT_TRUE(t.deleteIndexFile().ok());
        // Rebuilding writes a new index file holding only this tag, and the test then expects bit
        // 0x01 of the table flags set.
        ASSERT_TRUE(t.addIndexTag("NAME", "UPPER(NAME)", false).ok());
        EXPECT_EQ(t.tableFlags() & 0x01, 0x01);
        // Drops the exclusive cursor so the table can be opened again.
        c->reset();
        auto again = openCursor(path);
        ASSERT_TRUE(again);
        // Only the rebuilt tag is left; the damaged file's tags are gone.
        EXPECT_EQ(again->indexNames(), Codes{"NAME"});
        EXPECT_TRUE(again->table().checkIndex().ok());
    }
}

TEST(IndexOpen, TheIndexIsFoundInAnyLetterCaseAndEvenWhenTheHeaderDoesNotClaimIt) {
    TempDir dir;
    std::string path = createPatients(dir);
    // The index file now differs from the table's name in letter case in both stem and extension.
    std::filesystem::rename(dir.path("PATIENTS.cdx"), dir.path("patients.CDX"));
    {
        auto c = openCursor(path);
        ASSERT_TRUE(c);
        // All six tags of the patients table are still found.
        EXPECT_EQ(c->indexNames().size(), 6u);
        ASSERT_TRUE(c->setIndex("CODE").ok());
        // P02 is the first row in CODE order, as the seek tests' walk of that tag also gives.
        EXPECT_EQ(c->asString("CODE"), "P02");
    }
    // Without header byte 28 the same-named file is still the table's index, as other xBase
    // programs take it; the next exclusive opening writes the byte.
    ASSERT_TRUE(writeTableFlags(path, 0).ok());
    {
        auto c = openCursor(path);
        ASSERT_TRUE(c);
        // The index is taken even though the flag byte was cleared.
        EXPECT_TRUE(c->table().hasIndex());
        ASSERT_TRUE(c->setIndex("CODE").ok());
        EXPECT_EQ(c->asString("CODE"), "P02");
        EXPECT_EQ(c->table().tableFlags() & 0x01, 0) << "a shared opening writes nothing";
    }
    {
        // Only an exclusive opening writes the flag back.
        auto c = openCursor(path, AccessMode::Exclusive);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->table().tableFlags() & 0x01, 0x01);
    }
    // A file there that is no index at all stays a stray file.
    ASSERT_TRUE(writeTableFlags(path, 0).ok());
    // A file under the index's name that does not read as an index is passed over rather than
    // failing the opening.
    writeFile(dir.path("patients.CDX"), "not an index");
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->table().hasIndex());
}

TEST(IndexOpen, IndexesOfVisualFoxProTablesOpenAndHoldTheirRows) {
    // Skips when the fixture files are not present.
    SKIP_WITHOUT_XBASE_FIXTURES();
    for (const char* name : {"calls", "contacts", "types", "setup"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::filesystem::path source =
            std::filesystem::path(TOLVENIX_FIXTURES_DIR) / "xbase/foxprodb";
        // Copies every file whose stem is the table's name, such as the table and its index, into
        // the temporary directory.
        for (auto& entry : std::filesystem::directory_iterator(source)) {
            if (entry.path().stem() != name) continue;
            auto target = std::filesystem::path(dir.dir()) / entry.path().filename();
            std::filesystem::copy_file(entry.path(), target);
            // copy_file keeps the source's permissions; owner write is added so the copies can be
            // written.
            std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
        auto c = openCursor(dir.path(std::string(name) + ".dbf"));
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->indexNames().empty());
        Status checked = c->table().checkIndex();
        EXPECT_TRUE(checked.ok()) << checked.message();
        for (const std::string& tag : c->indexNames()) {
            ASSERT_TRUE(c->setIndex(tag).ok()) << tag;
            // Each tag must walk to at least one row, read by the first field's name.
            EXPECT_FALSE(walk(*c, c->fieldDef(0).name.c_str()).empty());
        }
    }
}

}  // namespace
}  // namespace tolvenix::db::testing
