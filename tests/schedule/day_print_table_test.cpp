/*
 * Tests DayPrintTable, which writes the book's day grid into a table beside the data files. There
 * is one row per grid row, with display text for time, status, procedure, length and notes. The
 * file is named SCHEDnn, and a name whose table is still open is passed over.
 */
#include "book_fixture.h"
#include "schedule/day_print_table.h"

#include <QFileInfo>

namespace tolvenix::test {
namespace {

using DayPrintTableTest = BookTest;

TEST_F(DayPrintTableTest, OneRowPerGridRowAndNamesInUseArePassedOver) {
    ASSERT_TRUE(addRow(m_files[TableNo::Code], {{"CODE", "D1110"}, {"DESC", "Prophylaxis"}}).ok());
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1330"}, {"LENGTH", "45"}, {"DESC", "Smith"},
             {"PROCEDURE", "D1110"}, {"STATUS", "7"}, {"NOTES", "Bring card"}});
    // Thirty-minute slots from 1300 to 1400 give three grid rows, and the booking at 1330 takes
    // the 1330 row instead of adding a fourth.
    m_book.settings = {30, 1300, 1400};
    read();
    const QString dir = QFileInfo(QString::fromStdString(path(TableNo::Appt))).absolutePath();

    DayPrintTable first;
    ASSERT_TRUE(first.write(dir, m_book).ok());
    EXPECT_TRUE(first.path().endsWith("SCHED00.dbf"));
    db::Cursor& out = *first.cursor();
    EXPECT_EQ(rowCount(out), 3);  // 1:00, 1:30, 2:00 pm
    ASSERT_TRUE(moveTo(out, "DESC", "Smith"));
    EXPECT_EQ(out.asString("TIME_STR"), "1:30 pm");
    // Status 7 prints as its name. The procedure prints as the code and the Code table's
    // description, joined by ", ".
    EXPECT_EQ(out.asString("STATUS"), "Confirmed");
    EXPECT_EQ(out.asString("PROCEDURE"), "D1110, Prophylaxis");
    // A LENGTH of 45 minutes prints as hours and minutes, 0:45.
    EXPECT_EQ(out.asString("LENGTH"), "0:45");
    EXPECT_EQ(*out.memoText("NOTES"), "Bring card");

    // While the first printout's table is open, the next takes another name; once it is
    // released its name is free again.
    DayPrintTable second;
    ASSERT_TRUE(second.write(dir, m_book).ok());
    EXPECT_TRUE(second.path().endsWith("SCHED01.dbf"));
    // Releasing the first frees SCHED00 for the third printout, while the second still holds
    // SCHED01.
    first.release();
    DayPrintTable third;
    ASSERT_TRUE(third.write(dir, m_book).ok());
    EXPECT_TRUE(third.path().endsWith("SCHED00.dbf"));
}

TEST_F(DayPrintTableTest, TheHourAfterMidnightPrintsAsTwelve) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "45"}, {"LENGTH", "15"}, {"DESC", "Late"}});
    // Fifteen-minute slots from 0:30 to 1:00 put the 0:45 booking on a grid row of its own.
    m_book.settings = {15, 30, 100};
    read();
    DayPrintTable table;
    ASSERT_TRUE(table.write(QFileInfo(QString::fromStdString(path(TableNo::Appt))).absolutePath(), m_book).ok());
    ASSERT_TRUE(moveTo(*table.cursor(), "DESC", "Late"));
    EXPECT_EQ(table.cursor()->asString("TIME_STR"), "12:45 am");
}

}  // namespace
}  // namespace tolvenix::test
