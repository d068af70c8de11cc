// The look-up code rules: one-character types, captions, the list's range and storing a code.

#include <gtest/gtest.h>

#include "core/data/data_dictionary.h"
#include "core/lookup/lookup_codes.h"
#include "practice_table_test_util.h"

namespace tolvenix::test {
namespace {

// A look-up type keeps only its first character when stored, so "18" and "21" land in types 1 and
// 2.
TEST(LookupCodes, TwoCharacterTypesAreHeldByTheirFirstCharacter) {
    EXPECT_EQ(LookupStoredType(QStringLiteral("18")), QStringLiteral("1"));
    EXPECT_EQ(LookupStoredType(QStringLiteral("21")), QStringLiteral("2"));
    EXPECT_EQ(LookupStoredType(QStringLiteral("3")), QStringLiteral("3"));
}

// Only types 1 to 4 have captions of their own. Two-character types take the general caption even
// though they are stored as 1 or 2.
TEST(LookupCodes, CaptionsByType) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Patient Type 1 Codes"},  {"2", "Patient Type 2 Codes"},
        {"3", "Type of Service Codes"}, {"4", "Place of Service Codes"},
        {"18", "Lookup Codes"},         {"21", "Lookup Codes"},
        {"5", "Lookup Codes"},
    };
    for (const auto& [type, caption] : cases) {
        EXPECT_EQ(LookupListTitle(QString::fromLatin1(type)), QString::fromLatin1(caption)) << type;
    }
}

// Collects CODE in the cursor's order under whatever range is set, stopping at end of file or when
// the cursor is empty.
std::vector<std::string> Codes(db::Cursor& c) {
    std::vector<std::string> codes;
    for (auto s = c.first(); s && !c.eof() && !c.isEmpty(); s = c.next()) codes.push_back(c.asString("CODE"));
    return codes;
}

// Rows are appended out of order; the range must sort them by code. "~TILDE" comes after "ZED"
// because '~' follows the letters in ASCII.
TEST(LookupCodes, RangeShowsOneTypeInCodeOrderAndLongTypesShareTheShortList) {
    db::testing::TempDir dir;
    auto lookup = createPracticeTable(dir, TableNo::Lookup,
                                      {{{"TYPE", "1"}, {"CODE", "ZED"}},
                                       {{"TYPE", "2"}, {"CODE", "XRAY"}},
                                       {{"TYPE", "1"}, {"CODE", "ABLE"}},
                                       {{"TYPE", "1"}, {"CODE", "~TILDE"}},
                                       {{"TYPE", "5"}, {"CODE", "12345"}}});
    ASSERT_NE(lookup, nullptr);
    ASSERT_TRUE(SetLookupTypeRange(*lookup, QStringLiteral("1")));
    EXPECT_EQ(Codes(*lookup), (std::vector<std::string>{"ABLE", "ZED", "~TILDE"}));
    // "18" shows the type 1 list and "21" the type 2 list. Type 4 has no rows, so its list is
    // empty, and the type 5 row never appears in another type's list.
    ASSERT_TRUE(SetLookupTypeRange(*lookup, QStringLiteral("18")));
    EXPECT_EQ(Codes(*lookup), (std::vector<std::string>{"ABLE", "ZED", "~TILDE"}));
    ASSERT_TRUE(SetLookupTypeRange(*lookup, QStringLiteral("21")));
    EXPECT_EQ(Codes(*lookup), (std::vector<std::string>{"XRAY"}));
    ASSERT_TRUE(SetLookupTypeRange(*lookup, QStringLiteral("4")));
    EXPECT_TRUE(Codes(*lookup).empty());
}

TEST(LookupCodes, StoringTrimsUpperCasesAndRefusesAnEmptyCode) {
    db::testing::TempDir dir;
    auto lookup = createPracticeTable(dir, TableNo::Lookup, {});
    ASSERT_NE(lookup, nullptr);
    // StoreLookupCode fills the current record, so a row is appended first.
    ASSERT_TRUE(lookup->append());
    const db::Status empty = StoreLookupCode(*lookup, QStringLiteral("18"), QStringLiteral("   "),
                                             QStringLiteral("x"));
    EXPECT_FALSE(empty);
    EXPECT_EQ(QString::fromStdString(empty.message()), kEmptyLookupCodeMessage);
    // The code is trimmed and upper-cased (" hmo " → "HMO"), the description only trimmed, and
    // type "18" is stored as "1".
    ASSERT_TRUE(StoreLookupCode(*lookup, QStringLiteral("18"), QStringLiteral(" hmo "),
                                QStringLiteral("  Health plan  ")));
    ASSERT_TRUE(lookup->post());
    EXPECT_EQ(lookup->asString("TYPE"), "1");
    EXPECT_EQ(lookup->asString("CODE"), "HMO");
    EXPECT_EQ(lookup->asString("DESC1"), "Health plan");
}

}  // namespace
}  // namespace tolvenix::test
