// The memory a bulk index build keeps for the next one: only while a hold lives, all of it given
// back when the last hold ends.
#include <gtest/gtest.h>

#include <string>

#include "db_test_util.h"
#include "tolvenix/db/bulk_memory.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::db::testing {
namespace {

// Enough rows that a tag's key array is one of the large ones a build keeps.
constexpr int kRows = 70'000;

class BulkMemory : public ::testing::Test {
protected:
    void SetUp() override {
        auto fields = parseFieldList("CODE,Char,20;");
        ASSERT_TRUE(fields.ok());
        ASSERT_TRUE(createTable(m_path, *fields).ok());
        m_table = openCursor(m_path, AccessMode::Exclusive);
        ASSERT_TRUE(m_table);
        ASSERT_TRUE(m_table->table().beginBulkAppend().ok());
        for (int i = 0; i < kRows; ++i) {
            ASSERT_TRUE(m_table->append().ok());
            ASSERT_TRUE(m_table->setString(0, "C" + std::to_string(i * 7919 % kRows)).ok());
            ASSERT_TRUE(m_table->post().ok());
        }
        ASSERT_TRUE(m_table->table().endBulkAppend().ok());
        ASSERT_TRUE(m_table->table().addIndexTag("CODE", "CODE", false).ok());
    }
    void reindex() {
        const Status s = m_table->table().reindex();
        ASSERT_TRUE(s.ok()) << s.message();
    }

    TempDir m_dir;
    std::string m_path = m_dir.path("ROWS.dbf");
    std::unique_ptr<Cursor> m_table;
};

TEST_F(BulkMemory, KeptOnlyWhileHeldAndGivenBackWithTheLastHold) {
    reindex();
    EXPECT_EQ(keptBulkMemoryBytes(), 0u) << "kept with no hold";
    {
        BulkMemoryHold run;
        reindex();
        const size_t kept = keptBulkMemoryBytes();
        EXPECT_GT(kept, 0u) << "nothing kept for the next build";
        reindex();  // takes what the last build kept, and gives it back
        EXPECT_EQ(keptBulkMemoryBytes(), kept);
        {
            BulkMemoryHold inner;
        }
        EXPECT_EQ(keptBulkMemoryBytes(), kept) << "given back while a hold still lives";
    }
    EXPECT_EQ(keptBulkMemoryBytes(), 0u) << "kept after the last hold";
}

}  // namespace
}  // namespace tolvenix::db::testing
