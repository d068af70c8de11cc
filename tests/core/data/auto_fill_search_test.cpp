/*
 * Tests the search behind typed auto-fill, FindAutoFill, against five small practice tables built
 * once for the whole suite, and tests SplitCommaText on its own. table() hands each case the open
 * cursor for its table number. The cases check three things: the text shown for a match, that the
 * match's code starts that text, and that the cursor is left on the matched row in its code tag's
 * order with the whole table reachable again. The second test searches the same cursors the first
 * one moved, so no case may depend on where an earlier search left a cursor.
 */
#include <gtest/gtest.h>

#include "core/data/auto_fill_search.h"
#include "core/data/data_dictionary.h"
#include "core/qt_printing.h"
#include "practice_table_test_util.h"

namespace tolvenix {
namespace {

using test::createPracticeTable;

// Holds the tables as raw cursors shared by every test in the suite, so each search starts from
// wherever the last one left its cursor.
class AutoFillSearchTest : public ::testing::Test {
protected:
    // Creates each table once, in one temporary directory, and releases its cursor into a static
    // pointer that TearDownTestSuite deletes.
    static void SetUpTestSuite() {
        s_dir = new db::testing::TempDir;
        // Only SMITH01 has a birth date, so only its shown text carries the "Birth Date" suffix.
        // The two Smiths and Smithers test where a last-name walk stops.
        s_patient = createPracticeTable(
                        *s_dir, TableNo::Patient,
                        {{{"CODE", "SMITH01"},
                          {"LASTNAME", "Smith"},
                          {"FIRSTNAME", "Anna"},
                          {"BIRTHDATE", "19700512"}},
                         {{"CODE", "SMITH02"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "John"}},
                         {{"CODE", "ADA01"}, {"LASTNAME", "Doe"}, {"FIRSTNAME", "Jane"}},
                         {{"CODE", "BRN01"}, {"LASTNAME", "Smithers"}, {"FIRSTNAME", "Joe"}}})
                        .release();
        // Three insurance rows (type I) and one lab (type L). MET has a contact name, Bob Brown,
        // besides its company, so a last-name search can find it.
        s_contact =
            createPracticeTable(*s_dir, TableNo::Contact,
                                {{{"TYPE", "I"}, {"CODE", "AET"}, {"COMPANY", "Aetna"}},
                                 {{"TYPE", "I"}, {"CODE", "DD1"}, {"COMPANY", "Delta Dental"}},
                                 {{"TYPE", "I"},
                                  {"CODE", "MET"},
                                  {"COMPANY", "MetLife"},
                                  {"LASTNAME", "Brown"},
                                  {"FIRSTNAME", "Bob"}},
                                 {{"TYPE", "L"}, {"CODE", "ZEDLAB"}, {"COMPANY", "Zed Lab"}}})
                .release();
        s_employee = createPracticeTable(
                         *s_dir, TableNo::Employee,
                         {{{"EMPLOYEE", "DRW"}, {"LASTNAME", "White"}, {"FIRSTNAME", "Wanda"}}})
                         .release();
        s_code = createPracticeTable(*s_dir, TableNo::Code,
                                     {{{"CODE", "D1110"}, {"DESC", "Prophylaxis - adult"}},
                                      {{"CODE", "D0274"}, {"DESC", "Bitewings - four films"}}})
                     .release();
        // The same code BW under types 1 and 2, so a result can only come from searching within
        // the type given.
        s_lookup = createPracticeTable(*s_dir, TableNo::Lookup,
                                       {{{"TYPE", "1"}, {"CODE", "BW"}, {"DESC1", "Blue water"}},
                                        {{"TYPE", "2"}, {"CODE", "BW"}, {"DESC1", "Bitewings"}}})
                       .release();
    }
    // Deletes the cursors before the directory that holds their files.
    static void TearDownTestSuite() {
        for (db::Cursor* c : {s_patient, s_contact, s_employee, s_code, s_lookup}) delete c;
        delete s_dir;
    }

    // Any number but the four named ones, TableNo::Code included, gets the code table.
    static db::Cursor* table(int number) {
        switch (number) {
            case TableNo::Patient:
                return s_patient;
            case TableNo::Contact:
                return s_contact;
            case TableNo::Employee:
                return s_employee;
            case TableNo::Lookup:
                return s_lookup;
            default:
                return s_code;
        }
    }

