/*
 * Tests the template readers' text handling: tag lines, sections, items and their terms,
 * inch-to-point conversion, conditions, real comparison, repeat heads and font lines under each
 * reader profile. Each test is a case table run through one free function, with no shared state,
 * so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/qt_printing.h"
#include "templates/template_lexer.h"
#include "templates/template_profile.h"
#include "templates/template_reader.h"

namespace tolvenix {
namespace {

// A tag matches as a prefix of the line after blanks are removed and case is ignored. Leading
// blanks are allowed, but other text before the bracket is not.
TEST(TemplateLexer, TagLinesMatchTheirTagAsAPrefixWithoutBlanksOrCase) {
    const struct {
        const char* line;
        const char* tag;
        bool match;
    } cases[] = {
        {"[ENDIF]", "[END", true},
        {"[ENDREPEAT]", "[END", true},
        {"[ENDFONT", "[END", true},
        {"  [end form detail]", "[END", true},
        {"[ E N D ]", "[END", true},
        {"[ELSE]", "[END", false},
        {"[IFPATIENT:BALANCE>0]", "[IF", true},
        {"[ if patient : city = x ]", "[IF", true},
        {"x [IF", "[IF", false},
        {"[FORMDETAIL]", "[FORMHEADING", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTagLine(c.line, c.tag), c.match) << c.line << " / " << c.tag;
}

TEST(TemplateLexer, SectionsRunToTheirFirstEndOrTheEndOfTheTemplate) {
    // Lines may end in \r\n, \n or \r. Each section runs to its first [END line or to the end of
    // the text, and a missing section gives an empty list.
    const QStringList lines = TemplateLines("[MARGIN]\r\nTOP=1\nLEFT=2\r[ENDMARGIN]\n[FONTS]\nFont 1=Arial,9");
    EXPECT_EQ(SectionLines(lines, "[MARGIN"), (QStringList{"TOP=1", "LEFT=2"}));
    EXPECT_EQ(SectionLines(lines, "[FONTS"), (QStringList{"Font 1=Arial,9"}));
    EXPECT_TRUE(SectionLines(lines, "[LABELSHEET").isEmpty());
}

TEST(TemplateLexer, ItemsReadTheirTermsPlaceAlignmentAndFont) {
    struct Case {
        QString line;
        std::vector<std::tuple<TemplateTerm::Kind, QString, QString>> terms;  // kind, file, text
        double x, y, width;
        int align, font;
    };
    using K = TemplateTerm::Kind;
    // An unquoted file and field are upper-cased and lose their blanks, so "patient 1 : last name"
    // becomes PATIENT1:LASTNAME. A "]" inside quotes ends the item at that point.
    const Case cases[] = {
        {R"([ "Total " + BILL:CHARGES, 1, 0, 1.5, RIGHT, Font 2 ])",
         {{K::Literal, "", "Total "}, {K::Field, "BILL", "CHARGES"}}, 1, 0, 1.5, 2, 2},
        {R"([ "a,b]c" + patient 1 : last name ,0.5,0.25,0,center,font 13])",
         {{K::Literal, "", "a,b"}}, 0, 0, 0, 0, 0},
        {R"([ "a,b" + patient 1 : last name ,0.5,0.25,0,center,font 13])",
         {{K::Literal, "", "a,b"}, {K::Field, "PATIENT1", "LASTNAME"}}, 0.5, 0.25, 0, 1, 13},
        {"[X,1,1,1,LEFT,Font 1]", {}, 1, 1, 1, 0, 1},
        {"[{Box,1,2,3,4,5,Red,Blue}]", {{K::Token, "", "{Box,1,2,3,4,5,Red,Blue}"}}, 0, 0, 0, 0, 0},
        {"[{PAGE}+\" of\",(1),2,3,justify,Font]", {{K::Token, "", "{PAGE}"}, {K::Literal, "", " of"}},
         -1, 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TemplateItem item;
        ASSERT_GT(ParseItem(c.line, 0, &item), 0);
        ASSERT_EQ(item.terms.size(), c.terms.size());
        for (size_t i = 0; i < c.terms.size(); ++i) {
            EXPECT_EQ(item.terms[i].kind, std::get<0>(c.terms[i]));
            EXPECT_EQ(item.terms[i].file, std::get<1>(c.terms[i]));
            EXPECT_EQ(item.terms[i].text, std::get<2>(c.terms[i]));
        }
        // The "]c" case ended inside its literal, so it has no place, width, alignment or font to
        // check.
        if (c.line.contains("]c")) continue;  // the literal ended at "]": the item ended there
        EXPECT_DOUBLE_EQ(item.x, c.x);
        EXPECT_DOUBLE_EQ(item.y, c.y);
        EXPECT_DOUBLE_EQ(item.width, c.width);
        EXPECT_EQ(item.align, c.align);
        EXPECT_EQ(item.font, c.font);
    }
}

TEST(TemplateLexer, AnEmptyItemOrABracketAtTheEndStopsTheLine) {
    TemplateItem item;
    // An empty item, or a bracket at the end of the line, returns -1.
    EXPECT_EQ(ParseItem("abc[]def", 3, &item), -1);
    EXPECT_EQ(ParseItem("abc[", 3, &item), -1);
    // The position after an item skips one comma after its bracket.
    EXPECT_EQ(ParseItem("[\"a\",0,0,0,LEFT,Font 1],x", 0, &item), 24);
}

TEST(TemplateLexer, OverlongItemsAreCutToTheLimits) {
    QString line = "[";
    // 150 short literal terms, followed by one 3000-character literal.
    for (int i = 0; i < 150; ++i) line += QStringLiteral("\"t%1\"+").arg(i);
    line += "\"" + QString(3000, 'x') + "\",0,0,0,LEFT,Font 1]";
    TemplateItem item;
    ASSERT_GT(ParseItem(line, 0, &item), 0);
    ASSERT_EQ(int(item.terms.size()), kTemplateTerms);
    // Terms past kTemplateTerms are dropped, the long literal among them. The last kept term is
    // t100.
    EXPECT_EQ(item.terms.back().text, "t100");

    ASSERT_GT(ParseItem("[\"" + QString(3000, 'y') + "\",0,0,0,LEFT,Font 1]", 0, &item), 0);
    // A single overlong literal is cut to kTemplateTermChars characters.
    EXPECT_EQ(item.terms.front().text.size(), kTemplateTermChars);
}

TEST(TemplateLexer, InchesBecomePointsWithHalvesToEven) {
    EXPECT_EQ(InchesToPoints(1.0), 72);
    // 0.0625 inch is 4.5 points, which rounds to the even 4; 0.1875 inch is 13.5 points, which
    // rounds to 14.
    EXPECT_EQ(InchesToPoints(0.0625), 4);   // 4.5
    EXPECT_EQ(InchesToPoints(0.1875), 14);  // 13.5
    EXPECT_EQ(InchesToPoints(2.5), 180);
    EXPECT_EQ(InchesToPoints(-0.0625), -4);
    // Positions off any page stay numbers the writer can add to.
    EXPECT_EQ(InchesToPoints(4.8e129), 1000000);
    EXPECT_EQ(InchesToPoints(-1e300), -1000000);
    EXPECT_EQ(InchesToPoints(std::nan("")), 0);
}

TEST(TemplateLexer, ConditionsReadFileFieldOperatorAndValueWithoutBlanks) {
    const struct {
        const char* line;
        const char* file;
        const char* field;
        ConditionOp op;
        const char* value;
    } cases[] = {
        {"[IF PATIENT:BALANCE>0]", "PATIENT", "BALANCE", ConditionOp::Greater, "0"},
        {"[IF Patient : City = \"New York\"]", "PATIENT", "CITY", ConditionOp::Equal, "NEWYORK"},
        {"[IFPATIENT:LASTNAME$mit]", "PATIENT", "LASTNAME", ConditionOp::Contains, "MIT"},
        {"[IF PATIENT:ACTIVE<>F]", "PATIENT", "ACTIVE", ConditionOp::NotEqual, "F"},
        {"[IF PATIENT:AGE<12]", "PATIENT", "AGE", ConditionOp::Less, "12"},
        {"[IF PATIENT:AGE=>12]", "PATIENT", "AGE", ConditionOp::Equal, "12"},
        {"[IF PATIENT:BIRTHDATE=NULL]", "PATIENT", "BIRTHDATE", ConditionOp::Equal, "NULL"},
        {"[IF NOFILE]", "", "", ConditionOp::Equal, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TemplateCondition cond = ParseCondition(c.line);
        EXPECT_EQ(cond.file, c.file);
        EXPECT_EQ(cond.field, c.field);
        EXPECT_EQ(cond.op, c.op);
        EXPECT_EQ(cond.value, c.value);
    }
}

TEST(TemplateLexer, CompareRealsUsesTheTolerance) {
    const struct {
        ConditionOp op;
        double value, field;
        bool result;
    } cases[] = {
        {ConditionOp::Greater, 0, 0.0000005, false}, {ConditionOp::Greater, 0, 0.01, true},
        {ConditionOp::Equal, 0, 0.0000009, true},    {ConditionOp::NotEqual, 0, 0.0000009, false},
        {ConditionOp::Less, 0, -0.0000005, false},   {ConditionOp::Less, 0, -0.01, true},
        {ConditionOp::Contains, 5, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareReals(c.op, c.value, c.field), c.result) << c.value << " " << c.field;
}

TEST(TemplateLexer, RepeatHeadsReadFileFieldAndLimit) {
    // The file and field lose their blanks and are upper-cased. The limit follows the comma and is
    // 0 when absent.
    RepeatHead head = ParseRepeatHead("[REPEATON Billing Detail : Invoice , 2 ]");
    EXPECT_EQ(head.file, "BILLINGDETAIL");
    EXPECT_EQ(head.field, "INVOICE");
    EXPECT_EQ(head.limit, 2);
    head = ParseRepeatHead("[REPEATON PATIENT:CLIENT]");
    EXPECT_EQ(head.field, "CLIENT");
    EXPECT_EQ(head.limit, 0);
}

TEST(TemplateProfiles, FontLinesFollowEachReadersRules) {
    const TemplateProfile custom = CustomTemplateProfile();
    const TemplateProfile claim = ClaimTemplateProfile();
    const TemplateProfile statement = StatementTemplateProfile();
    const QString boldItalic = "Font 2 = Arial, 10, Bold Italic, Black";
    // The custom profile reads both style words, giving bold and italic.
    auto font = ParseFontLine(boldItalic, custom);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Number, 2);
    EXPECT_EQ(font->Font.Name, "ARIAL");
    EXPECT_EQ(font->Font.Size, 10);
    EXPECT_EQ(font->Font.Style, kFontBold | kFontItalic);
    // The claim and statement profiles give no style for "Bold Italic".
    EXPECT_EQ(ParseFontLine(boldItalic, claim)->Font.Style, 0);
    EXPECT_EQ(ParseFontLine(boldItalic, statement)->Font.Style, 0);

    const QString red = "Font 3 = Times New Roman, 12, Bold, Red";
    // The custom profile keeps black whatever the line asks, while the claim profile reads Red as
    // 0x0000FF and a plain Bold as bold.
    EXPECT_EQ(ParseFontLine(red, custom)->Font.Color, kColorBlack);
    EXPECT_EQ(ParseFontLine(red, claim)->Font.Color, 0x0000FF);
    EXPECT_EQ(ParseFontLine(red, claim)->Font.Style, kFontBold);
    EXPECT_EQ(ParseFontLine("Font 12 = Courier New, 8, Underline", custom)->Font.Style, kFontUnderline);

    // A font line numbered 0, one without a size, one without a number, and one that is not a font
    // line at all are all skipped.
    for (const char* skipped : {"Font 0 = Arial, 10", "Font 4 = Arial", "Font = Arial, 9", "no font"})
        EXPECT_FALSE(ParseFontLine(skipped, custom)) << skipped;
}

}  // namespace
}  // namespace tolvenix
