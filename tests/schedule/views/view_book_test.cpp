#include "core/memo_blocks.h"
#include "schedule/book_fixture.h"
#include "schedule/views/view_book.h"
#include "view_fixture.h"

namespace tolvenix::test {
namespace {

class ViewBookTest : public ViewTest {
protected:
    ViewBookTest() : m_view(m_files.files) {
        m_view.options.settings = {30, 800, 1000};
        for (int date : WeekDates(kBookDate)) m_view.columns.append({QStringLiteral("DR1"), date});
    }
    void read() {
        ASSERT_TRUE(m_view.LoadRepeatAppts().ok());
        ASSERT_TRUE(m_view.ReadAppts().ok());
    }
    // The row of the description in the column, -1 when not shown.
    int rowOf(int column, const QString& desc) const {
        for (int r = 0; r < m_view.grid().rowCount(); ++r)
            if (m_view.grid().cell(column, r).desc == desc) return r;
        return -1;
    }
    ApptViewBook m_view;
};

constexpr int kMonday = 1;  // column of kBookDate

TEST_F(ViewBookTest, WeekShowsEveryDayOfTheEmployee) {
    EXPECT_EQ(WeekDates(20260107), (QList<int>{20260104, 20260105, 20260106, 20260107, 20260108,
                                               20260109, 20260110}));
    EXPECT_EQ(WeekDates(20260104).first(), 20260104);
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}, {"STATUS", "5"}});
    addAppt({{"DATE", "1/7/2026"}, {"TIME", "0"}, {"DESC", "Call lab"}});
    addAppt({{"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"}, {"TIME", "930"}, {"DESC", "Other"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "830"}, {"DESC", "Huddle"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}, {"END_DATE", "1/5/2026"}});
    read();
    EXPECT_EQ(rowOf(kMonday, "Smith"), rowOf(kMonday, "Huddle") + 1);
    EXPECT_EQ(m_view.grid().cell(kMonday, rowOf(kMonday, "Smith")).status, StatusCancelled);
    EXPECT_EQ(rowOf(3, "* Call lab *"), 0);
    EXPECT_EQ(rowOf(kMonday, "Other"), -1);
    // A daily series that ends on its start date shows on that day only.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(rowOf(d, "Huddle") >= 0, d == kMonday) << d;
}

TEST_F(ViewBookTest, StatusChangeTakesTheDayLock) {
    const uint32_t smith =
        addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    read();
    const int row = rowOf(kMonday, "Smith");
    {
        LockWorkstation other(path(TableNo::ScheduleLock));
        ASSERT_EQ(other.hold(), 'k');
        EXPECT_EQ(m_view.SetStatus(kMonday, row, StatusSignedIn),
                  ApptViewBook::StatusResult::Refused);
        EXPECT_EQ(m_messages.lastText(), kScheduleDayInUseMessage);
        ASSERT_TRUE(appt().goTo(smith).ok());
        EXPECT_EQ(appt().asNumber("STATUS"), 0);
        // Another day of the week is free.
        addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Jones"}});
        read();
        EXPECT_EQ(m_view.SetStatus(2, rowOf(2, "Jones"), StatusConfirmed),
                  ApptViewBook::StatusResult::Done);
        // The change let go of its day.
        ASSERT_EQ(other.release(), 'k');
    }
    EXPECT_EQ(m_view.SetStatus(kMonday, row, StatusSignedIn), ApptViewBook::StatusResult::Done);
    ASSERT_TRUE(appt().goTo(smith).ok());
    EXPECT_EQ(appt().asNumber("STATUS"), StatusSignedIn);
    LockWorkstation after(path(TableNo::ScheduleLock));
    EXPECT_EQ(after.hold(), 'k');
}

