// The memory a maintenance run's index builds keep for one another goes back when the run ends.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "core/maintenance/maintenance_progress.h"
#include "tolvenix/db/bulk_memory.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

// A table whose tag build sorts in arrays large enough to be kept.
void buildLargeTag(const std::string& path) {
    auto fields = db::parseFieldList("CODE,Char,20;");
    ASSERT_TRUE(fields.ok());
    ASSERT_TRUE(db::createTable(path, *fields).ok());
    auto opened = db::Cursor::open(path, db::AccessMode::Exclusive);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    db::Cursor& c = **opened;
    ASSERT_TRUE(c.table().beginBulkAppend().ok());
    for (int i = 0; i < 70'000; ++i) {
        ASSERT_TRUE(c.append().ok());
        ASSERT_TRUE(c.setString(0, "C" + std::to_string(i * 7919 % 70'000)).ok());
        ASSERT_TRUE(c.post().ok());
    }
    ASSERT_TRUE(c.table().endBulkAppend().ok());
    const db::Status s = c.table().addIndexTag("CODE", "CODE", false);
    ASSERT_TRUE(s.ok()) << s.message();
}

TEST(MaintenanceMemory, KeptForTheRunAndGivenBackWhenItEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        MaintenanceRunGuard run;
        ASSERT_TRUE(run.active());
        buildLargeTag(dir.filePath("ROWS.dbf").toStdString());
        EXPECT_GT(db::keptBulkMemoryBytes(), 0u) << "the run keeps nothing for its next build";
        {
            MaintenanceRunGuard refused;  // a second run while one is under way
            EXPECT_FALSE(refused.active());
        }
        EXPECT_GT(db::keptBulkMemoryBytes(), 0u) << "a refused run gave the first one's back";
    }
    EXPECT_EQ(db::keptBulkMemoryBytes(), 0u) << "the run's memory was kept after it ended";
}

}  // namespace
}  // namespace tolvenix::test
