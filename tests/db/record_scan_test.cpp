// The sequential scan reads what the header counted when it began, while another program appends.
#include <vector>

#include "db_test_util.h"
#include "two_programs.h"
#include "tolvenix/db/record_scan.h"
#include "tolvenix/db/table_files.h"

using namespace tolvenix::db;
using namespace tolvenix::db::testing;

namespace {

TEST(RecordScan, ReadsTheRowsCountedWhenItBeganWhileAnotherProgramAppends) {
    TempDir dir;
    const std::string path = dir.path("wide.dbf");
    // Rows of about 1 KB, so the 600 of them take several of the scan's reads.
    ASSERT_TRUE(createTable(path, *parseFieldList("CODE,Char,10;A,Char,254;B,Char,254;C,Char,254;D,Char,254;")));
    constexpr uint32_t kRows = 600;
    {
        auto c = openCursor(path);
        for (uint32_t i = 1; i <= kRows; ++i) {
            ASSERT_TRUE(c->append());
            ASSERT_TRUE(c->setString("CODE", "R" + std::to_string(i)));
            ASSERT_TRUE(c->post());
        }
        ASSERT_TRUE(c->goTo(2));
        ASSERT_TRUE(c->deleteRecord());
    }
    Channel ch;
    pid_t pid = spawn([&] {
        auto c = Cursor::open(path, AccessMode::Shared);
        if (!c.ok()) return 1;
        ch.tellParent('R');
        if (ch.fromParent() != 'G') return 2;
        for (int i = 0; i < 5; ++i) {
            if (!(*c)->append() || !(*c)->setString("CODE", "NEW") || !(*c)->post()) return 3;
        }
        ch.tellParent('D');
        return 0;
    });
    ASSERT_EQ(ch.fromChild(), 'R');
    auto opened = Table::open(path, AccessMode::Shared);
    ASSERT_TRUE(opened.ok());
    Table& table = **opened;
    std::vector<uint32_t> seen;
    const Status scanned = scanRecords(table, [&](const uint8_t* record, uint32_t recno) {
        if (recno == 1) {  // the other program appends while the first piece is being read
            ch.tellChild('G');
            EXPECT_EQ(ch.fromChild(), 'D');
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record) + 1, 10),
                  ("R" + std::to_string(recno)).append(9 - std::to_string(recno).size(), ' '));
        seen.push_back(recno);
    });
    EXPECT_TRUE(scanned) << scanned.message();
    EXPECT_EQ(exitCode(pid), 0);
    ASSERT_EQ(seen.size(), kRows - 1);
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(seen[1], 3u);  // the deleted row is passed over
    EXPECT_EQ(seen.back(), kRows);

    // The next scan sees the new rows.
    seen.clear();
    EXPECT_TRUE(scanRecords(table, [&](const uint8_t*, uint32_t recno) { seen.push_back(recno); }));
    EXPECT_EQ(seen.size(), kRows - 1 + 5);
}

}  // namespace
