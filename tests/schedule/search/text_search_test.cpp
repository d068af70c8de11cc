/*
 * Checks the text-search matching rule and the line shown for each hit.
 */
#include <gtest/gtest.h>

#include "schedule/search/text_search.h"

namespace tolvenix {
namespace {

// Typed text is trimmed, and a blank one never matches. Case is folded for accented letters and
// ligatures too, but accents are kept, so "josé" does not find "Jose".
TEST(TextSearch, MatchesAnywhereInAnyCase) {
    struct Case {
        const char* description;
        const char* typed;
        bool found;
    } cases[] = {
        {"Exam - John Smithers", "ith", true},
        {"Exam - John Smithers", "  SMITH ", true},
        {"Exam - John Smithers", "", false},
        {"Exam - John Smithers", "   ", false},
        {"Crown - José Núñez", "josé", true},
        {"Crown - José Núñez", "NÚÑEZ", true},
        {"Crown - Jose Nunez", "josé", false},
        {"Œuvre café", "œUVRE CAFÉ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionMatches(QString::fromUtf8(c.description), QString::fromUtf8(c.typed)),
                  c.found)
            << c.description << " / " << c.typed;
}

// The hour is padded to two digits: 1330 shows as 01:30 PM, 1230 as 12:30 PM and 30 as 12:30 AM.
TEST(TextSearch, HitText) {
    EXPECT_EQ(SearchHitText("1/5/2026", 1330, "Smith"), "1/5/2026 01:30 PM Smith");
    EXPECT_EQ(SearchHitText("1/5/2026", 1230, "Noon"), "1/5/2026 12:30 PM Noon");
    EXPECT_EQ(SearchHitText("1/5/2026", 30, "Night"), "1/5/2026 12:30 AM Night");
}

}  // namespace
}  // namespace tolvenix
