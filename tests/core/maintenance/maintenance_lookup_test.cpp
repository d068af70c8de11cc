// The look-ups of the runs and windows over a damaged index page: the search's failure reaches
// the caller, never a "not found" that would let it make the row again under the same key.
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "core/data/cursor_seek.h"
#include "db/cdx/cdx_file.h"
#include "db/cdx/cdx_pager.h"
#include "db/cdx/cdx_tree.h"
#include "db/db_test_util.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

using db::testing::openCursor;

constexpr int kRows = 400;

class MaintenanceLookup : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("data11.dbf");
        auto fields = db::parseFieldList("INVOICE,Numeric,10,0;CODE,Char,10;NAME,Char,20;");
        ASSERT_TRUE(fields.ok());
        ASSERT_TRUE(db::createTable(m_path, *fields).ok());
        auto c = openCursor(m_path, db::AccessMode::Exclusive);
        ASSERT_TRUE(c);
        for (int n = 1; n <= kRows; ++n) {
            ASSERT_TRUE(c->append().ok());
            ASSERT_TRUE(c->setNumber("INVOICE", n * 10).ok());
            ASSERT_TRUE(c->setString("CODE", "C" + std::to_string(n * 7919 % 1000)).ok());
            ASSERT_TRUE(c->setString("NAME", "Name " + std::to_string(n)).ok());
            ASSERT_TRUE(c->post().ok());
        }
        ASSERT_TRUE(c->table().addIndexTag("INVOICE", "INVOICE", false).ok());
        ASSERT_TRUE(c->table().addIndexTag("CODE", "CODE", false).ok());
    }

    // Overwrites the last leaf page of `tag` (the highest keys) with random bytes.
    void damageLastLeaf(const char* tag) {
        const std::string cdxPath = m_path.substr(0, m_path.size() - 4) + ".cdx";
        uint32_t page = 0;
        {
            auto cdx = db::cdx::CdxFile::open(db::FileSystem::posix(), cdxPath, true);
            ASSERT_TRUE(cdx.ok());
            const db::cdx::CdxTagInfo info = *(*cdx)->tag(tag);
            auto file = db::FileSystem::posix().open(cdxPath, db::OpenMode::ReadOnly);
            ASSERT_TRUE(file.ok());
            db::cdx::CdxPager pager(std::move(*file), cdxPath, 16);
            ASSERT_TRUE(pager.refreshSize().ok());
            db::cdx::CdxTree tree(pager, info.headerOffset, {info.keyLength, 0x20});
            db::cdx::Node leaf;
            ASSERT_TRUE(tree.edge(true, &leaf).ok());
            ASSERT_FALSE(leaf.recnos.empty());
            page = leaf.offset;
        }
        QFile f(QString::fromStdString(cdxPath));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        std::mt19937 rng(54);
        QByteArray garbage(512, '\0');
        for (char& c : garbage) c = char(rng());
        ASSERT_TRUE(f.seek(page));
        ASSERT_EQ(f.write(garbage), garbage.size());
    }

    db::testing::TempDir m_dir;
    std::string m_path;
};

TEST_F(MaintenanceLookup, FoundMissingAndRowByRowWithoutTheTag) {
    auto c = openCursor(m_path);
    ASSERT_TRUE(c);
    auto bill = SeekKey(*c, "INVOICE", db::IndexKey::number(30));
    ASSERT_TRUE(bill.ok());
    EXPECT_TRUE(*bill);
    EXPECT_EQ(c->asNumber("INVOICE"), 30);
    auto none = SeekKey(*c, "INVOICE", db::IndexKey::number(35));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);
    // NAME has no tag: the rows are read one by one.
    auto named = SeekKey(*c, "NAME", TextKey(QStringLiteral("Name 4")));
    ASSERT_TRUE(named.ok());
    EXPECT_TRUE(*named);
    EXPECT_EQ(c->asNumber("INVOICE"), 40);
    auto unnamed = SeekKey(*c, "NAME", TextKey(QStringLiteral("Name 999")));
    ASSERT_TRUE(unnamed.ok());
    EXPECT_FALSE(*unnamed);
}

// The highest bill number, and one above it (where the next bill would be made), both lie in
// the damaged leaf: neither may read as a bill that is not there.
TEST_F(MaintenanceLookup, ADamagedPageIsTheSearchsFailureNotAMissingRow) {
    damageLastLeaf("INVOICE");
    auto c = openCursor(m_path);
    ASSERT_TRUE(c);
    for (double number : {kRows * 10.0, kRows * 10.0 + 10}) {
        auto bill = SeekKey(*c, "INVOICE", db::IndexKey::number(number));
        EXPECT_FALSE(bill.ok()) << number;
    }
}

}  // namespace
}  // namespace tolvenix::test
