/*
 * Checks the helpers for typed text: proper casing of lower-case entries, stripping characters by
 * mode, reading amounts, trimming blanks and joining name parts. StrToAmount is also run with a
 * German locale set, to show that "12.75" still reads as 12.75.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "core/qt_printing.h"
#include "core/text/text_helpers.h"

using namespace tolvenix;

// Only text with no capital from A to Z changes: it is trimmed of blanks, and a letter at the
// start or after a blank is capitalised. Hyphens and apostrophes start no word, so "mary-ann"
// gives "Mary-ann". Text with a capital is only trimmed.
TEST(ProperCase, CapitalisesOnlyTextTypedInLowerCase) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  JOHN  ", "JOHN"},  // trimmed, not changed
        {"john smith", "John Smith"},
        {"john  smith", "John  Smith"},
        {"mary-ann o'neil", "Mary-ann O'neil"},
        {"van der berg", "Van Der Berg"},
        {" mcDonald", "mcDonald"},  // one capital anywhere leaves it alone
        {"123 main st", "123 Main St"},
        {"", ""},
        {"   ", ""},
        {"\tjohn", "\tjohn"},                // only a blank starts a word
        {"\xe9mile zola", "\xe9mile Zola"},  // only A to Z change case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProperCase(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(ProperCase, EditTextIsLeftAloneUnlessAllLowerCase) {
    // The edit-text form gives nullopt when nothing is to change, so a caller can leave the field
    // alone; blank and empty text give nullopt too, not an empty string.
    EXPECT_EQ(ProperCaseEditText("  john smith "), std::optional<QString>("John Smith"));
    // Not even trimmed when it already holds a capital letter.
    EXPECT_EQ(ProperCaseEditText(" John "), std::nullopt);
    EXPECT_EQ(ProperCaseEditText("   "), std::nullopt);
    EXPECT_EQ(ProperCaseEditText(""), std::nullopt);
}

// StripKeepDigits keeps 0 to 9, StripKeepDigitsAndCapitals also keeps A to Z, and StripKeepAmount
// keeps what an amount needs, reading "$(1,234.50)" as "-1234.50". Any other mode character is the
// one character removed everywhere.
TEST(StripChars, EachModeKeepsItsCharacters) {
    struct Case {
        const char* in;
        char16_t mode;
        const char* out;
    } cases[] = {
        {"(555) 123-4567", StripKeepDigits, "5551234567"},
        {"ab12CD", StripKeepDigitsAndCapitals, "12CD"},
        {"Zz-9 Q", StripKeepDigitsAndCapitals, "Z9Q"},
        {"$(1,234.50)", StripKeepAmount, "-1234.50"},
        {"12% -x.", StripKeepAmount, "12-."},
        {"John  Q Smith", u' ', "JohnQSmith"},
        {"1,234,567", u',', "1234567"},
        {"12/31/2024", u'/', "12312024"},
        {"10:30", u':', "1030"},
        {"(a(b", u'(', "ab"},
        {"", StripKeepDigits, ""},
        {"", u' ', ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripChars(QString::fromLatin1(c.in), c.mode), QString::fromLatin1(c.out))
            << c.in << " mode " << int(c.mode);
    }
}

// Text that cannot be read gives 0, not an error: a minus inside the number, two signs, two
// points, or a lone sign or point. Letters are dropped before reading, which is why "1e5" reads as
// 15, and parentheses mean negative.
TEST(StrToAmount, ReadsMoneyPercentAndMeasureTexts) {
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {"$1,234.50", 1234.5},
        {"(12.50)", -12.5},
        {"12%", 12},
        {"-.5", -0.5},
        {"5.", 5},
        {" 0.25 ", 0.25},
        {"007", 7},
        {"abc", 0},
        {"12-3", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"--5", 0},
        {"((5", 0},
        {"1.2.3", 0},
        {"-(5)", 0},
        {"1e5", 15},  // the letter is dropped first
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToAmount(c.in), c.out) << c.in;
}

TEST(StrToAmount, IgnoresTheUsersLocale) {
    // Both Qt's default locale and the C numeric locale are set to German and then put back; when
    // the system lacks de_DE.UTF-8, setlocale fails and only the Qt locale changes.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(StrToAmount("12.75"), 12.75);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}

// Only the space character is trimmed; tabs stay at either end.
TEST(TrimSpaces, TrimsBlanksOnly) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\t a \t"), "\t a \t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
}

// Each part is trimmed of blanks and empty parts are skipped, so the parts left are joined by
// single blanks, with none at either end.
TEST(JoinNameParts, OneBlankBetweenThePartsThereAre) {
    struct Case {
        QString first, middle, last, joined;
    };
    const Case cases[] = {
        {"Jo", "Q", "Doe", "Jo Q Doe"},
        {"Jo", "", "Doe", "Jo Doe"},
        {"Jo ", "  ", " Doe", "Jo Doe"},
        {"", "", "Doe", "Doe"},
        {"Mary Ann", "", "Lee", "Mary Ann Lee"},  // blanks inside a part stay
        {"", " ", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinNameParts({c.first, c.middle, c.last}), c.joined) << c.joined.toStdString();
}
