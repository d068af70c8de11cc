/*
 * Tests compiled xBase expressions by compiling each one against an ExpressionTable layout and
 * evaluating it on that table's single record buffer. The cases cover filter comparisons and
 * junctions, character functions and their key widths, and binary field types. They also cover the
 * order-preserving numeric key encoding, a replaceable clock for DATE(), and compile errors. Every
 * compile uses the same code page, and each case rewrites the row before it evaluates.
 */
#include "tolvenix/db/expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/expression_table.h"
#include "tolvenix/db/date.h"

namespace {

using tolvenix::db::CodePage;
using tolvenix::db::ErrorKind;
using tolvenix::db::Expression;
using tolvenix::db::ValueType;
using tolvenix::db::testing::ExpressionTable;

// A failed compile is recorded with the expression text and the compiler's message, so a broken
// case names itself.
Expression compiled(std::string_view text, const ExpressionTable& table) {
    auto e = Expression::compile(text, table.layout, CodePage(0x03));
    EXPECT_TRUE(e.ok()) << text << ": " << e.status().message();
    return std::move(e).value();
}

// The shared filters and those the report and list windows build, on rows that sit right at
// the edges: whole-value comparison with trailing blanks ignored, blank numbers as 0.
TEST(ExpressionFilter, WholeValueComparisonsAndJunctions) {
    // The field list mixes blank-padded text, right-aligned numbers, a logical and a date, so each
    // comparison below runs on stored bytes as the table holds them.
    ExpressionTable t(
        "CODE C10, TYPE C1, PILOT_STAT N11, STATUS N4, SCHEDULE L, "
        "LASTNAME C30, INVOICE N10, EXTENDED N15.2, CLIENT C10, DATE D");
    struct Case {
        const char* filter;
        std::vector<std::pair<const char*, const char*>> row;
        bool expected;
    };
    // Worked edges: CODE "00" is not '0' because the whole value is compared. " 0" keeps its
    // leading blank and so differs. An empty PILOT_STAT reads as 0, so "<> 2" is true. CLIENT "G7"
    // is not <= 'G', because a longer value sorts after its prefix.
    const Case cases[] = {
        {"CODE <> '0'", {{"CODE", "0"}}, false},
        {"CODE <> '0'", {{"CODE", "00"}}, true},
        {"CODE <> '0'", {{"CODE", "0A"}}, true},
        {"CODE <> '0'", {{"CODE", ""}}, true},
        {"CODE <> '0'", {{"CODE", " 0"}}, true},
        {"CODE = '0'", {{"CODE", "0"}}, true},
        {"CODE = '0'", {{"CODE", "012"}}, false},
        {"CODE = 'ABC'", {{"CODE", "AB"}}, false},
        {"CODE == '0'", {{"CODE", "0"}}, true},
        {"CODE # '0'", {{"CODE", "0"}}, false},
        {"CODE != '0'", {{"CODE", "1"}}, true},
        {"CODE = ''", {{"CODE", ""}}, true},
        {"PILOT_STAT <> 2", {{"PILOT_STAT", "2"}}, false},
        {"PILOT_STAT <> 2", {{"PILOT_STAT", ""}}, true},
        {"PILOT_STAT <> 2", {{"PILOT_STAT", "2.0"}}, false},
        {"CODE <> '0' .AND. PILOT_STAT <> 2", {{"CODE", "7"}, {"PILOT_STAT", "0"}}, true},
        {"CODE <> '0' .AND. PILOT_STAT <> 2", {{"CODE", "7"}, {"PILOT_STAT", "2"}}, false},
        {"(PILOT_STAT <> 2) AND (TYPE = 'G')", {{"TYPE", "G"}}, true},
        {"(PILOT_STAT <> 2) AND (TYPE = 'G')", {{"TYPE", "I"}}, false},
        {"PILOT_STAT <> 2 AND TYPE = 'I'", {{"TYPE", "I"}, {"PILOT_STAT", "1"}}, true},
        {"TYPE <> 'S'", {{"TYPE", "S"}}, false},
        {"SCHEDULE = TRUE", {{"SCHEDULE", "T"}}, true},
        {"SCHEDULE = TRUE", {{"SCHEDULE", " "}}, false},
        {"PILOT_STAT <> 2 AND SCHEDULE = TRUE", {{"SCHEDULE", "Y"}}, true},
        {"PILOT_STAT <> 2 AND (STATUS < 5 OR STATUS = 7)", {{"STATUS", "4"}}, true},
        {"PILOT_STAT <> 2 AND (STATUS < 5 OR STATUS = 7)", {{"STATUS", "5"}}, false},
        {"PILOT_STAT <> 2 AND (STATUS < 5 OR STATUS = 7)", {{"STATUS", "7"}}, true},
        {"(UPPER(LASTNAME) >= 'SM') AND (UPPER(LASTNAME) <= 'SMZ')", {{"LASTNAME", "Smith"}}, true},
        {"(UPPER(LASTNAME) >= 'SMJ')", {{"LASTNAME", "Smith"}}, false},
        {"(CLIENT >= 'A') AND (CLIENT <= 'z')", {{"CLIENT", "G7"}}, true},
        {"(CLIENT <= 'G')", {{"CLIENT", "G7"}}, false},  // not a prefix match
        {"(CLIENT >= 'G7')", {{"CLIENT", "G7"}}, true},
        {"(INVOICE >= 100) AND (INVOICE <= 200)", {{"INVOICE", "150"}}, true},
        {"INVOICE >= 100. .AND. INVOICE<200.AND.INVOICE#.5", {{"INVOICE", "150"}}, true},
        {"(EXTENDED > 0.001)", {{"EXTENDED", "0.00"}}, false},
        {"(EXTENDED < -0.001)", {{"EXTENDED", "-12.50"}}, true},
        {"(EXTENDED < -0.001)", {{"EXTENDED", "12.50"}}, false},
        {".NOT. CODE = '0'", {{"CODE", "0"}}, false},
        {"!(CODE = '0') .OR. TYPE = 'X'", {{"CODE", "0"}, {"TYPE", "X"}}, true},
        {"NOT SCHEDULE", {{"SCHEDULE", "F"}}, true},
        {"'mit' $ LOWER(LASTNAME)", {{"LASTNAME", "Smith"}}, true},
        {"'x' $ LASTNAME", {{"LASTNAME", "Smith"}}, false},
        {"DATE >= CTOD('03/01/2024') .AND. DATE < CTOD('4/1/2024')", {{"DATE", "20240305"}}, true},
        {"DATE = CTOD('')", {{"DATE", ""}}, true},
        {"EMPTY(DATE) .AND. EMPTY(CODE) .AND. EMPTY(INVOICE)", {}, true},
        {"IIF(TYPE = 'G', CODE, CLIENT) = 'G7'", {{"TYPE", "P"}, {"CLIENT", "G7"}}, true},
        {".T. .AND. .NOT. .F.", {}, true},
    };
    // Each case starts from a cleared row, so fields it does not list read as blank or 0. That is
    // why the TYPE-only cases still pass "PILOT_STAT <> 2".
    for (const Case& c : cases) {
        t.clear();
        for (const auto& [field, value] : c.row) t.set(field, value);
        Expression e = compiled(c.filter, t);
        // A filter must compile to Logical before evaluateLogical is meaningful, so a wrong type
        // stops the case at once.
        ASSERT_EQ(e.type(), ValueType::Logical) << c.filter;
        EXPECT_EQ(e.evaluateLogical(t.data()), c.expected) << c.filter;
    }
}

// The right side of AND/OR is skipped once the left decides; IIF evaluates one branch.
TEST(ExpressionFilter, JunctionsGiveTheSameResultWhicheverSideDecides) {
    ExpressionTable t("A L, B L");
    for (const char* a : {"T", "F"})
        for (const char* b : {"T", "F"}) {
            // set() blanks each field before writing, so the four combinations can reuse the row
            // without clear().
            t.set("A", a).set("B", b);
            const bool x = *a == 'T', y = *b == 'T';
            // Each expression is compiled again per combination and compared with the C++ operator
            // over the same two booleans, so the result must not depend on which side decides.
            EXPECT_EQ(compiled("A .AND. B", t).evaluateLogical(t.data()), x && y);
            EXPECT_EQ(compiled("A .OR. B", t).evaluateLogical(t.data()), x || y);
            EXPECT_EQ(compiled("A AND B OR NOT A", t).evaluateLogical(t.data()), (x && y) || !x);
            EXPECT_EQ(compiled("IIF(A, B, .NOT. B)", t).evaluateLogical(t.data()), x ? y : !y);
        }
}

TEST(ExpressionCharacter, StrWidthRoundingAndOverflow) {
    // N20.5 is wide enough that every stored value below fits, so only STR's own width and
    // decimals decide the text.
    ExpressionTable t("AMOUNT N20.5");
    const struct {
        const char* value;
        const char* expression;
        const char* expected;
    } cases[] = {
        {"5", "STR(AMOUNT)", "         5"},
        {"-5", "STR(AMOUNT,4)", "  -5"},
        {"4.5", "STR(AMOUNT)", "         5"},
        {"-4.5", "STR(AMOUNT,3)", " -5"},
        {"2.675", "STR(AMOUNT,10,2)", "      2.68"},
        {"1.005", "STR(AMOUNT,6,2)", "  1.01"},
        {"0.4", "STR(AMOUNT,3)", "  0"},
        {"-0.001", "STR(AMOUNT,6,2)", "  0.00"},
        {"12345", "STR(AMOUNT,4)", "****"},
        {"-1234", "STR(AMOUNT,4)", "****"},
        {"9999", "STR(AMOUNT,4)", "9999"},
        {"123.456", "STR(AMOUNT,5,2)", "123.5"},
        {"123.456", "STR(AMOUNT,3,2)", "123"},
        {"1234567890.12345", "STR(AMOUNT,16,5)", "1234567890.12345"},
        {"", "STR(AMOUNT,5,1)", "  0.0"},
    };
    for (const auto& c : cases) {
        t.set("AMOUNT", c.value);
        Expression e = compiled(c.expression, t);
        EXPECT_EQ(e.evaluateCharacter(t.data()), c.expected) << c.expression << " of " << c.value;
    }
    // Doubles read from binary fields may be out of any width, or not numbers at all.
    ExpressionTable binary("HUGE B");
    // The largest double, -1e300 and NaN all fail to fit even 255 characters with 18 decimals, so
    // each must come out as 255 asterisks.
    for (double v : {1.7976931348623157e308, -1e300, std::nan("")}) {
        binary.setBinary<double>("HUGE", v);
        EXPECT_EQ(compiled("STR(HUGE, 255, 18)", binary).evaluateCharacter(binary.data()),
                  std::string(255, '*'));
    }
}

// DTOS() of a date field and STR() of a numeric field read the stored text where it already is
// the answer; whatever the stored bytes, they give what the value's own path gives (a field
// chosen by IIF() takes that path).
TEST(ExpressionCharacter, StoredDatesAndNumbersGiveWhatTheirValuesGive) {
    // The stored dates include impossible days, months and years, a blank inside, empty text and
    // letters. Wrapping the field in IIF(.T., ...) makes it go through the value path, and both
    // paths must agree.
    ExpressionTable t("DATE D, AMOUNT N20, SHORT N4");
    for (const char* stored : {"20240305", "20240229", "20230229", "19000229", "20000229",
                               "20240431", "20241231", "20241301", "20240100", "00010101",
                               "00000101", "99991231", "2024 305", "", "ABCDEFGH", "-2024030"}) {
        t.set("DATE", stored);
        EXPECT_EQ(compiled("DTOS(DATE)", t).evaluateCharacter(t.data()),
                  compiled("DTOS(IIF(.T., DATE, DATE))", t).evaluateCharacter(t.data()))
            << "stored " << stored;
    }
    for (const char* stored :
         {"0", "7", "1234", "-1234", "-0", "0005", "-05", "+5", "- 5", "12 3", "1.5", "1.", "",
          "99999999999999", "999999999999999", "-99999999999999", "12345678901234567"}) {
        t.set("AMOUNT", stored);
        // Each template gets its width spliced in, for example "STR(AMOUNT, 4)". A second copy
        // then has AMOUNT replaced by the IIF form, and both copies are compared for every stored
        // text.
        for (const char* str : {"STR(AMOUNT, %)", "STR(AMOUNT, %, 0)"}) {
            for (int width : {1, 3, 4, 10, 20, 25}) {
                std::string text = str;
                text.replace(text.find('%'), 1, std::to_string(width));
                std::string value = text;
                value.replace(value.find("AMOUNT"), 6, "IIF(.T., AMOUNT, AMOUNT)");
                EXPECT_EQ(compiled(text, t).evaluateCharacter(t.data()),
                          compiled(value, t).evaluateCharacter(t.data()))
                    << text << " of stored " << stored;
            }
        }
    }
    // SHORT is N4, so "12" is stored as "  12". STR(SHORT, 6) gives "    12", and the date's eight
    // digits follow it.
    t.set("SHORT", "12").set("DATE", "20240305");
    EXPECT_EQ(compiled("STR(SHORT, 6) + DTOS(DATE)", t).evaluateCharacter(t.data()),
              "    1220240305");
}

TEST(ExpressionCharacter, FunctionsAndTheirWidths) {
    // NAME holds leading and trailing blanks and a high code-page byte. This tests that the case
    // functions map that byte, and that the trims keep or drop blanks on the right side.
    ExpressionTable t("NAME C12, NOTE C20, BIRTH D, COUNT N5, FLAG L");
    t.set("NAME", "  Jos\xE9 M").set("NOTE", "12.50 paid").set("BIRTH", "19800229");
    t.set("COUNT", "42").set("FLAG", "T");
    const struct {
        const char* expression;
        std::string expected;
        uint16_t keyLength;  // width on a blank row
    } cases[] = {
        {"NAME", "  Jos\xE9 M    ", 12},
        {"UPPER(NAME)", "  JOS\xC9 M    ", 12},
        {"LOWER(NAME)", "  jos\xE9 m    ", 12},
        {"UPPER(NAME) = '  JOSÉ M'", "", 1},  // UTF-8 literal converted to the code page
        {"TRIM(NAME)", "  Jos\xE9 M", 1},
        {"RTRIM(NAME) + '|'", "  Jos\xE9 M|", 1},
        {"LTRIM(NAME)", "Jos\xE9 M    ", 1},
        {"ALLTRIM(NAME) + [|]", "Jos\xE9 M|", 1},
        {"NAME - \"|\"", "  Jos\xE9 M|    ", 13},
        {"SUBSTR(NAME, 3, 4)", "Jos\xE9", 4},
        {"SUBSTR(NAME, 8)", "M    ", 5},
        {"SUBSTR(NAME, 0, 2)", "  ", 2},
        {"SUBSTR(NAME, 40, 2)", "", 1},
        {"LEFT(NAME, 3)", "  J", 3},
        {"RIGHT(NAME, 6)", " M    ", 6},
        {"RIGHT(NAME, 99)", "  Jos\xE9 M    ", 12},
        {"SPACE(3) + 'x'", "   x", 4},
        {"DTOS(BIRTH)", "19800229", 8},
        {"DTOC(BIRTH)", "02/29/1980", 10},
        {"DTOS(BIRTH + 1)", "19800301", 8},
        {"DTOS(CTOD('12/31/2024') - 365)", "20240101", 8},
        {"DTOS(CTOD('2/30/2024'))", "        ", 8},
        {"STR(VAL(NOTE) * 2, 6, 2)", " 25.00", 6},
        {"STR(LEN(NAME) + COUNT)", "        54", 10},
        {"STR(CTOD('1/2/2024') - CTOD('12/31/2023'), 2)", " 2", 2},
        {"TRANSFORM(FLAG, 'L') + TRANSFORM(FLAG, 'Y')", "TY", 2},
        {"IIF(FLAG, 'yes', 'no')", "yes", 2},
        {"customers->NAME", "  Jos\xE9 M    ", 12},
    };
    for (const auto& c : cases) {
        Expression e = compiled(c.expression, t);
        // Only the comparison case is Logical. It must be true, and its expected text and width
        // are not used.
        if (e.type() == ValueType::Logical) {
            EXPECT_TRUE(e.evaluateLogical(t.data())) << c.expression;
            continue;
        }
        ASSERT_EQ(e.type(), ValueType::Character) << c.expression;
        EXPECT_EQ(e.evaluateCharacter(t.data()), c.expected) << c.expression;
        EXPECT_EQ(e.keyLength(), c.keyLength) << c.expression;
    }
}

TEST(ExpressionValue, VisualFoxProBinaryFields) {
    // The fields are raw binary values rather than text, written with setBinary in host byte
    // order.
    ExpressionTable t("COUNT I, PRICE B, TOTAL Y, STAMP T, FLAG L");
    t.setBinary<int32_t>("COUNT", -7).setBinary<double>("PRICE", 2.5);
    t.setBinary<int64_t>("TOTAL", 123456);  // 12.3456
    const int32_t day = tolvenix::db::julianDay(2024, 3, 5);
    // The low 32 bits hold the day. The high 32 bits hold 43200000, half of the 86400000
    // milliseconds in a day, which is why the key below decodes to day + 0.5.
    t.setBinary<int64_t>("STAMP", static_cast<int64_t>(day) | (int64_t{43200000} << 32));
    // -7 × 2.5 = -17.5. TOTAL's 123456 reads as 12.3456.
    EXPECT_EQ(compiled("COUNT * PRICE + TOTAL", t).evaluateNumeric(t.data()), -17.5 + 12.3456);
    EXPECT_EQ(compiled("STAMP", t).evaluateDate(t.data()), day);
    EXPECT_EQ(compiled("DTOS(STAMP)", t).evaluateCharacter(t.data()), "20240305");

    // An Integer field alone keys as 4 bytes, big-endian value + 0x80000000.
    Expression count = compiled("COUNT", t);
    ASSERT_EQ(count.keyLength(), 4);
    // Eight bytes, because the DateTime key below fills a full numeric key.
    uint8_t key[8];
    count.evaluateKey(t.data(), key);
    // -7 as 32 bits is 0xFFFFFFF9. Adding 0x80000000 gives 0x7FFFFFF9, whose big-endian bytes are
    // 7F FF FF F9, so negative counts sort below positive ones.
    EXPECT_EQ(std::vector<uint8_t>(key, key + 4), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0xF9}));
    // A DateTime field alone keys with its time of day as a fraction.
    compiled("STAMP", t).evaluateKey(t.data(), key);
    EXPECT_EQ(tolvenix::db::decodeNumericKey(key), day + 0.5);
}

