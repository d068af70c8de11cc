/*
 * Checks the helpers that treat times and lengths as HHMM integers: minute arithmetic with carry
 * into the hour, 12-hour text and digit forms, stepping a time or length by a slot, and reading
 * the options window's "HH:MM" text with an AM/PM flag.
 */
#include <gtest/gtest.h>

#include "schedule/schedule_time.h"

namespace tolvenix {
namespace {

TEST(ScheduleTime, ArithmeticAndTexts) {
    // 845 plus 30 minutes carries into the hour as 915; 2345 plus 15 gives 2400 rather than
    // wrapping to 0.
    EXPECT_EQ(AddMinutes(845, 30), 915);
    EXPECT_EQ(AddMinutes(2345, 15), 2400);
    // This text form has no leading zero and shows hour 0 as "0:30".
    EXPECT_EQ(TwelveHourText(1200), "12:00");
    EXPECT_EQ(TwelveHourText(30), "0:30");
    EXPECT_EQ(TwelveHourText(1415), "2:15");
}

// FromTwelveHour reads four HHMM digits. 12 AM maps to hour 0 ("1230" gives 30), PM adds twelve
// except at 12, and empty text gives 0. Minutes over 59, hour 13 or non-digits give no value.
TEST(ScheduleTime, TwelveHourFormTable) {
    struct Case { const char* digits; bool pm; std::optional<int> stored; };
    const Case cases[] = {
        {"0130", true, 1330}, {"1230", false, 30}, {"1230", true, 1230}, {"0930", false, 930},
        {"", false, 0},       {"1360", false, std::nullopt},  // minutes out of range
        {"1300", true, std::nullopt},                         // not a 12-hour time
        {"abcd", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromTwelveHour(c.digits, c.pm), c.stored) << c.digits << " pm=" << c.pm;
    EXPECT_EQ(ToTwelveHour(930).digits, "0930");
    EXPECT_FALSE(ToTwelveHour(930).pm);
    EXPECT_EQ(ToTwelveHour(1330).digits, "0130");
    EXPECT_TRUE(ToTwelveHour(1200).pm);
}

TEST(ScheduleTime, Spins) {
    // Up from 11:45 PM with a 30-minute slot: 2360 less the slot, in HHMM.
    EXPECT_EQ(SpinTime(2345, 30, true), 2330);
    EXPECT_EQ(SpinTime(845, 30, true), 915);
    // Stepping down stops at 0: 10 less 15 minutes gives 0.
    EXPECT_EQ(SpinTime(10, 15, false), 0);
    EXPECT_EQ(SpinTime(900, 15, false), 845);
    EXPECT_EQ(SpunTwelveHour(30).digits, "1230");  // below 100 shows as 12 o'clock
    EXPECT_FALSE(SpunTwelveHour(30).pm);
    EXPECT_EQ(SpinLength(15, 15, false), 0);
    EXPECT_EQ(SpinLength(0, 15, false), 0);
    // Lengths are HHMM too: 45 minutes up 15 is 60 minutes, stored as 100, and LengthMinutes turns
    // 130 back into 90.
    EXPECT_EQ(SpinLength(45, 15, true), 100);
    EXPECT_EQ(LengthDigits(45), "0045");
    EXPECT_EQ(LengthMinutes(130), 90);
}

// OptionsTime takes hours 1 to 12 with a PM flag. 12:15 stays 1215 under either flag and 11:59 PM
// is 2359, while hour 00, hour 24 or minute 75 are refused.
TEST(ScheduleTime, OptionsTimesTable) {
    struct Case { const char* text; bool pm; std::optional<int> stored; };
    const Case cases[] = {
        {"08:00", false, 800}, {"01:30", true, 1330}, {"12:15", false, 1215},
        {"12:15", true, 1215}, {"11:59", true, 2359}, {"00:30", false, std::nullopt},
        {"24:00", false, std::nullopt}, {"08:75", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionsTime(c.text, c.pm), c.stored) << c.text << " pm=" << c.pm;
}

}  // namespace
}  // namespace tolvenix
