// The records of the electronic claim file: a fixture claim against a file written by hand from
// the record layouts, and the amounts and texts the fixed columns cannot hold.

#include <gtest/gtest.h>

#include "core/data/data_dictionary.h"
#include "core/rules_on_post_fixture.h"
#include "templates/claims/eclaim_records.h"
#include "templates/template_test_support.h"

namespace tolvenix::test {
namespace {

class EClaimRecordsTest : public ::testing::Test {
protected:
    // Each test gets its own practice files holding these six tables, so rows added by one test
    // are never seen by another.
    PracticeFiles practice{{TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Contact,
                            TableNo::Invoice, TableNo::Tran}};
    db::CodePage cp;

    // Adds one row to the table and hands back the open cursor, so the record builders below can
    // read that row's fields; a failed open or add is reported through the test's expectations.
    std::unique_ptr<db::Cursor> row(int table, const Values& values) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok());
        db::Status s = addRow(**c, values);
        EXPECT_TRUE(s.ok()) << s.message();
        return std::move(*c);
    }
};

TEST_F(EClaimRecordsTest, ClaimFileMatchesTheRecordLayouts) {
    auto firm = row(TableNo::Firm, {{"NAME", "Maple Street Dental"}, {"ADDRESS1", "12 Maple St"},
                                    {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02110"},
                                    {"PHONE", "(617) 555-0100"}});
    auto provider = row(TableNo::Employee,
                        {{"EMPLOYEE", "DR1"}, {"FIRSTNAME", "Ann"}, {"MIDDLE", "B"},
                         {"LASTNAME", "Carter"}, {"ADDRESS1", "12 Maple St"}, {"CITY", "Boston"},
                         {"STATE", "MA"}, {"ZIP", "02110"}, {"LICENSE", "DL123"},
                         {"TAX_ID", "04-1234567"}});
    auto patient = row(TableNo::Patient,
                       {{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Anna"},
                        {"MIDDLE", "Q"}, {"SEX", "F"}, {"BIRTHDATE", "7/4/1990"},
                        {"ADDRESS1", "5 Elm Rd"}, {"CITY", "Boston"}, {"STATE", "MA"},
                        {"ZIP", "02111"}, {"PHONE", "(617) 555-0199"}, {"SIG_INFO", "T"},
                        {"SIG_ASSIGN", "F"}, {"EMPLOYER", "ACME"}});
    auto insurer = row(TableNo::Contact, {{"CODE", "DELTA"}, {"COMPANY", "Delta Dental"},
                                          {"ADDRESS1", "PO Box 9"}, {"CITY", "Boston"},
                                          {"STATE", "MA"}, {"ZIP", "02110"}});
    auto employer = row(TableNo::Contact, {{"CODE", "ACME"}, {"COMPANY", "Acme Corp"},
                                           {"ADDRESS1", "1 Main St"}, {"CITY", "Quincy"},
                                           {"STATE", "MA"}, {"ZIP", "02169"}});
    auto bill = row(TableNo::Invoice,
                    {{"INVOICE", "7"}, {"PATIENT", "P1"}, {"INS1_CODE", "DELTA"},
                     {"INS1_ID", "ID123"}, {"INS1_NAME", "Anna Smith"}, {"INS1_GROUP", "GRP9"},
                     {"INS1_GREL", "M"}, {"ORTHO_MOS", "5"}, {"LOCATION", "H"}});
    auto line1 = row(TableNo::Tran, {{"INVOICE", "7"}, {"DATE", "3/2/2026"}, {"CODE", "D1110"},
                                     {"EXTENDED", "85"}, {"TOOTH", "ul"},
                                     {"NOTES", "clean\r\nfull"}});
    auto line2 = row(TableNo::Tran, {{"INVOICE", "7"}, {"DATE", "3/3/2026"}, {"CODE", "D0120"},
                                     {"EXTENDED", "12.5"}, {"TOOTH", "3"}, {"SURFACE", "MO"}});

    // The records are built in the order the file lists them: practice, provider, patient,
    // insured, claim, then one record per service line numbered 1 and 2.
    std::vector<db::Result<std::string>> records = {
        EClaimPracticeRecord(cp, firm.get(), "FAC001"),
        EClaimProviderRecord(cp, provider.get(), firm.get(), "FAC001"),
        EClaimPatientRecord(cp, patient.get(), nullptr, false, false),
        EClaimInsuredRecord(cp, 1, *bill, 1, insurer.get(), patient.get(), patient.get(),
                            employer.get()),
        EClaimClaimRecord(cp, *bill, 1),
        EClaimLineRecord(cp, *line1, *bill, 1, "d1110 ", false),
        EClaimLineRecord(cp, *line2, *bill, 2, "D0120", false),
    };
    // Each record is ended with CR LF, as in the claim file itself, so the golden text can be
    // compared byte for byte.
    QByteArray file;
    for (const auto& record : records) {
        ASSERT_TRUE(record.ok()) << record.status().message();
        file += QByteArray::fromStdString(*record) + "\r\n";
    }
    ExpectTemplateGolden(QStringLiteral("claim_file.rec"), file);
}

// Each case gives a line amount and tooth and either the expected columns 4 to 31 of the line
// record or a refusal naming the bill.
TEST_F(EClaimRecordsTest, AmountsTeethAndTextsThatTheColumnsCannotHoldAsTheyAre) {
    auto bill = row(TableNo::Invoice, {{"INVOICE", "42"}, {"LOCATION", "O"}});
    struct Case {
        const char* amount;
        const char* tooth;
        bool refused;
        const char* columns4to31;  // place, tooth, surface, date, code, cents, area
    };
    // The cents column is six digits: 9999.99 fills it as 999999, while 10000 would need seven and
    // is refused, as is a negative amount. The halves go to the even cent: 0.005 gives 000000 and
    // 0.015 gives 000002.
    const Case cases[] = {
        {"9999.99", "32", false, "  32     000000     999999  "},
        {"0.005", "u", false, "   U     000000     000000  "},
        {"0.015", "", false, "         000000     000002  "},
        {"10000", "", true, ""},
        {"-12.5", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        auto line = row(TableNo::Tran, {{"INVOICE", "42"}, {"EXTENDED", c.amount},
                                        {"TOOTH", c.tooth}, {"NOTES", "a\tb\x01"}});
        auto record = EClaimLineRecord(cp, *line, *bill, 3, QString(), true);
        if (c.refused) {
            ASSERT_FALSE(record.ok());
            EXPECT_NE(record.status().message().find("bill 42"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(record.ok()) << record.status().message();
        // An offset of 3 with a length of 28 covers the one-based columns 4 through 31.
        EXPECT_EQ(record->substr(3, 28), c.columns4to31);
        // The notes "a", tab, "b", 0x01 come out as "a b " in the four bytes from offset 47.
        EXPECT_EQ(record->substr(47, 4), "a b ");  // control characters become blanks
    }

    // Text is written in the tables' code page and cut by bytes; a phone keeps its left part.
    auto firm = row(TableNo::Firm, {{"NAME", QString::fromUtf8("Zahnärzte Müller")},
                                    {"PHONE", "(617) 555-0100 ext 12345"}});
    // The facility id carries a newline, which must come out as a blank in the 8-byte column.
    auto practice = EClaimPracticeRecord(cp, firm.get(), "FAC\n1");
    ASSERT_TRUE(practice.ok());
    // The UTF-8 name comes out as 16 single bytes, with the umlauts as 0xE4 and 0xFC.
    EXPECT_EQ(practice->substr(1, 16), "Zahn\xe4rzte M\xfcller");
    // The phone column is 14 bytes wide, so " ext 12345" is dropped and "(617) 555-0100" is kept.
    EXPECT_EQ(practice->substr(144, 14), "(617) 555-0100");
    EXPECT_EQ(practice->substr(158, 8), "FAC 1   ");
}

}  // namespace
}  // namespace tolvenix::test
