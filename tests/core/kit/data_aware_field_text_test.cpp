/*
 * Checks the text conversions the data-aware controls use. readDateText turns masked or plain date
 * text into a julian day: 0 for a blank date, an error for text that is not a date. dateText
 * formats a julian day, and a DateEdit pads that text to its mask. quantityText prints numbers
 * without trailing zeros.
 */
#include <gtest/gtest.h>

#include "core/shell/clock.h"
#include "core/text/field_text.h"
#include "core/ui/kit/date_edit.h"
#include "test_app.h"
#include "tolvenix/db/date.h"

namespace tolvenix {
namespace {

TEST(DataAwareFieldText, DateTextsReadAsTheDateEditShowsThem) {
    // While this clock is in effect, the two-digit year in " 3/ 1/24  " reads as 2024.
    TestClock clock;  // 2026
    struct Case {
        const char* text;
        int year, month, day;  // 0: blank date; -1: not a date
    };
    const Case cases[] = {
        {" 3/ 1/2024", 2024, 3, 1},
        {"3/1/2024", 2024, 3, 1},
        {"12/31/9999", 9999, 12, 31},
        {"2/29/2024", 2024, 2, 29},
        {" 3/ 1/24  ", 2024, 3, 1},
        {"  /  /    ", 0, 0, 0},
        {"", 0, 0, 0},
        {"2/29/2023", -1, 0, 0},
        {"13/ 1/2024", -1, 0, 0},
        {" 0/ 1/2024", -1, 0, 0},
        {" 3/  /2024", -1, 0, 0},
        {"3/1", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both the space-padded masked form and the plain unpadded form are accepted; a
        // half-filled date such as " 3/  /2024" is refused.
        auto julian = readDateText(QString::fromLatin1(c.text));
        if (c.year < 0) {
            ASSERT_FALSE(julian.ok());
            EXPECT_EQ(julian.status().message(),
                      "'" + std::string(c.text) + "' is not a valid date");
            continue;
        }
        ASSERT_TRUE(julian.ok()) << julian.status().message();
        // A blank text, with or without mask literals, reads as julian day 0 rather than as an
        // error.
        EXPECT_EQ(*julian, c.year ? db::julianDay(c.year, c.month, c.day) : 0);
    }

    // A date edit shows the text padded to its mask.
    test::EnsureTestApplication();
    ui::DateEdit masked;
    const auto shownMasked = [&masked](int32_t julian) {
        masked.setDateText(dateText(julian));
        return masked.dateText();
    };
    const int32_t march1 = db::julianDay(2024, 3, 1);
    EXPECT_EQ(dateText(march1), "3/1/2024");
    EXPECT_EQ(shownMasked(march1), " 3/ 1/2024");
    EXPECT_EQ(shownMasked(db::julianDay(2024, 12, 31)), "12/31/2024");
    EXPECT_EQ(dateText(0), "");
    EXPECT_EQ(shownMasked(0), "  /  /    ");
}

TEST(DataAwareFieldText, QuantitiesShowWithoutTheStoredTrailingZeros) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1, "1"}, {1.5, "1.5"}, {0.125, "0.125"}, {12.00001, "12.00001"},
                 {0, "0"}, {-2.25, "-2.25"}, {-0.000001, "0"}};
    for (const auto& c : cases) EXPECT_EQ(quantityText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tolvenix
