// A numeric field's bytes read as a number only when they are number text: anything else is
// damage, never 0 nor the number its first characters happen to make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbf/field_codec.h"
#include "db_test_util.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::db::testing {
namespace {

struct NumberCase {
    std::string bytes;  // exactly the field's width
    bool sound;
    double value;
};

std::string highBytes(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += char(0x80 + (i * 13) % 0x80);
    return out;
}

TEST(FieldCodec, NumericBytesAreNumberTextOrDamage) {
    const FieldDef amount{"EXTENDED", FieldType::Numeric, 12, 2};
    const std::vector<NumberCase> cases = {
        {"       55.00", true, 55.0},
        {"     1100.00", true, 1100.0},
        {"      -65.10", true, -65.1},
        {"      +12.50", true, 12.5},
        {"12.50       ", true, 12.5},  // trailing blanks
        {std::string("      12.50\0", 12), true, 12.5},  // a NUL pad
        {"         .50", true, 0.5},
        {"          5.", true, 5.0},
        {"            ", true, 0.0},  // blanks: the empty value
        {std::string(12, '\0'), true, 0.0},
        {"           .", false, 0},  // a lone point
        {"           -", false, 0},
        {"         --1", false, 0},
        {"        -+1.", false, 0},
        {"        1e99", false, 0},  // no exponent in a numeric field
        {"      1.2.30", false, 0},
        {"      12 .50", false, 0},  // a blank inside
        {"       ABCDE", false, 0},
        {"       12abc", false, 0},
        {"         inf", false, 0},
        {"         nan", false, 0},
        {"        0x10", false, 0},
        {"************", false, 0},
        {highBytes(10) + "00", false, 0},  // cents kept, the rest stray bytes
        {highBytes(12), false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        ASSERT_EQ(c.bytes.size(), amount.length);
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        double value = -1;
        EXPECT_EQ(field_codec::readNumber(amount, p, &value), c.sound);
        if (c.sound) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
        // The unchecked reading never makes up a value from damage.
        EXPECT_DOUBLE_EQ(field_codec::readNumber(amount, p), c.sound ? c.value : 0.0);
    }
}

TEST(FieldCodec, FloatFieldsTakeAnExponentAndNothingElse) {
    const FieldDef rate{"RATE", FieldType::Float, 10, 2};
    const std::vector<NumberCase> cases = {
        {"      1e99", true, 1e99},
        {"   1.5E+03", true, 1500.0},
        {"   -2.5e-1", true, -0.25},
        {"        e5", false, 0},
        {"       1e+", false, 0},
        {"      1e9x", false, 0},
        {"     12abc", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        double value = 0;
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(field_codec::readNumber(rate, p, &value), c.sound);
        if (c.sound) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

// Through a cursor: the checked reading names the table, the record and the field as damage;
// the row's other fields still read.
TEST(FieldCodec, ACursorNamesTheFieldThatHoldsNoNumber) {
    TempDir dir;
    const std::string path = dir.path("LINES.DBF");
    auto fields = parseFieldList("CODE,Char,6;EXTENDED,Numeric,12,2;");
    ASSERT_TRUE(fields.ok()) << fields.status().message();
    ASSERT_TRUE(createTable(path, *fields).ok());
    {
        auto c = openCursor(path, AccessMode::Exclusive);
        ASSERT_TRUE(c);
        for (const char* stored : {"       55.00", "\xff\xfe\x80\x81\x90\xa0\xb0\xc0\xd0\xe0" "00",
                                   "            "}) {
            ASSERT_TRUE(c->append().ok());
            ASSERT_TRUE(c->setString("CODE", "EXAM").ok());
            ASSERT_TRUE(c->setStoredField(c->fieldIndex("EXTENDED"),
                                          reinterpret_cast<const uint8_t*>(stored))
                            .ok());
            ASSERT_TRUE(c->post().ok());
        }
    }
    auto c = openCursor(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->goTo(1).ok());
    auto first = c->number("EXTENDED");
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_DOUBLE_EQ(*first, 55.0);

    ASSERT_TRUE(c->goTo(2).ok());
    auto damaged = c->number("EXTENDED");
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.status().kind(), ErrorKind::Corrupt);
    const std::string& said = damaged.status().message();
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("EXTENDED"), std::string::npos) << said;
    EXPECT_NE(said.find("record 2"), std::string::npos) << said;
    EXPECT_EQ(c->asString("CODE"), "EXAM");

    ASSERT_TRUE(c->goTo(3).ok());
    auto empty = c->number("EXTENDED");
    ASSERT_TRUE(empty.ok()) << empty.status().message();
    EXPECT_DOUBLE_EQ(*empty, 0.0);
}

}  // namespace
}  // namespace tolvenix::db::testing
