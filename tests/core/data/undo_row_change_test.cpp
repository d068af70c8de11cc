// A post's change taken out of a row that another program changed since: each field by its own
// rule, the other program's change kept.
#include "core/data/undo_row_change.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tolvenix/db/stored_number.h"

namespace tolvenix::test {
namespace {

// The layout holds one field of each stored kind the undo tells apart: text, numeric with two and
// with no decimals, currency with four, integer, and a logical flag. computeOffsets fills in the
// offsets and record length that rowOf relies on.
db::RecordLayout totalsLayout() {
    db::RecordLayout layout;
    layout.fields = {{"NAME", db::FieldType::Char, 10, 0},
                     {"CHARGES", db::FieldType::Numeric, 9, 2},
                     {"ON_HAND", db::FieldType::Numeric, 3, 0},
                     {"PAYMENTS", db::FieldType::Currency, 8, 4},
                     {"FAMILY_FEE", db::FieldType::Integer, 4, 0},
                     {"LAST_PMT", db::FieldType::Numeric, 9, 2},
                     {"BALANCE", db::FieldType::Numeric, 9, 2},
                     {"BAL_FLAG", db::FieldType::Logical, 1, 0}};
    layout.computeOffsets();
    return layout;
}

// A row with the given stored values: text as it is, numbers by the field's encoding, and a
// value starting with '=' as the field's bytes themselves.
std::vector<uint8_t> rowOf(const db::RecordLayout& layout, const std::vector<std::string>& values) {
    // The row starts as spaces, so text shorter than its field is padded with spaces.
    std::vector<uint8_t> row(layout.recordLength, ' ');
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const db::FieldDef& def = layout.fields[i];
        uint8_t* at = row.data() + layout.offsets[i];
        const std::string& value = values[i];
        // A leading '=' stores raw bytes even in a number field; this is how the damage cases
        // plant a field that no number reads back from.
        if (!db::isNumberField(def) || value[0] == '=') {
            const std::string bytes = value[0] == '=' ? value.substr(1) : value;
            // Bytes past the field's length are cut off. "=   7x.50" puts "   7x.50" into the
            // nine-wide CHARGES field.
            std::memcpy(at, bytes.data(), std::min(bytes.size(), size_t(def.length)));
        } else {
            EXPECT_TRUE(db::writeStoredNumber(def, at, std::stod(value)).ok()) << value;
        }
    }
    return row;
}

TEST(UndoRowChange, EachFieldLosesThePostsChangeAndKeepsTheOthers) {
    const db::RecordLayout layout = totalsLayout();
    const std::vector<std::string> before{"Ann", "40.00", "3", "10.5", "7", "20.00", "5.00", "T"};
    // was is the row before the post, after is the row the post wrote, and now is the row as the
    // other program left it; the undo rewrites now in place.
    struct Case {
        const char* what;
        size_t field;
        std::string was, after, now;  // was empty: as in `before`
        std::string expected;         // empty: damage, the row left as it was
    };
    // A number field has the post's change taken back as a difference, now - (after - was). For
    // example, 72.50 - (65.00 - 40.00) = 47.50, and for currency 1.3333 - (0.25 - 10.5) = 11.5833.
    // Text and LAST_PMT are set rather than added: was comes back only while now still equals
    // after, otherwise now is kept. A three-wide count cannot hold -99 - (500 - 3) = -596, so that
    // case is damage.
    const std::vector<Case> cases{
        {"a total the post raised, raised again since", 1, "", "65.00", "72.50", "47.50"},
        {"a total the post raised, lowered since below where it was", 1, "", "65.00", "10.01",
         "-14.99"},
        {"a total the post raised, as the post left it", 1, "", "65.00", "65.00", "40.00"},
        {"a total the post left alone, changed since", 1, "", "40.00", "52.25", "52.25"},
        {"a count the post raised, raised again since", 2, "", "4", "6", "5"},
        {"currency the post lowered, raised since", 3, "", "0.25", "1.3333", "11.5833"},
        {"a whole number the post raised, changed since", 4, "", "9", "12", "10"},
        {"a last payment the post set, set again since", 5, "", "50.00", "30.00", "30.00"},
        {"a last payment the post set, as the post left it", 5, "", "50.00", "50.00", "20.00"},
        {"text the post changed, as the post left it", 0, "", "Anne", "Anne", "Ann"},
        {"text the post changed, changed again since", 0, "", "Anne", "Annie", "Annie"},
        {"text the post left alone, changed since", 0, "", "Ann", "Annie", "Annie"},
        {"a total the post changed that is no number now", 1, "", "65.00", "=   7x.50", ""},
        {"a total the post changed that was no number before", 1, "=   4x.00", "65.00", "72.50",
         ""},
        {"a count that cannot hold what is left", 2, "", "500", "-99", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> was = before, posted = before, now = before;
        if (!c.was.empty()) was[c.field] = c.was;
        posted[c.field] = c.after;
        now[c.field] = c.now;
        const std::vector<uint8_t> b = rowOf(layout, was), a = rowOf(layout, posted);
        std::vector<uint8_t> row = rowOf(layout, now);
        row[0] = '*';  // deleted since: it stays so
        const std::vector<uint8_t> held = row;
        // "Record 2" is the label put before the field name in the damage message.
        const db::Status s = UndoRowChange(layout, b.data(), a.data(), row.data(), "Record 2");
        if (c.expected.empty()) {
            EXPECT_EQ(s.kind(), db::ErrorKind::Corrupt) << s.message();
            EXPECT_NE(s.message().find("Record 2, field " + layout.fields[c.field].name),
                      std::string::npos)
                << s.message();
            // On damage the whole row is left as it was, byte for byte, not just the bad field.
            EXPECT_EQ(row, held);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.message();
        // Only the case's field changes in the expected row, so every field where was, after and
        // now agree must come out untouched.
        now[c.field] = c.expected;
        std::vector<uint8_t> expected = rowOf(layout, now);
        expected[0] = '*';
        EXPECT_EQ(row, expected);
    }
}

// When the row is still exactly what the post wrote, every field goes back to its value before the
// post. This includes BALANCE, where 25.00 - (25.00 - 0.00) = 0.00, and the flag.
TEST(UndoRowChange, ARowAsThePostLeftItGetsItsOldBytesBack) {
    const db::RecordLayout layout = totalsLayout();
    const std::vector<uint8_t> before =
        rowOf(layout, {"Ann", "40.00", "3", "10.5", "7", "20.00", "0.00", "F"});
    const std::vector<uint8_t> after =
        rowOf(layout, {"Anne", "65.00", "4", "0.25", "9", "50.00", "25.00", "T"});
    std::vector<uint8_t> row = after;
    ASSERT_TRUE(UndoRowChange(layout, before.data(), after.data(), row.data(), "Record 1").ok());
    EXPECT_EQ(row, before);
}

// BAL_FLAG is set from the balance left by the difference rule, not by the text rule. In the first
// case 0.00 - (50.00 - 0.00) = -50.00 gives T although now holds F. In the third, 50.00 - (70.00 -
// 20.00) = 0.00 gives F although now equals the posted T.
TEST(UndoRowChange, TheBalanceFlagFollowsTheBalanceLeft) {
    const db::RecordLayout layout = totalsLayout();
    struct Case {
        const char* what;
        const char *wasBalance, *wasFlag, *postedBalance, *postedFlag, *nowBalance, *nowFlag;
        const char *expectedBalance, *expectedFlag;
    };
    const Case cases[] = {
        {"a charge on a settled account, paid since", "0.00", "F", "50.00", "T", "0.00", "F",
         "-50.00", "T"},
        {"a payment that settled the account, charged since", "50.00", "T", "0.00", "F", "30.00",
         "T", "80.00", "T"},
        {"a charge, paid exactly since", "20.00", "T", "70.00", "T", "50.00", "T", "0.00", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rowWith = [&](const char* balance, const char* flag) {
            return rowOf(layout, {"Ann", "40.00", "3", "10.5", "7", "20.00", balance, flag});
        };
        const std::vector<uint8_t> b = rowWith(c.wasBalance, c.wasFlag);
        const std::vector<uint8_t> a = rowWith(c.postedBalance, c.postedFlag);
        std::vector<uint8_t> row = rowWith(c.nowBalance, c.nowFlag);
        ASSERT_TRUE(UndoRowChange(layout, b.data(), a.data(), row.data(), "Record 3").ok());
        EXPECT_EQ(row, rowWith(c.expectedBalance, c.expectedFlag));
    }
}

}  // namespace
}  // namespace tolvenix::test
