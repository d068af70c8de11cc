/*
 * Checks the shared calendar and date-text helpers: leap years and month lengths, the yyyymmdd
 * integer encoding, the week-of-month count, elapsed years, months and days, reading and writing
 * m/d/yyyy text, the day-number fallback, stepping a date text by days, and the date-field change
 * decision. Tests whose answers depend on today first set a TestClock to a fixed date and time, so
 * a missing or two-digit year and an empty mask resolve against that date. Each check streams its
 * input, so a failure names the case that broke.
 */
#include <gtest/gtest.h>

#include "core/qt_printing.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"

using namespace tolvenix;

// Covers the Gregorian century rule both ways: 2000 divides by 400 and is leap, 1900 divides by
// 100 only and is not; a month outside 1 to 12 gives 0 days rather than failing.
TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeap(2024));
    EXPECT_TRUE(IsLeap(2000));
    EXPECT_FALSE(IsLeap(1900));
    EXPECT_FALSE(IsLeap(2023));
    EXPECT_EQ(MonthDays(1900, 2), 28);
    EXPECT_EQ(MonthDays(2000, 2), 29);
    EXPECT_EQ(MonthDays(2024, 4), 30);
    EXPECT_EQ(MonthDays(2024, 12), 31);
    EXPECT_EQ(MonthDays(2024, 0), 0);
    EXPECT_EQ(MonthDays(2024, 13), 0);
}

// Walks each of the 3,652,059 days from 1/1/0001 to 12/31/9999 through encode and decode; ASSERT
// stops at the first failure so one broken rule does not print a line per day.
TEST(Ymd, RoundTripsEveryDateOfTheYears1To9999) {
    for (QDate d(1, 1, 1); d <= QDate(9999, 12, 31); d = d.addDays(1)) {
        const auto back = YmdToDate(DateToYmd(d));
        ASSERT_TRUE(back.ok()) << DateToYmd(d);
        ASSERT_EQ(*back, d);
    }
}

TEST(Ymd, IntegersThatAreNoDateGiveTheEncodeError) {
    // The encoding is year * 10000 + month * 100 + day, so 2024-03-15 becomes 20240315.
    EXPECT_EQ(DateToYmd(QDate(2024, 3, 15)), 20240315);
    EXPECT_EQ(*YmdToDate(99991231), QDate(9999, 12, 31));
    // Each integer is refused with the same message: zero, month 13, April 31, February 29 of a
    // common year, day 0 or 32, a negative value, a five-digit year and month 50.
    for (int ymd :
         {0, 20241301, 20240431, 20230229, 20240100, 20240132, -20240315, 100000101, 20245001}) {
        const auto date = YmdToDate(ymd);
        ASSERT_FALSE(date.ok()) << ymd;
        EXPECT_EQ(QString::fromStdString(date.status().message()), InvalidDateEncodeText);
    }
}

// A date's week is the count of its weekday so far in the month, (day - 1) / 7 + 1: days 1 to 7
// give 1, 8 to 14 give 2, and 29 to 31 give 5.
TEST(WeekOfMonth, CountsTheWeekdayOccurrence) {
    // 2024-09 starts on a Sunday, 2024-02 on a Thursday: the weekday of the 1st plays no part.
    for (int year_month : {202409, 202402, 202306}) {
        // 202409 splits into y = 2024 and m = 9 by integer division and remainder.
        const int y = year_month / 100, m = year_month % 100;
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 1)), 1);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 7)), 1);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 8)), 2);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 21)), 3);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 22)), 4);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 28)), 4);
        EXPECT_EQ(WeekOfMonth(QDate(y, m, 29)), 5);
    }
    EXPECT_EQ(WeekOfMonth(QDate(2024, 1, 31)), 5);
}

