/*
 * Checks the repeat-rule functions against fixed YYYYMMDD dates. OccursOn is driven by a table of
 * rules built through the rule helper. The exception-list, weekday-string and rule-validation
 * functions are checked with direct calls. Each table row carries a label that is printed when it
 * fails, so a broken case can be found without counting rows.
 */
#include <gtest/gtest.h>

#include "schedule/repeat_rule.h"

namespace tolvenix {
namespace {

// Builds a rule from positional values in the order kind, start, end, every, on, days; every goes
// to frequency and on to repeatOn. The days string is parsed by ParseWeekdays, so the default of
// seven zeros gives no weekday ticked. In the table, position 1 is Monday and position 5 is
// Friday.
RepeatRule rule(int kind, int start, int end, int every, int on = 0, const char* days = "0000000") {
    RepeatRule r;
    r.kind = kind;
    r.start = start;
    r.end = end;
    r.frequency = every;
    r.repeatOn = on;
    r.weekdays = ParseWeekdays(QString::fromLatin1(days));
    return r;
}

// One row of the occurrence table: a label shown on failure, the rule, a YYYYMMDD date, and
// whether the rule should fall on that date.
struct OccurrenceCase {
    const char* what;
    RepeatRule rule;
    int date;
    bool occurs;
};

// An end of 0, or an end before the start, means no end, and the end date itself still occurs. A
// frequency of 0 or less, a start of 0, kind 0 or an unknown kind never occur. Intervals count
// from the start date, not the calendar: daily every 2 from Jan 30 gives Feb 1 and Feb 3 across
// the month change. For monthly and yearly rules, repeatOn 1 keeps the nth weekday, 2 keeps the
// date, and 0 or 7 allow any day of a matching month. So the 31st skips April, and Feb 29 is not
// moved to Feb 28.
TEST(RepeatRule, OccurrenceTable) {
    // 2026-01-07 is a Wednesday; 2026-01-13 the second Tuesday of January.
    const OccurrenceCase cases[] = {
        {"daily every 2 from Jan 30: Feb 1", rule(1, 20260130, 0, 2), 20260201, true},
        {"daily every 2 from Jan 30: Feb 3", rule(1, 20260130, 0, 2), 20260203, true},
        {"daily every 2 from Jan 30: Feb 2", rule(1, 20260130, 0, 2), 20260202, false},
        {"daily on its start", rule(1, 20260130, 0, 5), 20260130, true},
        {"before the start", rule(1, 20260130, 0, 1), 20260129, false},
        {"end date inclusive", rule(1, 20260101, 20260110, 1), 20260110, true},
        {"after the end", rule(1, 20260101, 20260110, 1), 20260111, false},
        {"end before start: no end", rule(1, 20260101, 20251201, 1), 20270101, true},
        {"empty end: no end", rule(1, 20260101, 0, 1), 20300101, true},
        {"daily ended on its start occurs once", rule(1, 20260105, 20260105, 1), 20260106, false},
        {"frequency 0 never", rule(1, 20260101, 0, 0), 20260101, false},
        {"negative frequency never", rule(1, 20260101, 0, -1), 20260101, false},
        {"no start never", rule(1, 0, 0, 1), 20260101, false},
        {"kind 0 is no series", rule(0, 20260101, 0, 1), 20260101, false},
        {"unknown kind", rule(9, 20260101, 0, 1), 20260101, false},
        // Weekly every 2 weeks from Wednesday Jan 7 on Monday and Friday: weeks from the start.
        {"weekly Fri +2", rule(2, 20260107, 0, 2, 0, "0100010"), 20260109, true},
        {"weekly Mon +5", rule(2, 20260107, 0, 2, 0, "0100010"), 20260112, true},
        {"weekly Fri +9", rule(2, 20260107, 0, 2, 0, "0100010"), 20260116, false},
        {"weekly Mon +12", rule(2, 20260107, 0, 2, 0, "0100010"), 20260119, false},
        {"weekly Fri +16", rule(2, 20260107, 0, 2, 0, "0100010"), 20260123, true},
        {"weekly Mon +19", rule(2, 20260107, 0, 2, 0, "0100010"), 20260126, true},
        {"weekly unticked day", rule(2, 20260107, 0, 1, 0, "0100010"), 20260108, false},
        {"weekly no weekday never", rule(2, 20260107, 0, 1, 0, "0000000"), 20260107, false},
        {"weekly short DAY_OF_WK", rule(2, 20260107, 0, 1, 0, "0"), 20260109, false},
        // Monthly by day: the second Tuesday.
        {"monthly day: 2nd Tue Feb", rule(3, 20260113, 0, 1, 1), 20260210, true},
        {"monthly day: 3rd Tue Feb", rule(3, 20260113, 0, 1, 1), 20260217, false},
        {"monthly day every 2: March", rule(3, 20260113, 0, 2, 1), 20260310, true},
        {"monthly day every 2: Feb", rule(3, 20260113, 0, 2, 1), 20260210, false},
        // Fifth Tuesday (Mar 31 2026) occurs only in months that have one.
        {"5th Tue: June 30", rule(3, 20260331, 0, 1, 1), 20260630, true},
        {"5th Tue: none in April", rule(3, 20260331, 0, 1, 1), 20260428, false},
        {"monthly date", rule(3, 20260115, 0, 1, 2), 20260415, true},
        {"monthly date other day", rule(3, 20260115, 0, 1, 2), 20260416, false},
        {"monthly date 31st skips April", rule(3, 20260131, 0, 1, 2), 20260430, false},
        {"monthly legacy REPEAT_ON 0: any day", rule(3, 20260115, 0, 1, 0), 20260203, true},
        {"monthly legacy REPEAT_ON 7: any day", rule(3, 20260115, 0, 2, 7), 20260301, true},
        {"monthly legacy every 2: wrong month", rule(3, 20260115, 0, 2, 0), 20260203, false},
        // Yearly.
        {"yearly Feb 29 by date: 2028", rule(4, 20240229, 0, 1, 2), 20280229, true},
        {"yearly Feb 29 by date: 2026 Feb 28", rule(4, 20240229, 0, 1, 2), 20260228, false},
        {"yearly other month", rule(4, 20260115, 0, 1, 2), 20270215, false},
        {"yearly every 2: odd year", rule(4, 20260115, 0, 2, 2), 20270115, false},
        {"yearly every 2: even year", rule(4, 20260115, 0, 2, 2), 20280115, true},
        {"yearly by day", rule(4, 20260113, 0, 1, 1), 20270112, true},
        {"yearly legacy any day of the month", rule(4, 20260113, 0, 1, 0), 20270120, true},
    };
    // Weekly cases count whole weeks from the start date. From Wednesday Jan 7, every 2 weeks:
    // offsets 0 to 6 days are week 0 and hit (Fri Jan 9 is +2, Mon Jan 12 is +5). Offsets 7 to 13
    // are week 1 and are skipped (Jan 16, Jan 19). Offsets 14 to 20 hit again (Jan 23, Jan 26).
    for (const OccurrenceCase& c : cases) EXPECT_EQ(OccursOn(c.rule, c.date), c.occurs) << c.what;
}

// Exception lists are comma-separated YYYYMMDD dates. ParseExceptions keeps one entry per field
// and turns an unreadable or empty field into 0, so "20260101,x," gives three entries, while an
// empty string gives none. AddException puts no comma before the first date. WeekdaysText writes
// back the digits ParseWeekdays read.
TEST(RepeatRule, ExceptionsAndWeekdays) {
    const QString list = QStringLiteral("20260203,20260205");
    EXPECT_TRUE(IsException(list, 20260203));
    EXPECT_TRUE(IsException(list, 20260205));
    EXPECT_FALSE(IsException(list, 20260204));
    EXPECT_EQ(ParseExceptions(QStringLiteral("20260101,x,")), (QList<int>{20260101, 0, 0}));
    EXPECT_TRUE(ParseExceptions(QString()).isEmpty());
    EXPECT_EQ(AddException(QString(), 20260101), "20260101");
    EXPECT_EQ(AddException(QStringLiteral("20260101"), 20260102), "20260101,20260102");
    EXPECT_EQ(WeekdaysText(ParseWeekdays(QStringLiteral("0100010"))), "0100010");
}

// RepeatRuleProblem names the message for a rule that could never show: a frequency of 0, or a
// weekly rule with no weekday ticked. Kind 0 is no series and passes even with every other field
// zero.
TEST(RepeatRule, RulesThatShowNowhereAreRefused) {
    EXPECT_EQ(RepeatRuleProblem(rule(1, 20260101, 0, 0)), kRepeatEveryMessage);
    EXPECT_EQ(RepeatRuleProblem(rule(2, 20260101, 0, 1)), kRepeatWeekdayMessage);
    EXPECT_TRUE(RepeatRuleProblem(rule(2, 20260101, 0, 1, 0, "0010000")).isEmpty());
    EXPECT_TRUE(RepeatRuleProblem(rule(0, 0, 0, 0)).isEmpty());
}

}  // namespace
}  // namespace tolvenix
