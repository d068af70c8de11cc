/*
 * Drives the two book searches over appointments added through the book fixture. RunTextSearch
 * walks the book day by day between two YYYYMMDD dates, calls back for each matching row, and
 * leaves the book on the day it reached. RunFreeSearch offers free times inside a time window on
 * ticked weekdays. It books the accepted time and reports the new record number.
 */
#include "schedule/book_fixture.h"
#include "schedule/search/book_search.h"

namespace tolvenix::test {
namespace {

using BookSearchTest = BookTest;

TEST_F(BookSearchTest, TextSearchShowsEveryHitInOrderAndStops) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "930"}, {"DESC", "Crown - Smithers"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "830"}, {"DESC", "Exam - SMITH"}});
    addAppt({{"DATE", "1/7/2026"}, {"TIME", "900"}, {"DESC", "Other"}});
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "800"}, {"DESC", "Weekly smith call"}, {"REPEAT", "2"},
             {"FREQUENCY", "1"}, {"DAY_OF_WK", "0010000"}});
    // Series are loaded before searching. The weekly one ticks position 2 of DAY_OF_WK and is
    // found on Tuesdays Jan 6 and Jan 13.
    ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
    QStringList hits;
    // Reads m_book.date at call time, so each hit records the day the search had moved the book
    // to.
    auto collect = [&](int row) {
        hits.append(QString::number(m_book.date) + " " + m_book.rows()[row].desc);
        return SearchHitAnswer::Continue;
    };
    // "mit" matches in any case. Hits come in date order and, within Jan 5, in time order: the 830
    // exam before the 930 crown. Answering Continue every time ends as NotFound, with the book
    // left on the To date.
    TextSearchOutcome out = RunTextSearch(m_book, "mit", 20260105, 20260113, collect, {});
    EXPECT_EQ(out.kind, TextSearchOutcome::NotFound);
    EXPECT_EQ(hits, (QStringList{"20260105 Exam - SMITH", "20260105 Crown - Smithers",
                                 "20260106 Weekly smith call", "20260113 Weekly smith call"}));
    EXPECT_EQ(m_book.date, 20260113);

    // GoTo stops at the first hit and hands back its date and row.
    out = RunTextSearch(m_book, "crown", 20260101, 20260131,
                        [](int) { return SearchHitAnswer::GoTo; }, {});
    EXPECT_EQ(out.kind, TextSearchOutcome::GoTo);
    EXPECT_EQ(out.date, 20260105);
    EXPECT_EQ(m_book.rows()[out.row].desc, "Crown - Smithers");

    hits.clear();
    out = RunTextSearch(m_book, "smith", 20260110, 20260105, collect, {});  // To before From
    EXPECT_EQ(out.kind, TextSearchOutcome::NotFound);
    EXPECT_TRUE(hits.isEmpty());
    // A stop check that answers true ends the search as Stopped.
    out = RunTextSearch(m_book, "smith", 20260101, 20260131, collect, [] { return true; });
    EXPECT_EQ(out.kind, TextSearchOutcome::Stopped);
}

// Monday Jan 5 to Friday Jan 9, window 8:00 to 10:00, with the first and last weekday entries
// unticked.
FreeSearchRequest request(int length) {
    FreeSearchRequest r;
    r.from = 20260105;
    r.to = 20260109;
    r.windowStart = 800;
    r.windowEnd = 1000;
    r.length = length;
    r.weekdays = {false, true, true, true, true, true, false};
    r.description = QStringLiteral("New patient");
    return r;
}

// The busy row holds 8:00 to 9:00, and the cancelled one at 9:30 does not block, so Monday offers
// 9:00 and then 9:30. NextDay jumps to Tuesday's 8:00, where Book posts the request's description
// and length with patient P1 and that patient's client C1.
TEST_F(BookSearchTest, FreeSearchOffersSkipsAndBooks) {
    // DR1's days run 8:00 to 10:00 every 30 minutes.
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "800"}, {"DESC", "Busy"}, {"LENGTH", "60"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "930"}, {"DESC", "Cancelled"}, {"STATUS", "5"}});
    ASSERT_TRUE(addRow(m_files[TableNo::Patient], {{"CODE", "P1"}, {"CLIENT", "C1"},
                                                   {"CLIENTTYPE", "R"}}).ok());
    ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
    m_book.statusFilter = StatusCancelled;  // the day view's filter is not the search's
    QStringList offers;
    FreeSearchRequest r = request(30);
    r.patient = QStringLiteral("P1");
    // Taken one per offer, in this order, by takeFirst.
    auto answers = QList<FreeAnswer>{FreeAnswer::NextTime, FreeAnswer::NextDay, FreeAnswer::Book};
    FreeSearchOutcome out = RunFreeSearch(m_book, r, [&](int date, int time) {
        offers.append(QStringLiteral("%1 %2").arg(date).arg(time));
        return answers.takeFirst();
    });
    EXPECT_EQ(offers, (QStringList{"20260105 900", "20260105 930", "20260106 800"}));
    ASSERT_EQ(out.kind, FreeSearchOutcome::Booked);
    ASSERT_TRUE(appt().goTo(out.recno).ok());
    EXPECT_EQ(appt().asString("DESC"), "New patient");
    EXPECT_EQ(appt().asNumber("TIME"), 800);
    EXPECT_EQ(appt().asNumber("LENGTH"), 30);
    EXPECT_EQ(appt().asString("PATIENT"), "P1");
    EXPECT_EQ(appt().asString("CLIENT"), "C1");
    EXPECT_EQ(YmdOfJulian(appt().asDate("DATE")), 20260106);

    // Cancel at the first offer ends the search as Cancelled.
    out = RunFreeSearch(m_book, request(30), [](int, int) { return FreeAnswer::Cancel; });
    EXPECT_EQ(out.kind, FreeSearchOutcome::Cancelled);
}

// Monday is held by another workstation, so the first Book is refused with the day-in-use message.
// The scan carries on to Tuesday, where the same answer books. One appointment is written in all.
TEST_F(BookSearchTest, FreeSearchBookingRespectsTheDayLock) {
    ASSERT_TRUE(m_book.LoadRepeatAppts().ok());
    LockWorkstation other(path(TableNo::ScheduleLock));
    ASSERT_EQ(other.hold(), 'k');  // Monday, January 5
    QStringList offers;
    FreeSearchOutcome out = RunFreeSearch(m_book, request(0), [&](int date, int time) {
        offers.append(QStringLiteral("%1 %2").arg(date).arg(time));
        return FreeAnswer::Book;
    });
    EXPECT_EQ(m_messages.lastText(), kScheduleDayInUseMessage);
    ASSERT_EQ(out.kind, FreeSearchOutcome::Booked);
    // Refused on Monday, so the scan went on with Tuesday.
    EXPECT_EQ(offers, (QStringList{"20260105 800", "20260106 800"}));
    EXPECT_EQ(rowCount(appt()), 1);
    ASSERT_TRUE(appt().goTo(out.recno).ok());
    EXPECT_EQ(YmdOfJulian(appt().asDate("DATE")), 20260106);
}

}  // namespace
}  // namespace tolvenix::test