    static inline db::testing::TempDir* s_dir = nullptr;
    static inline db::Cursor *s_patient = nullptr, *s_contact = nullptr, *s_employee = nullptr,
                             *s_code = nullptr, *s_lookup = nullptr;
};

TEST_F(AutoFillSearchTest, SeeksByCodeThenNameThenCompanyWithinTheType) {
    struct Case {
        int table;
        const char* type;
        const char* typed;
        const char* shown;  // "" when nothing is found
    };
    const Case cases[] = {
        // A code prefix first; a last name when no code begins with the text.
        {TableNo::Patient, "", "smi", "SMITH01 - Anna Smith,  Birth Date:5/12/1970"},
        {TableNo::Patient, "", "  doe ", "ADA01 - Jane Doe"},
        {TableNo::Patient, "", "smithe", "BRN01 - Joe Smithers"},
        // Last and first name, separated by a comma or a blank.
        {TableNo::Patient, "", "smith, jo", "SMITH02 - John Smith"},
        {TableNo::Patient, "", "smith jo", "SMITH02 - John Smith"},
        {TableNo::Patient, "", "smith,", "SMITH01 - Anna Smith,  Birth Date:5/12/1970"},
        // The walk ends at the first last name that no longer matches.
        {TableNo::Patient, "", "smithers jo", "BRN01 - Joe Smithers"},
        {TableNo::Patient, "", "smith zz", ""},
        {TableNo::Patient, "", "doe, x", ""},
        {TableNo::Patient, "", "", ""},
        {TableNo::Patient, "", "zzz", ""},
        // The address book: code, last name, company, all within the type.
        {TableNo::Contact, "i", "aet", "AET - Aetna"},
        {TableNo::Contact, "I", "brown", "MET - Bob Brown"},
        {TableNo::Contact, "I", "delta", "DD1 - Delta Dental"},
        {TableNo::Contact, "I", "delta dental", "DD1 - Delta Dental"},
        {TableNo::Contact, "I", "zed", ""},  // a lab's code is no insurance company
        {TableNo::Contact, "L", "zed", "ZEDLAB - Zed Lab"},
        {TableNo::Contact, "L", "aet", ""},
        {TableNo::Employee, "", "drw", "DRW - Wanda White"},
        {TableNo::Employee, "", "whi", "DRW - Wanda White"},
        {TableNo::Employee, "", "white wa", "DRW - Wanda White"},
        {TableNo::Code, "", "d11", "D1110 - Prophylaxis - adult"},
        {TableNo::Code, "", "bitew", "D0274 - Bitewings - four films"},
        {TableNo::Code, "", "prophylaxis - x", ""},
        {TableNo::Lookup, "2", "bw", "BW - Bitewings"},
        {TableNo::Lookup, "1", "bw", "BW - Blue water"},
        {TableNo::Lookup, "2", "bit", "BW - Bitewings"},
        {TableNo::Lookup, "2", "blue", ""},
        // Two-character types are held by their first character.
        {TableNo::Lookup, "21", "bw", "BW - Bitewings"},
        {TableNo::Lookup, "21", "bit", "BW - Bitewings"},
        {TableNo::Lookup, "18", "blue", "BW - Blue water"},
        {TableNo::Lookup, "18", "bit", ""},
    };
    // Each case searches its table with the typed text and type, then compares the result with
    // what should be shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in table " + std::to_string(c.table) + " type " +
                     c.type);
        const AutoFillMatch m = FindAutoFill(*table(c.table), c.table, c.typed, c.type);
        // A case with an empty shown text expects no match.
        EXPECT_EQ(m.found, *c.shown != 0);
        EXPECT_EQ(m.text, QString::fromUtf8(c.shown));
        if (m.found) {
            // The shown text starts with the match's code followed by " - ", as in "DD1 - Delta
            // Dental".
            EXPECT_TRUE(QString::fromUtf8(c.shown).startsWith(m.code + " - "));
        }
    }
}

// After a search by name or company, the cursor is still on the matched row, in the tag named for
// the code, and the whole table can be walked again.
TEST_F(AutoFillSearchTest, LeavesTheTableInItsCodeOrderOnTheRowReached) {
    const struct {
        int table;
        const char* type;
        const char* typed;
        const char* tag;
        const char* codeField;
        const char* code;
    } cases[] = {
        {TableNo::Patient, "", "smith jo", "CODE", "CODE", "SMITH02"},
        {TableNo::Contact, "I", "delta", "CODE", "CODE", "DD1"},
        {TableNo::Employee, "", "whi", "EMPLOYEE", "EMPLOYEE", "DRW"},
        {TableNo::Lookup, "2", "bit", "KEY", "CODE", "BW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        db::Cursor& t = *table(c.table);
        ASSERT_TRUE(FindAutoFill(t, c.table, c.typed, c.type).found);
        EXPECT_EQ(t.indexName(), c.tag);
        EXPECT_EQ(t.asString(c.codeField), c.code);
        // No range is left behind: the whole table is in the order again.
        ASSERT_TRUE(t.first().ok());
        int rows = 0;
        // At most 11 steps, so a walk that never reaches the end cannot hang the test. Each of
        // these tables has four rows or fewer, well under the cap.
        for (; !t.eof() && rows <= 10; ++rows) ASSERT_TRUE(t.next().ok());
        EXPECT_EQ(rows, int(*t.recordCount()));
    }
}

// Blanks and commas both split the text. Runs of blanks count as one break, while two commas in a
// row leave an empty item between them. Quotes keep blanks inside one item, and a doubled quote
// inside quotes stands for one quote character.
TEST(AutoFillSearch, SplitsTypedNamesAtCommasAndBlanks) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"smith, jo", {"smith", "jo"}},
        {"smith   jo", {"smith", "jo"}},
        {"  smith  ", {"smith"}},
        {"smith,", {"smith"}},
        {"a,,b", {"a", "", "b"}},
        {"\"van der\" berg", {"van der", "berg"}},
        {"\"o\"\"neil\",x", {"o\"neil", "x"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

}  // namespace
}  // namespace tolvenix