TEST(ExpressionValue, DateFunctionUsesTheInstalledClock) {
    ExpressionTable t("DUE D");
    t.set("DUE", "20240305");
    // With the clock fixed at 2024-03-05, DATE() equals DUE, and DATE() + 30 lands on 2024-04-04.
    tolvenix::db::setExpressionToday([] { return tolvenix::db::julianDay(2024, 3, 5); });
    EXPECT_TRUE(compiled("DUE = DATE()", t).evaluateLogical(t.data()));
    EXPECT_EQ(compiled("DTOS(DATE() + 30)", t).evaluateCharacter(t.data()), "20240404");
    // Clearing the installed clock restores the default one. The check after it only asks for a
    // day after 2024-01-01, since the real date is not known.
    tolvenix::db::setExpressionToday(nullptr);
    EXPECT_GT(compiled("DATE()", t).evaluateDate(t.data()), tolvenix::db::julianDay(2024, 1, 1));
}

TEST(ExpressionKey, NumericKeysSortAsTheirValues) {
    // The values are in ascending order and span negatives, tiny magnitudes and both signs of
    // zero's neighbours. Their encoded keys must round-trip and sort the same way under byte
    // comparison.
    const double values[] = {-1e300, -93217.5, -1, -0.001, -1e-300, 0.0,  1e-300,
                             0.001,  1,        2,  93217,  1e15,    1e300};
    std::vector<std::string> keys;
    for (double v : values) {
        uint8_t key[8];
        tolvenix::db::encodeNumericKey(v, key);
        EXPECT_EQ(tolvenix::db::decodeNumericKey(key), v);
        // std::string compares chars as unsigned, like memcmp, so is_sorted checks byte order.
        // adjacent_find checks that no two distinct values share a key.
        keys.emplace_back(reinterpret_cast<char*>(key), 8);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "memcmp order differs";
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    uint8_t plus[8], minus[8];
    tolvenix::db::encodeNumericKey(0.0, plus);
    tolvenix::db::encodeNumericKey(-0.0, minus);
    // -0.0 and 0.0 must give identical keys, so an index cannot hold them apart.
    EXPECT_EQ(std::memcmp(plus, minus, 8), 0);
    tolvenix::db::encodeNumericKey(93217.0, plus);  // as other programs store it
    EXPECT_EQ(std::vector<uint8_t>(plus, plus + 8),
              (std::vector<uint8_t>{0xC0, 0xF6, 0xC2, 0x10, 0, 0, 0, 0}));
}

TEST(ExpressionError, MalformedExpressionsAreErrorsNamingTheText) {
    ExpressionTable t("CODE C10, AMOUNT N10.2, DATE D, FLAG L, NOTES M");
    // Each text must fail with the Expression error kind. The message must quote the text exactly,
    // and the empty expression is included.
    const char* bad[] = {
        "NOSUCH = 'A'",
        "FOO(CODE)",
        "CODE <>",
        "CODE = 'A' AND",
        "'A' + 1",
        "CODE = 1",
        "AMOUNT + DATE + CODE",
        "UPPER(1)",
        "SUBSTR(CODE)",
        "STR(AMOUNT, AMOUNT)",
        "STR(AMOUNT, 0)",
        "SPACE(-1)",
        "IIF(FLAG, 'a', 1)",
        "FLAG < .T.",
        ".NOT. CODE",
        "-CODE",
        "CODE = 'unterminated",
        "CODE = [x",
        "(CODE",
        "CODE)",
        "CODE ,",
        ".X.",
        "CODE @ 'A'",
        "",
        "NOTES = 'x'",
        "x->",
        "DATE(1)",
        "TRANSFORM(CODE, 'L')",
        "SPACE(60000) + SPACE(60000)",
    };
    for (const char* text : bad) {
        auto e = Expression::compile(text, t.layout, CodePage(0x03));
        ASSERT_FALSE(e.ok()) << text;
        EXPECT_EQ(e.status().kind(), ErrorKind::Expression) << text;
        EXPECT_NE(e.status().message().find(std::string("\"") + text + "\""), std::string::npos)
            << e.status().message();
    }
    // Nesting 5000 deep, a 5001-term chain and 5000 negations must each be rejected. Only ok() is
    // checked for these, not the error kind or message.
    const std::string deep = std::string(5000, '(') + "CODE" + std::string(5000, ')');
    EXPECT_FALSE(Expression::compile(deep, t.layout, CodePage(0x03)).ok());
    std::string chain = "CODE";
    for (int i = 0; i < 5000; ++i) chain += "+CODE";
    EXPECT_FALSE(Expression::compile(chain, t.layout, CodePage(0x03)).ok());
    const std::string negations(5000, '!');
    EXPECT_FALSE(Expression::compile(negations + "FLAG", t.layout, CodePage(0x03)).ok());
}

}  // namespace
