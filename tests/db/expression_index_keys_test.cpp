// Every index tag the practice tables carry, compiled against the fields it uses and evaluated
// on a filled row: key bytes and key length as the index stores them.
#include <gtest/gtest.h>

#include <map>

#include "db/expression_table.h"
#include "tolvenix/db/expression.h"

namespace {

using tolvenix::db::CodePage;
using tolvenix::db::Expression;
using tolvenix::db::testing::ExpressionTable;

// Pads or cuts text to exactly width bytes with trailing spaces, the way a character field of that
// width stores it: P("DRS", 10) is "DRS" plus 7 spaces, and P("O'Neil-Barrington", 10) is
// "O'Neil-Bar".
std::string P(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// The 8 key bytes that encodeNumericKey makes for a number. A tag on a bare numeric or date field
// stores these, as the APPT_ID case and the blank-row DATE case show.
std::string N(double value) {
    uint8_t key[8];
    tolvenix::db::encodeNumericKey(value, key);
    return std::string(reinterpret_cast<const char*>(key), 8);
}

// One filled row per table, with the fields its tags use at their stored widths.
std::map<int, ExpressionTable> practiceRows() {
    // Rows are keyed by table number. Tables 19, 20 and 25 are absent and have no tag cases.
    std::map<int, ExpressionTable> rows;
    // Each field spec is a name, a type letter and a width; D and L specs carry no width.
    rows.emplace(2, ExpressionTable("EMPLOYEE C10, LASTNAME C30, FIRSTNAME C30, APPT_ID N4, "
                                    "GROUP N2, PILOT_STAT N11"));
    // set returns the table, so calls chain. Fields that are never set stay blank.
    rows.at(2).set("EMPLOYEE", "DRS").set("LASTNAME", "Smith").set("FIRSTNAME", "Anna");
    rows.at(2).set("APPT_ID", "3").set("GROUP", "12");

    rows.emplace(3, ExpressionTable("FILE_ID C10, PROV_CODE C10, INS_CODE C10"));
    rows.at(3).set("FILE_ID", "F1").set("PROV_CODE", "DRS").set("INS_CODE", "DELTA");

    rows.emplace(4, ExpressionTable(
                        "CODE C10, CLIENT C10, LASTNAME C30, FIRSTNAME C30, ADDRESS1 C40, ZIP C10, "
                        "REF_TYPE C1, REF_CODE C10, PHONE_HOME C20, PROVIDER C10, SS C20, "
                        "BIRTHDATE D, EMPLOYER C10, SCHOOL C10, FACILITY C10, BAL_FLAG L, "
                        "INS1_CODE C10, INS2_CODE C10, INS3_CODE C10, ATTY_CODE C10"));
    // LASTNAME is longer than the 10 bytes its name tag keeps, and FIRSTNAME ends in a byte above
    // 0x7F. The name4 case therefore checks both cutting and upper-casing of a non-ASCII byte.
    rows.at(4).set("CODE", "P100").set("CLIENT", "G7").set("LASTNAME", "O'Neil-Barrington");
    rows.at(4).set("FIRSTNAME", "Jos\xE9").set("ADDRESS1", "12 Main Street, Apartment 4");
    rows.at(4).set("ZIP", "12345").set("REF_TYPE", "P").set("REF_CODE", "R9");
    rows.at(4).set("PHONE_HOME", "555-1234").set("PROVIDER", "DRS").set("SS", "123-45-6789");
    // A leap-day birth date checks that DTOS passes the stored yyyymmdd through unchanged.
    rows.at(4).set("BIRTHDATE", "19800229").set("EMPLOYER", "ACME").set("SCHOOL", "HIGH");
    rows.at(4).set("FACILITY", "MAIN").set("BAL_FLAG", "T").set("INS1_CODE", "DELTA");
    rows.at(4).set("INS2_CODE", "AETNA").set("INS3_CODE", "CIGNA").set("ATTY_CODE", "LAW");

    rows.emplace(5, ExpressionTable("FEE_CODE C10, DESC C40"));
    rows.at(5).set("FEE_CODE", "STD").set("DESC", "Standard fees 2024");

    rows.emplace(6, ExpressionTable("BILL_CODE C10, FEE_CODE C10"));
    rows.at(6).set("BILL_CODE", "D1110").set("FEE_CODE", "STD");

    rows.emplace(7, ExpressionTable("EMPLOYEE C10, DATE D, TIME N4, CLIENT C10, PATIENT C10, "
                                    "PROCEDURE C10, REPEAT N4"));
    // TIME 830 is what STR(TIME,4) right-aligns into " 830".
    rows.at(7).set("EMPLOYEE", "DRS").set("DATE", "20240305").set("TIME", "830");
    rows.at(7).set("CLIENT", "G7").set("PATIENT", "P100").set("PROCEDURE", "CLEAN");
    // REPEAT 0 must still print as the digit 0 in STR(REPEAT), not as blanks.
    rows.at(7).set("REPEAT", "0");

    rows.emplace(8, ExpressionTable("REPEAT N4, EMPLOYEE C10, DATE D"));
    rows.at(8).set("REPEAT", "2").set("EMPLOYEE", "DRS").set("DATE", "20240305");

    rows.emplace(9, ExpressionTable("CLIENTTYPE C1, CLIENT C10, PATIENT C10, EMPLOYEE C10, "
                                    "DATE D, PRT_KEY C1, DONE C1, REMINDER C1"));
    rows.at(9).set("CLIENTTYPE", "P").set("CLIENT", "G7").set("PATIENT", "P100");
    rows.at(9).set("EMPLOYEE", "DRS").set("DATE", "20240305").set("PRT_KEY", "A");
    rows.at(9).set("DONE", "N").set("REMINDER", "Y");

    rows.emplace(10, ExpressionTable("CODE C10, DESC C100, SHORT_LIST C1, PMT_TYPE C1"));
    rows.at(10).set("CODE", "D1110").set("DESC", "Prophylaxis - adult").set("SHORT_LIST", "Y");
    rows.at(10).set("PMT_TYPE", "C");

    rows.emplace(
        11, ExpressionTable("INVOICE N10, CLIENT C10, PATIENT C10, EMPLOYEE C10, PENDING C1, "
                            "PRINT_FLAG C1, DATE D, AGING_CODE C10, AGING_SUB C10, AGING_TYPE C1, "
                            "INS1_CODE C10, INS2_CODE C10, INS3_CODE C10, FACILITY C10"));
    rows.at(11).set("INVOICE", "1234").set("CLIENT", "G7").set("PATIENT", "P100");
    rows.at(11).set("EMPLOYEE", "DRS").set("PENDING", "Y").set("PRINT_FLAG", "N");
    // AGING_SUB is left unset, so its part of the aging tag is 10 blanks, P("", 10).
    rows.at(11).set("DATE", "20240305").set("AGING_CODE", "DELTA").set("AGING_TYPE", "I");
    rows.at(11).set("INS1_CODE", "DELTA").set("INS2_CODE", "AETNA").set("INS3_CODE", "CIGNA");
    rows.at(11).set("FACILITY", "MAIN");

    rows.emplace(12, ExpressionTable("ITEM N11, CLIENTTYPE C1, CLIENT C10, PATIENT C10, "
                                     "INVOICE N10, DATE D, EMPLOYEE C10, CODE C10, TAXFLAG C1"));
    rows.at(12).set("ITEM", "7").set("CLIENTTYPE", "G").set("CLIENT", "G7");
    rows.at(12).set("PATIENT", "P100").set("INVOICE", "1234").set("DATE", "20240305");
    rows.at(12).set("EMPLOYEE", "DRS").set("CODE", "D1110").set("TAXFLAG", "N");

    rows.emplace(13, ExpressionTable("CODE C10, TYPE C1, DESC C40"));
    rows.at(13).set("CODE", "AGING").set("TYPE", "C").set("DESC", "aging report");

    rows.emplace(14, ExpressionTable("CODE C10, COLUMN N4"));
    rows.at(14).set("CODE", "AGING").set("COLUMN", "12");

    rows.emplace(15, ExpressionTable("FILE C10, ITEM N3, TYPE C10"));
    rows.at(15).set("FILE", "PATIENT").set("ITEM", "5");

    rows.emplace(16, ExpressionTable("TYPE C1, CODE C10, COMPANY C40, LASTNAME C30, "
                                     "FIRSTNAME C30, ZIP C10, SS C15, SCHOOL C10"));
    rows.at(16).set("TYPE", "I").set("CODE", "DELTA").set("COMPANY", "Delta Dental Plan");
    rows.at(16).set("LASTNAME", "Brown").set("FIRSTNAME", "Bob").set("ZIP", "02134");
    // SS is 15 wide in this table but 20 wide in table 4, so the same one-field tag gives keys of
    // different lengths.
    rows.at(16).set("SS", "987").set("SCHOOL", "U1");

    rows.emplace(17, ExpressionTable("CLIENTTYPE C1, CLIENT C10, PATIENT C10, EMPLOYEE C10, "
                                     "DATE D, PROCEDURE C10"));
    rows.at(17).set("CLIENTTYPE", "S").set("CLIENT", "P100").set("PATIENT", "P100");
    rows.at(17).set("EMPLOYEE", "DRS").set("DATE", "20241231").set("PROCEDURE", "RECALL");

    rows.emplace(18, ExpressionTable("TYPE N4, CATEGORY C15, EMPLOYEE C10, DATE D"));
    rows.at(18).set("TYPE", "2").set("CATEGORY", "Phone call").set("EMPLOYEE", "DRS");
    rows.at(18).set("DATE", "20240305");

    rows.emplace(21, ExpressionTable("PATIENT C10, CATEGORY C10, DATE D, SEQUENCE N11"));
    rows.at(21).set("PATIENT", "P100").set("SEQUENCE", "42");

    rows.emplace(22, ExpressionTable("INVOICE N10, BILL_TYPE C1, DATE D"));
    rows.at(22).set("INVOICE", "1234").set("DATE", "20240305");

    rows.emplace(23, ExpressionTable("TYPE C1, CODE C10, DESC1 C40, DESC2 C40"));
    rows.at(23).set("TYPE", "1").set("CODE", "ORTHO").set("DESC1", "Orthodontic");
    rows.at(23).set("DESC2", "second line");

    rows.emplace(24, ExpressionTable("DATE D, MAIL_DATE D, ADDRESS C40, PATIENT C10, NAME C20"));
    // MAIL_DATE stays empty, so DTOS(MAIL_DATE) gives 8 blanks. NAME keeps its mixed case because
    // its tag does not upper-case it.
    rows.at(24).set("DATE", "20240305").set("NAME", "Smith,Anna");

    rows.emplace(26, ExpressionTable("AUDIT_USER C10, AUDIT_SEQ N10"));
    // 45356 takes five of STR's ten places, so STR(AUDIT_SEQ,10) gives five leading blanks.
    rows.at(26).set("AUDIT_USER", "DRS").set("AUDIT_SEQ", "45356");
    return rows;
}

// One tag expression for a table's filled row, with the exact bytes its key must hold.
struct TagCase {
    int table;
    const char* key;
    std::string expected;  // the key bytes; its size is the key length
};

// The date most rows carry, in the form DTOS prints it.
const std::string kDate = "20240305";

std::vector<TagCase> tagCases() {
    // name4 traces the name tag of table 4. LASTNAME+SPACE(10) cut to 10 gives "O'Neil-Bar", and
    // UPPER makes it "O'NEIL-BAR". FIRSTNAME cut to 5 is "Jos" with its 0xE9 byte and a space, and
    // UPPER turns that byte into 0xC9.
    const std::string name4 = P("O'NEIL-BAR", 10) + "JOS\xC9 ";
    // STR with no width right-aligns in 10 places: REPEAT 2 gives nine blanks then "2". STR(x,n)
    // right-aligns in n places: STR(INVOICE,10) for 1234 gives six blanks then "1234".
    // SUBSTR(x+SPACE(n),1,n) always yields n bytes, even for a blank field.
    return {
        {2, "EMPLOYEE", P("DRS", 10)},
        {2, "UPPER(LASTNAME+FIRSTNAME)", P("SMITH", 30) + P("ANNA", 30)},
        {2, "APPT_ID", N(3)},
        {2, "GROUP", N(12)},
        {3, "FILE_ID + SUBSTR(PROV_CODE+SPACE(10),1,10) + INS_CODE",
         P("F1", 10) + P("DRS", 10) + P("DELTA", 10)},
        {4, "CODE", P("P100", 10)},
        {4, "ZIP", P("12345", 10)},
        {4, "SS", P("123-45-6789", 20)},
        {4, "CLIENT", P("G7", 10)},
        {4, "REF_CODE", P("R9", 10)},
        {4, "UPPER(SUBSTR(LASTNAME+SPACE(10),1,10))+UPPER(SUBSTR(FIRSTNAME+SPACE(5),1,5))", name4},
        {4, "PROVIDER", P("DRS", 10)},
        {4, "INS1_CODE", P("DELTA", 10)},
        {4, "INS2_CODE", P("AETNA", 10)},
        {4, "INS3_CODE", P("CIGNA", 10)},
        {4, "ATTY_CODE", P("LAW", 10)},
        {4, "REF_TYPE+REF_CODE", "P" + P("R9", 10)},
        {4, "SCHOOL", P("HIGH", 10)},
        {4, "EMPLOYER", P("ACME", 10)},
        {4, "FACILITY", P("MAIN", 10)},
        {4, "BAL_FLAG", "T"},
        {4, "DTOS(BIRTHDATE)", "19800229"},
        {4, "PHONE_HOME", P("555-1234", 20)},
        {4, "UPPER(SUBSTR(ADDRESS1,1,20))", "12 MAIN STREET, APAR"},
        {5, "FEE_CODE", P("STD", 10)},
        {5, "UPPER(SUBSTR(DESC,1,10))", "STANDARD F"},
        {6, "SUBSTR(BILL_CODE+SPACE(10),1,10)+SUBSTR(FEE_CODE,1,10)",
         P("D1110", 10) + P("STD", 10)},
        {6, "SUBSTR(FEE_CODE+SPACE(10),1,10)+SUBSTR(BILL_CODE,1,10)",
         P("STD", 10) + P("D1110", 10)},
        {7, "STR(REPEAT)+EMPLOYEE+DTOS(DATE)+STR(TIME,4)",
         P("         0", 10) + P("DRS", 10) + kDate + " 830"},
        {7, "EMPLOYEE+DTOS(DATE)", P("DRS", 10) + kDate},
        {7, "CLIENT+DTOS(DATE)+STR(TIME,4)", P("G7", 10) + kDate + " 830"},
        {7, "PATIENT+DTOS(DATE)+STR(TIME,4)", P("P100", 10) + kDate + " 830"},
        {7, "PROCEDURE", P("CLEAN", 10)},
        {8, "STR(REPEAT)+EMPLOYEE+DTOS(DATE)", "         2" + P("DRS", 10) + kDate},
        {9, "DONE+CLIENT+DTOS(DATE)+PRT_KEY", "N" + P("G7", 10) + kDate + "A"},
        {9, "DONE+PATIENT+DTOS(DATE)+PRT_KEY", "N" + P("P100", 10) + kDate + "A"},
        {9, "DONE+DTOS(DATE)+PRT_KEY", "N" + kDate + "A"},
        {9, "DONE+EMPLOYEE+DTOS(DATE)+PRT_KEY", "N" + P("DRS", 10) + kDate + "A"},
        {9, "DTOS(DATE)+PRT_KEY", kDate + "A"},
        {9, "EMPLOYEE+DTOS(DATE)+PRT_KEY", P("DRS", 10) + kDate + "A"},
        {9, "CLIENTTYPE+CLIENT+DTOS(DATE)+PRT_KEY", "P" + P("G7", 10) + kDate + "A"},
        {9, "PATIENT+DTOS(DATE)+PRT_KEY", P("P100", 10) + kDate + "A"},
        {9, "EMPLOYEE+REMINDER+DTOS(DATE)", P("DRS", 10) + "Y" + kDate},
        {10, "CODE", P("D1110", 10)},
        {10, "UPPER(SUBSTR(DESC,1,10))", "PROPHYLAXI"},
        {10, "SHORT_LIST + CODE", "Y" + P("D1110", 10)},
        {10, "SHORT_LIST + UPPER(SUBSTR(DESC,1,10))", "YPROPHYLAXI"},
        {10, "PMT_TYPE + CODE", "C" + P("D1110", 10)},
        {10, "PMT_TYPE+UPPER(SUBSTR(DESC,1,10))", "CPROPHYLAXI"},
        {11, "INVOICE", N(1234)},
        {11, "DTOS(DATE)+STR(INVOICE,10)", kDate + "      1234"},
        {11, "CLIENT+STR(INVOICE,10)", P("G7", 10) + "      1234"},
        {11, "PATIENT+STR(INVOICE,10)", P("P100", 10) + "      1234"},
        {11, "PENDING+DTOS(DATE)", "Y" + kDate},
        {11, "PENDING+INS1_CODE+DTOS(DATE)", "Y" + P("DELTA", 10) + kDate},
        {11, "PENDING+INS2_CODE+DTOS(DATE)", "Y" + P("AETNA", 10) + kDate},
        {11, "PENDING+INS3_CODE+DTOS(DATE)", "Y" + P("CIGNA", 10) + kDate},
        {11, "PRINT_FLAG+DTOS(DATE)", "N" + kDate},
        {11,
         "AGING_TYPE+SUBSTR(AGING_CODE+SPACE(10),1,10)+SUBSTR(AGING_SUB+SPACE(10),1,10)+"
         "DTOS(DATE)",
         "I" + P("DELTA", 10) + P("", 10) + kDate},
        {11, "SUBSTR(AGING_CODE+SPACE(10),1,10)+AGING_TYPE+DTOS(DATE)",
         P("DELTA", 10) + "I" + kDate},
        {11, "EMPLOYEE", P("DRS", 10)},
        {11, "INS1_CODE", P("DELTA", 10)},
        {11, "INS2_CODE", P("AETNA", 10)},
        {11, "INS3_CODE", P("CIGNA", 10)},
        {11, "FACILITY", P("MAIN", 10)},
        {12, "DTOS(DATE)+CLIENT", kDate + P("G7", 10)},
        {12, "CLIENTTYPE+CLIENT+DTOS(DATE)", "G" + P("G7", 10) + kDate},
        {12, "CLIENT+STR(INVOICE,10)+DTOS(DATE)", P("G7", 10) + "      1234" + kDate},
        {12, "CLIENT+PATIENT+DTOS(DATE)", P("G7", 10) + P("P100", 10) + kDate},
        {12, "CLIENT+DTOS(DATE)", P("G7", 10) + kDate},
        {12, "PATIENT+DTOS(DATE)", P("P100", 10) + kDate},
        {12, "STR(INVOICE,10)+DTOS(DATE)", "      1234" + kDate},
        {12, "STR(INVOICE,10)+STR(ITEM,10)+DTOS(DATE)", "      1234         7" + kDate},
        {12, "STR(INVOICE,10)+TAXFLAG+DTOS(DATE)", "      1234N" + kDate},
        {12, "CODE", P("D1110", 10)},
        {12, "EMPLOYEE", P("DRS", 10)},
        {13, "CODE", P("AGING", 10)},
        {13, "UPPER(SUBSTR(DESC,1,10))", "AGING REPO"},
        {14, "CODE+STR(COLUMN,3)", P("AGING", 10) + " 12"},
        {15, "FILE+STR(ITEM,3)", P("PATIENT", 10) + "  5"},
        {16, "CODE", P("DELTA", 10)},
        {16, "ZIP", P("02134", 10)},
        {16, "TYPE + CODE", "I" + P("DELTA", 10)},
        {16, "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(LASTNAME,1,10))", "I " + P("BROWN", 10)},
        {16, "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(COMPANY,1,10))", "I DELTA DENT"},
        {16, "UPPER(SUBSTR(COMPANY,1,10))", "DELTA DENT"},
        {16, "UPPER(SUBSTR(LASTNAME+SPACE(10),1,10))+UPPER(SUBSTR(FIRSTNAME+SPACE(5),1,5))",
         P("BROWN", 10) + "BOB  "},
        {16, "SS", P("987", 15)},
        {16, "SCHOOL", P("U1", 10)},
        {17, "DTOS(DATE)+CLIENT", "20241231" + P("P100", 10)},
        {17, "CLIENTTYPE+CLIENT+DTOS(DATE)", "S" + P("P100", 10) + "20241231"},
        {17, "PATIENT+DTOS(DATE)", P("P100", 10) + "20241231"},
        {17, "PROCEDURE", P("RECALL", 10)},
        {17, "EMPLOYEE", P("DRS", 10)},
        {18, "EMPLOYEE+UPPER(CATEGORY)+DTOS(DATE)", P("DRS", 10) + P("PHONE CALL", 15) + kDate},
        {18, "UPPER(CATEGORY)+DTOS(DATE)", P("PHONE CALL", 15) + kDate},
        {18, "TYPE", N(2)},
        {21, "SUBSTR(PATIENT+SPACE(10),1,10) + STR(SEQUENCE,10)", P("P100", 10) + "        42"},
        {22, "STR(INVOICE,10)+DTOS(DATE)", "      1234" + kDate},
        {22, "DTOS(DATE)+STR(INVOICE,10)", kDate + "      1234"},
        {23, "SUBSTR(TYPE+SPACE(2),1,2) + CODE", "1 " + P("ORTHO", 10)},
        {23, "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(DESC1,1,10))", "1 ORTHODONTI"},
        {23, "SUBSTR(TYPE+SPACE(2),1,2) + UPPER(SUBSTR(DESC2,1,10))+CODE",
         "1 SECOND LIN" + P("ORTHO", 10)},
        {24, "DTOS(MAIL_DATE) + DTOS(DATE) + NAME", "        " + kDate + P("Smith,Anna", 20)},
        {26, "SUBSTR(AUDIT_USER+SPACE(10),1,10) + STR(AUDIT_SEQ,10)", P("DRS", 10) + "     45356"},
        {26, "STR(AUDIT_SEQ,10) + AUDIT_USER", "     45356" + P("DRS", 10)},
    };
}

// For every case, the test compiles the tag against the row's layout, checks the key length,
// evaluates the key into a buffer of that length and compares the bytes.
TEST(ExpressionIndexKeys, EveryPracticeTagGivesItsKeyBytesAndLength) {
    const auto rows = practiceRows();
    // Every case compiles with this one code page, and the upper-cased byte in the name4 case
    // depends on it.
    const CodePage windows1252(0x03);
    for (const TagCase& c : tagCases()) {
        // One test covers every tag, so SCOPED_TRACE adds the table number and expression to any
        // failure inside the loop.
        SCOPED_TRACE(std::string("table ") + std::to_string(c.table) + ": " + c.key);
        const ExpressionTable& row = rows.at(c.table);
        auto compiled = Expression::compile(c.key, row.layout, windows1252);
        ASSERT_TRUE(compiled.ok()) << compiled.status().message();
        // The length is checked on its own and first, so a case with a wrong length is reported as
        // a length failure and its bytes are never compared.
        ASSERT_EQ(compiled->keyLength(), c.expected.size());
        // The buffer is sized from keyLength, the number of bytes evaluateKey writes.
        std::string key(compiled->keyLength(), '\0');
        compiled->evaluateKey(row.data(), reinterpret_cast<uint8_t*>(key.data()));
        EXPECT_EQ(key, c.expected);
        // A key said to be made of the row's bytes as they are is those bytes.
        std::string joined;
        // keyPieces lists (offset in the row, length) spans. When the list is not empty, copying
        // those spans out of the row must give the same key that evaluation gave.
        for (const auto& [from, length] : compiled->keyPieces())
            joined.append(reinterpret_cast<const char*>(row.data()) + from, length);
        // An empty list means the key is computed, so there are no spans to check against.
        if (!joined.empty()) {
            EXPECT_EQ(joined, c.expected);
        }
    }
}

// Which keys are the row's bytes as they are: character fields and DTOS() of date fields
// joined, filling the key; anything that changes or cuts the bytes is computed.
TEST(ExpressionIndexKeys, OnlyJoinedFieldsAndDatesAreKeysMadeOfTheRowsBytes) {
    // EMPLOYEE starts at offset 1 because offset 0 holds a byte before the first field, and DATE
    // follows at 1 + 10 = 11. These offsets set the expected spans below.
    ExpressionTable appt("EMPLOYEE C10, DATE D, TIME N4, REPEAT N4, BAL_FLAG L");
    const CodePage cp(0x03);
    // An empty span list means the expression is expected to be computed. UPPER, SUBSTR, STR, the
    // '-' join and bare DATE or TIME all fall in that group.
    const struct {
        const char* key;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    } cases[] = {
        {"EMPLOYEE", {{1, 10}}},
        {"EMPLOYEE+DTOS(DATE)", {{1, 10}, {11, 8}}},
        {"DTOS(DATE)+EMPLOYEE+EMPLOYEE", {{11, 8}, {1, 10}, {1, 10}}},
        {"UPPER(EMPLOYEE)", {}},
        {"SUBSTR(EMPLOYEE,1,3)+DTOS(DATE)", {}},
        {"STR(TIME,4)+EMPLOYEE", {}},
        {"EMPLOYEE-DTOS(DATE)", {}},
        {"DATE", {}},
        {"TIME", {}},
    };
    // A field used twice yields its span twice, in expression order, as the
    // DTOS(DATE)+EMPLOYEE+EMPLOYEE case expects.
    for (const auto& c : cases) {
        auto e = Expression::compile(c.key, appt.layout, cp);
        ASSERT_TRUE(e.ok()) << e.status().message();
        EXPECT_EQ(e->keyPieces(), c.pieces) << c.key;
    }
}

// Keys of a new, empty row: blank text, 8 blanks for an empty date, 0 for numbers and dates.
TEST(ExpressionIndexKeys, BlankRowKeysKeepTheirLength) {
    // No field is set, so every byte of the row is blank.
    ExpressionTable appt("EMPLOYEE C10, DATE D, TIME N4, REPEAT N4, BAL_FLAG L");
    const CodePage cp(0x03);
    // For the first case: STR(REPEAT) on the blank N4 gives nine blanks and "0", then the blank
    // EMPLOYEE adds 10 spaces, giving P("         0", 20). DTOS of the empty date adds 8 blanks
    // and STR(TIME,4) adds "   0", for 32 bytes in all. A blank logical keys as "F".
    const struct {
        const char* key;
        std::string expected;
    } cases[] = {
        {"STR(REPEAT)+EMPLOYEE+DTOS(DATE)+STR(TIME,4)", P("         0", 20) + P("", 8) + "   0"},
        {"DTOS(DATE)", "        "},
        {"DATE", N(0)},
        {"TIME", N(0)},
        {"BAL_FLAG", "F"},
    };
    for (const auto& c : cases) {
        auto e = Expression::compile(c.key, appt.layout, cp);
        ASSERT_TRUE(e.ok()) << e.status().message();
        // The length comes from the compiled expression, not from the row, so a blank row must
        // still fill every byte of the key.
        std::string key(e->keyLength(), '\0');
        e->evaluateKey(appt.data(), reinterpret_cast<uint8_t*>(key.data()));
        EXPECT_EQ(key, c.expected) << c.key;
    }
}

}  // namespace
