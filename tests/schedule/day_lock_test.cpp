/*
 * Tests the hold on one doctor's day in the ScheduleLock table, shared between this book and
 * LockWorkstation child processes. A day held elsewhere still reads but refuses changes. A killed
 * holder frees the day. A holder keeps the day until it reads another date or calls ReleaseDay.
 * Five processes taking a new day at once end with one holder and one lock row. The other side
 * answers 'k' when it holds the day and 'l' when the day is held elsewhere.
 */
#include "book_fixture.h"

namespace tolvenix::test {
namespace {

using DayLockTest = BookTest;

// The other process holds 5 Jan first, so read() cannot take the day and the book opens read-only.
TEST_F(DayLockTest, AHeldDayIsReadOnlyOnTheOtherWorkstation) {
    LockWorkstation other(path(TableNo::ScheduleLock));
    ASSERT_EQ(other.hold(), 'k');
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Smith"}});
    read();
    EXPECT_FALSE(m_book.dayHeld());
    EXPECT_EQ(m_book.readOnlyText(), kDayReadOnlyText);
    EXPECT_EQ(m_book.rows()[rowAt(900)].desc, "Smith");  // still shown

    // Typed text is not written, and the changing actions refuse with their texts.
    m_book.setDescription(rowAt(830), QStringLiteral("Typed"));
    // WriteAppts still reports success, but the text typed at 8:30 is dropped, leaving only the
    // one added row.
    EXPECT_TRUE(m_book.WriteAppts().ok());
    EXPECT_EQ(rowCount(appt()), 1);
    EXPECT_EQ(m_book.InsertRow(0), -1);
    EXPECT_EQ(m_messages.lastText(), kApptDayInUseMessage);
    // Status changes are refused with a different message text than inserting, pasting or cutting.
    EXPECT_EQ(m_book.ChooseStatus(rowAt(900), StatusSignedIn), ApptBook::StatusResult::Refused);
    EXPECT_EQ(m_messages.lastText(), kScheduleDayInUseMessage);
    EXPECT_EQ(m_book.Paste(0), -1);
    EXPECT_FALSE(m_book.Cut(rowAt(900)));
    EXPECT_EQ(m_messages.lastText(), kApptDayInUseMessage);

    // Once the other workstation moves on, the next read takes the day.
    ASSERT_EQ(other.release(), 'k');
    read();
    EXPECT_TRUE(m_book.dayHeld());
    EXPECT_TRUE(m_book.readOnlyText().isEmpty());
}

TEST_F(DayLockTest, AKilledHolderReleasesTheDay) {
    LockWorkstation other(path(TableNo::ScheduleLock));
    ASSERT_EQ(other.hold(), 'k');
    read();
    EXPECT_FALSE(m_book.dayHeld());
    // kill() sends SIGKILL and reaps the child, so its hold goes with its process without any
    // release.
    other.kill();
    read();
    EXPECT_TRUE(m_book.dayHeld());
}

TEST_F(DayLockTest, HolderKeepsTheDayUntilItMovesOnOrCloses) {
    read();
    ASSERT_TRUE(m_book.dayHeld());
    {
        // Another cursor of this program opened and closed on the file keeps the hold.
        auto second = db::Cursor::open(path(TableNo::ScheduleLock), db::AccessMode::Shared);
        ASSERT_TRUE(second.ok());
    }
    LockWorkstation other(path(TableNo::ScheduleLock));
    EXPECT_EQ(other.hold(), 'l');
    read();  // reading the same day again keeps it
    EXPECT_EQ(other.hold(), 'l');
    // Reading 6 Jan lets go of 5 Jan, so the other can hold it; it releases again so this book can
    // take the day back.
    m_book.date = 20260106;
    read();
    EXPECT_EQ(other.hold(), 'k');
    EXPECT_EQ(other.release(), 'k');
    m_book.date = kBookDate;
    read();
    // ReleaseDay gives up the hold without a change of date.
    m_book.ReleaseDay();
    EXPECT_EQ(other.hold(), 'k');
}

TEST_F(DayLockTest, SeveralWorkstationsOpeningANewDayAtOnceMeetOnOneRow) {
    std::vector<std::unique_ptr<LockWorkstation>> others;
    for (int i = 0; i < 5; ++i)
        others.push_back(std::make_unique<LockWorkstation>(path(TableNo::ScheduleLock)));
    // start() sends the hold command to all five without waiting, so their attempts overlap before
    // any answer is read.
    for (auto& w : others) w->start();
    int holders = 0;
    for (auto& w : others) {
        const char a = w->answer();
        EXPECT_TRUE(a == 'k' || a == 'l') << a;
        holders += a == 'k';
    }
    EXPECT_EQ(holders, 1);
    // The racing first takers leave one lock row for the day, not one row each.
    EXPECT_EQ(lockRows(), 1);
    read();
    // Reading afterwards is refused and adds no second row.
    EXPECT_FALSE(m_book.dayHeld());
    EXPECT_EQ(lockRows(), 1);
}

}  // namespace
}  // namespace tolvenix::test