TEST_F(ViewBookTest, PasteWritesOneSingleAppointmentWithThePatientsClient) {
    ASSERT_TRUE(addRow(m_files[TableNo::Patient],
                       {{"CODE", "P1"}, {"CLIENT", "C9"}, {"CLIENTTYPE", "R"}})
                    .ok());
    // An occurrence copied by the day view: a repeat kind without its rule.
    m_view.clipboard.valid = true;
    m_view.clipboard.record.desc = QStringLiteral("Copied");
    m_view.clipboard.record.patient = QStringLiteral("P1");
    m_view.clipboard.record.repeat = RepeatWeekly;
    m_view.clipboard.record.length = 30;
    m_view.clipboard.notes = QStringLiteral("Bring x-rays");
    read();
    const int row = 2;  // 9:00
    ASSERT_TRUE(m_view.Paste(3, row));
    EXPECT_FALSE(m_view.clipboard.valid);
    EXPECT_FALSE(m_view.Paste(4, row));  // one copy is pasted once
    ASSERT_TRUE(moveTo(appt(), "DESC", "Copied"));
    EXPECT_EQ(rowCount(appt()), 1);
    EXPECT_EQ(appt().asNumber("REPEAT"), 0);
    EXPECT_EQ(appt().asNumber("TIME"), 900);
    EXPECT_EQ(YmdOfJulian(appt().asDate("DATE")), 20260107);
    EXPECT_EQ(appt().asString("CLIENT"), "C9");
    EXPECT_EQ(appt().asString("CLIENTTYPE"), "R");
    EXPECT_EQ(*appt().memoText("NOTES"), "Bring x-rays");
    EXPECT_EQ(rowOf(3, "Copied"), row);

    // A whole series copied in a view starts a new series on the column's date.
    m_view.Copy(3, row);
    EXPECT_TRUE(m_view.clipboard.valid);
    m_view.clipboard.record.desc = QStringLiteral("Series");
    m_view.clipboard.record.repeat = RepeatDaily;
    m_view.clipboard.record.frequency = 1;
    ASSERT_TRUE(m_view.Paste(5, 1));
    EXPECT_GE(rowOf(5, "Series"), 0);
    EXPECT_GE(rowOf(6, "Series"), 0);
    EXPECT_EQ(rowOf(4, "Series"), -1);
}

TEST_F(ViewBookTest, DeletingOneOccurrenceKeepsTheOthers) {
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "900"}, {"DESC", "Daily"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"}});
    read();
    m_messages.answer(MessageAnswer::Yes);
    m_messages.answer(MessageAnswer::Cancel);
    EXPECT_FALSE(m_view.Delete(kMonday, rowOf(kMonday, "Daily"), true));
    LockWorkstation other(path(TableNo::ScheduleLock));
    EXPECT_EQ(other.hold(), 'k');  // cancelling let go of the day
    EXPECT_EQ(other.release(), 'k');

    m_messages.answer(MessageAnswer::Yes);
    m_messages.answer(MessageAnswer::No);
    ASSERT_TRUE(m_view.Delete(kMonday, rowOf(kMonday, "Daily"), true));
    EXPECT_EQ(rowOf(kMonday, "Daily"), -1);
    EXPECT_GE(rowOf(2, "Daily"), 0);
    ASSERT_TRUE(appt().goTo(series).ok());
    EXPECT_EQ(*appt().memoText("EXCEPTIONS"), "20260105");
}

// The series' exception list became unreadable after the week was read: taking one day out
// writes no list built from the failed read (the memo file is left as it is) and says why.
TEST_F(ViewBookTest, TakingADayOutOfAnUnreadableListWritesNothing) {
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "900"}, {"DESC", "Daily"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}, {"EXCEPTIONS", "20251231"}});
    read();
    const int row = rowOf(kMonday, "Daily");
    ASSERT_GE(row, 0);
    m_files.files.closeAll();
    const QByteArray damaged = BreakMemoHolding(path(TableNo::Appt), "20251231");
    m_files.open();

    m_messages.answer(MessageAnswer::Yes);  // delete the appointment?
    m_messages.answer(MessageAnswer::No);   // only this one
    EXPECT_FALSE(m_view.Delete(kMonday, row, true));
    ASSERT_EQ(m_messages.shown().size(), 3);
    EXPECT_TRUE(m_messages.lastText().contains("damaged")) << m_messages.lastText().toStdString();
    EXPECT_EQ(MemoFileBytes(path(TableNo::Appt)), damaged);
}

}  // namespace
}  // namespace tolvenix::test
