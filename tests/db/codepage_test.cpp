/*
 * Checks the code page's byte-to-UTF-8 round trip and its case mapping, and the Julian day helpers
 * that read and write eight-character DBF date text, where blank text means day 0.
 */
#include <gtest/gtest.h>

#include "tolvenix/db/codepage.h"
#include "tolvenix/db/date.h"

using tolvenix::db::CodePage;

TEST(CodePage, Windows1252RoundTripsEveryByte) {
    CodePage cp(0x03);
    // Byte 0 is skipped; each other byte must come back unchanged from toUtf8 then fromUtf8.
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp.fromUtf8(cp.toUtf8(one)), one) << "byte " << b;
    }
    EXPECT_EQ(cp.toUtf8("Jos\xE9 \x80"), "José €");
    // A character with no byte in the code page comes out as '?'.
    EXPECT_EQ(cp.fromUtf8("Zoë ☃"), "Zo\xEB ?");
}

TEST(CodePage, UpperFollowsTheCodePage) {
    CodePage cp(0x03);
    EXPECT_EQ(cp.upper('a'), 'A');
    EXPECT_EQ(cp.upper(0xE9), 0xC9);  // é -> É
    EXPECT_EQ(cp.upper(0xFF), 0x9F);  // ÿ -> Ÿ
    EXPECT_EQ(cp.upper(0xDF), 0xDF);  // ß has no single upper case
    EXPECT_EQ(cp.lower(0xC9), 0xE9);
}

TEST(Date, JulianDaysRoundTrip) {
    using namespace tolvenix::db;
    EXPECT_EQ(julianDay(2000, 1, 1), 2451545);
    EXPECT_EQ(julianFromDbf("        "), 0);
    EXPECT_EQ(julianFromDbf("20240229"), julianDay(2024, 2, 29));
    char out[8];
    julianToDbf(julianDay(9999, 12, 31), out);
    EXPECT_EQ(std::string(out, 8), "99991231");
    julianToDbf(0, out);
    EXPECT_EQ(std::string(out, 8), "        ");
}