// Whole years, then whole months, then the days left over, borrowing the length of the month
// before the end date. For 5/15/1990 to 5/14/2020, 29 years reach 5/15/2019, 11 months reach
// 4/15/2020, and the 15 days left in April plus 14 in May give 29.
TEST(ElapsedYMD, AgesInYearsMonthsAndDays) {
    struct Case {
        QDate from, to;
        int years, months, days;
    } cases[] = {
        {QDate(1990, 5, 15), QDate(2020, 5, 14), 29, 11, 29},
        {QDate(2020, 1, 31), QDate(2020, 3, 1), 0, 1, 1},  // February too short to borrow
        {QDate(2020, 3, 3), QDate(2020, 3, 3), 0, 0, 0},
        {QDate(2000, 2, 29), QDate(2024, 2, 28), 23, 11, 30},
        {QDate(2019, 12, 20), QDate(2020, 1, 5), 0, 0, 16},  // borrows December of 2019
        {QDate(2010, 6, 1), QDate(2024, 8, 15), 14, 2, 14},
        {QDate(2010, 8, 31), QDate(2024, 5, 30), 13, 8, 30},  // April has 30 days: from 4/30
        {QDate(2023, 3, 31), QDate(2023, 5, 1), 0, 1, 1},     // April has no 31st
    };
    for (const Case& c : cases) {
        // The leading false is the skip flag; with it true the result is all zeros, as the next
        // test shows.
        const ElapsedYmd e = ElapsedYMD(false, c.from, c.to);
        EXPECT_EQ(e.years, c.years)
            << c.from.toString(Qt::ISODate) << " " << c.to.toString(Qt::ISODate);
        EXPECT_EQ(e.months, c.months)
            << c.from.toString(Qt::ISODate) << " " << c.to.toString(Qt::ISODate);
        EXPECT_EQ(e.days, c.days) << c.from.toString(Qt::ISODate) << " "
                                  << c.to.toString(Qt::ISODate);
    }
}

// Zeros come back for the skip flag, for a from-date one day after the to-date, and for a null
// from-date, instead of a negative or meaningless span.
TEST(ElapsedYMD, SkipReversedOrMissingDatesGiveZero) {
    const QDate a(2000, 1, 1), b(2020, 6, 15);
    for (const ElapsedYmd& e : {ElapsedYMD(true, a, b), ElapsedYMD(false, b.addDays(1), b),
                                ElapsedYMD(false, QDate(), b)}) {
        EXPECT_EQ(e.years, 0);
        EXPECT_EQ(e.months, 0);
        EXPECT_EQ(e.days, 0);
    }
}

TEST(ShortDate, ReadsTypedAndMaskedTexts) {
    // Today is 7/4/2026, so "3/1" takes 2026 and both "24" and "99" land in the 2000s: 2024 and
    // 2099.
    TestClock clock(QDateTime(QDate(2026, 7, 4), QTime(10, 0)));
    struct Case {
        const char* text;
        QDate date;
    } cases[] = {
        {"3/1/2024", QDate(2024, 3, 1)},
        {" 3/ 1/2024", QDate(2024, 3, 1)},  // as a date edit shows it
        {"3 /1 /2024", QDate(2024, 3, 1)},  // as typed into the mask
        {"03/01/2024", QDate(2024, 3, 1)},
        {"12/31/9999", QDate(9999, 12, 31)},
        {"2/29/2024", QDate(2024, 2, 29)},
        {"3/1/24", QDate(2024, 3, 1)},  // a two-digit year falls in the current century
        {"3/1/99", QDate(2099, 3, 1)},
        {"3/1/0024", QDate(24, 3, 1)},  // four digits are taken as they stand
        {"3/1", QDate(2026, 3, 1)},     // no year: the current one
        {"  3/1/2024  ", QDate(2024, 3, 1)},
    };
    for (const Case& c : cases) {
        const auto date = readShortDate(c.text);
        ASSERT_TRUE(date.ok()) << c.text;
        EXPECT_EQ(*date, c.date) << c.text;
    }
}

