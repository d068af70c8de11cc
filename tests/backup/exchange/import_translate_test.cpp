// How imported values are translated and read into dates and logicals.
#include <gtest/gtest.h>

#include "backup/exchange/import_translate.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

// Field names match without regard to case, as "ins1_grel" shows, and a code with no mapping, such
// as "1" or "X", is stored unchanged. Phone fields are laid out as (###)###-####, with blanks
// where digits are missing, so an empty phone still gets the full mask.
TEST(ImportTranslate, TranslatesForeignCodesByFieldName) {
    struct Case {
        const char* field;
        const char* value;
        const char* stored;
    } cases[] = {
        {"INS1_GREL", "01", "M"},    {"INS2_GREL", "02", "S"},   {"INS3_GREL", "03", "P"},
        {"ins1_grel", "09", "O"},    {"INS1_GREL", "1", "1"},    {"INS1_GREL", "", ""},
        {"CLIENTTYPE", "1", "S"},    {"CLIENTTYPE", "2", "P"},   {"INS1_GTYPE", "3", "G"},
        {"INS1_GTYPE", "X", "X"},    {"INS1_TYPE", "A", "4"},    {"INS2_TYPE", "B", "4"},
        {"INS1_TYPE", "C", "8"},     {"INS1_TYPE", "D", "8"},    {"INS1_TYPE", "F", "8"},
        {"INS1_TYPE", "E", "1"},     {"INS3_TYPE", "G", "0"},    {"INS1_TYPE", "a", "a"},
        {"PHONE", "555-1234", "(   )555-1234"},
        {"PHONE2", "8005551234", "(800)555-1234"},
        {"FAX", "(800) 555-1234", "(800) 55-5123"},  // blanks stay; ten kept
        {"PHONE", "", "(   )   -    "},
        {"PHONE", "123456789012", "(123)456-7890"},
        {"PHONE_EXT", "12", "12"},   {"LASTNAME", "01", "01"},   {"CLIENT", "1", "1"},
    };
    // Each failure names its field and value, so a broken row of the table can be found.
    for (const Case& c : cases)
        EXPECT_EQ(TranslateImportValue(c.field, c.value), QString::fromUtf8(c.stored))
            << c.field << " " << c.value;
}

// An all-digit value such as "20040115" is read as year, month and day. Digits that are no real
// date, such as "20041332", give a blank date (0) rather than an error, as does a short text like
// "1/5/04".
TEST(ImportTranslate, ReadsDatesAsNumbersOrShortDates) {
    struct Case {
        const char* value;
        int32_t julian;  // 0: blank
        bool error;
    } cases[] = {
        {"20040115", db::julianDay(2004, 1, 15), false},
        {"1/5/04", 0, false},  // too short for a date text
        {"01/05/2004", db::julianDay(2004, 1, 5), false},
        {" 1/5/2004 ", db::julianDay(2004, 1, 5), false},
        {"20041332", 0, false},  // a number that is no date
        {"5", 0, false},
        {"0", 0, false},
        {"", 0, false},
        {"not a date", 0, true},
    };
    for (const Case& c : cases) {
        const db::Result<int32_t> date = ImportDate(c.value);
        // Only text that cannot be read at all, such as "not a date", is an error.
        EXPECT_EQ(!date.ok(), c.error) << c.value;
        // The day number is compared only when the result is not an error.
        if (date) {
            EXPECT_EQ(*date, c.julian) << c.value;
        }
    }
}

TEST(ImportTranslate, LogicalsAreTrueForTOrY) {
    for (const char* yes : {"T", "true", "Y", "yes"}) EXPECT_TRUE(ImportLogical(yes)) << yes;
    // A leading blank or a digit gives false, even " T", so the value is not trimmed before it is
    // read.
    for (const char* no : {"F", "N", "", " T", "1"}) EXPECT_FALSE(ImportLogical(no)) << no;
}

}  // namespace
}  // namespace tolvenix::test