// Each refusal message is InvalidDateText with the raw text filled in, so the user sees what they
// typed. Refused: an empty mask or text, a partial mask, impossible days such as 2/29/2023 and
// 4/31/2024, month 0 or 13, a five-digit year, dashes, a trailing letter, a missing day and year
// 0000.
TEST(ShortDate, RejectsTextsThatAreNoDate) {
    for (const char* text :
         {"  /  /    ", "", "3 /  /    ", "2/29/2023", "13/1/2024", "0/1/2024", "4/31/2024",
          "3/1/20245", "3-1-2024", "3/1/2024x", "3//2024", "3/1/0000", "a/b/c"}) {
        const auto date = readShortDate(text);
        ASSERT_FALSE(date.ok()) << text;
        EXPECT_EQ(QString::fromStdString(date.status().message()),
                  InvalidDateText.arg(QString::fromLatin1(text)));
    }
}

// Month and day carry no leading zero or blank, but the year always has four digits, so year 24
// prints as 0024 and reads back as year 24.
TEST(ShortDate, WritesMonthDayAndFourDigitYear) {
    EXPECT_EQ(shortDateText(QDate(2024, 3, 1)), "3/1/2024");
    EXPECT_EQ(shortDateText(QDate(2024, 12, 25)), "12/25/2024");
    EXPECT_EQ(shortDateText(QDate(24, 1, 2)), "1/2/0024");
}

// Unreadable text and the empty mask fall back to the given day number counted from 12/30/1899: 0
// is that date and 45000 is 3/15/2023, which the last check confirms in reverse.
TEST(StrToDateDef, FallsBackToTheDefaultDayNumber) {
    EXPECT_EQ(StrToDateDef("3/1/2024", 0), QDate(2024, 3, 1));
    EXPECT_EQ(StrToDateDef("  /  /    ", 0), QDate(1899, 12, 30));
    EXPECT_EQ(StrToDateDef("junk", 45000), QDate(2023, 3, 15));
    EXPECT_EQ(dayNumberFromDate(QDate(2023, 3, 15)), 45000);
}

TEST(StepDateText, EmptyGivesTodayThenDaysAcrossMonthYearAndLeapDay) {
    // With today at 12/31/2024, the empty mask gives today whichever way it is stepped; any other
    // date moves across month ends, the year end and February 29, and comes back without the
    // mask's blanks.
    TestClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 0)));
    struct Case {
        const char* text;
        int days;
        const char* out;
    } cases[] = {
        {"  /  /    ", 1, "12/31/2024"},   // today, not tomorrow
        {"  /  /    ", -1, "12/31/2024"},  // today, not yesterday
        {"12/31/2024", 1, "1/1/2025"},    {" 1/ 1/2025", -1, "12/31/2024"},
        {" 3/ 1/2024", -1, "2/29/2024"},  {" 2/28/2024", 1, "2/29/2024"},
        {" 2/28/2023", 1, "3/1/2023"},    {" 1/31/2024", 1, "2/1/2024"},
    };
    for (const Case& c : cases) {
        const auto out = stepDateText(c.text, c.days);
        ASSERT_TRUE(out.ok()) << c.text;
        EXPECT_EQ(*out, c.out) << c.text << " " << c.days;
    }
    // A partial mask fails, and so does stepping past 12/31/9999 or before 1/1/0001.
    EXPECT_FALSE(stepDateText("3 /  /    ", 1).ok());
    EXPECT_FALSE(stepDateText("12/31/9999", 1).ok());
    EXPECT_FALSE(stepDateText(" 1/ 1/0001", -1).ok());
}

TEST(SetDateField, ClearsForTheEmptyTextAndAssignsDates) {
    using Action = DateFieldChange::Action;
    // With the flag false the answer is Keep whatever the text, even junk; with it true, the empty
    // mask clears the field, a readable date assigns it, and a partial mask gives an error.
    EXPECT_EQ(SetDateField(false, "3/1/2024")->action, Action::Keep);
    EXPECT_EQ(SetDateField(false, "junk")->action, Action::Keep);  // not even read
    EXPECT_EQ(SetDateField(true, EmptyDateText)->action, Action::Clear);
    const auto assigned = SetDateField(true, " 3/ 1/2024");
    EXPECT_EQ(assigned->action, Action::Assign);
    EXPECT_EQ(assigned->date, QDate(2024, 3, 1));
    EXPECT_FALSE(SetDateField(true, "3 /  /    ").ok());
}
