// The import: header files and conversion maps, the value rules, the completion by target and
// the failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup/exchange/import_complete.h"
#include "core/data/whole_post.h"
#include "db/crashing_child.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "core/data/rules/rules_on_post_messages.h"
#include "backup/exchange_practice.h"
#include "core/other_workstation.h"

namespace tolvenix::test {
namespace {

using Import = ExchangeTest;

TEST_F(Import, StoresHeaderColumnsByTheirRules) {
    write("EMP.TXT",
          "EMPLOYEE,LASTNAME,FIRSTNAME,CITY,BIRTHDATE,PHONE,FAX,PHONE_EXT\r\n"
          "E1,Smith John,Mary,Boston,20040115,555-1234,800555,12\r\n"
          "E2,\"Smith John\",Mary,Boston,1/5/04,,,\r\n"
          "E3,Doe,Jo,Salem,01/05/2004\r\n"
          "e4 , \"Caf\xe9\" ,\"\",\"Lee, MA\",20041332,\"(800) 555-1234\",,\r\n");
    ASSERT_TRUE(import(TableNo::Employee, "EMP.TXT").ok());
    struct Case {
        const char* code;
        const char* field;
        const char* stored;
    } cases[] = {
        // An unquoted value ends at the blank: the rest moves one column on.
        {"E1", "LASTNAME", "Smith"},     {"E1", "FIRSTNAME", "John"},
        {"E1", "CITY", "Mary"},          {"E1", "BIRTHDATE", ""},  // "Boston" is too short
        {"E1", "PHONE", "(  2)004-0115"}, {"E1", "FAX", "(   )555-1234"},
        {"E2", "LASTNAME", "Smith John"}, {"E2", "CITY", "Boston"},
        // An empty phone is a telephone edit's empty text (read back without its end blanks).
        {"E2", "BIRTHDATE", ""},         {"E2", "PHONE", "(   )   -"},
        {"E3", "BIRTHDATE", "20040105"}, {"E3", "PHONE", "(   )   -"},
        {"E1", "PHONE_EXT", "800555"},
        {"E3", "PHONE_EXT", ""},         {"e4", "LASTNAME", "Café"},
        {"e4", "CITY", "Lee, MA"},       {"e4", "BIRTHDATE", ""},
        {"e4", "PHONE", "(800) 55-5123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", c.code, c.field), c.stored)
            << c.code << " " << c.field;
    EXPECT_EQ(rows(TableNo::Employee), 4);
}

TEST_F(Import, DatesAndPhonesAsTheEdgeCasesSay) {
    write("E.TXT",
          "EMPLOYEE,BIRTHDATE,PHONE,PHONE_EXT\r\n"
          "A,20040115,555-1234,12\r\n"
          "B,1/5/04,8005551234,\r\n"
          "C,01/05/2004,,\r\n");
    ASSERT_TRUE(import(TableNo::Employee, "E.TXT").ok());
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "A", "BIRTHDATE"), "20040115");
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "A", "PHONE"), "(   )555-1234");
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "A", "PHONE_EXT"), "12");
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "B", "BIRTHDATE"), "");
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "B", "PHONE"), "(800)555-1234");
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "C", "BIRTHDATE"), "20040105");
}

TEST_F(Import, AForeignPatientFileNamesFamilyMembers) {
    // The map's second line is blank: that column is skipped.
    write("PATIENT.CVT",
          "CODE        patient code\r\n\r\nCLIENT\r\nLASTNAME\r\nINS1_GUAR\r\nINS1_NAME\r\n"
          "INS1_GREL\r\n");
    write("PATS.TXT",
          "\"1234\",\"skip\",\"01\",\"Doe\",\"1234\",\"00\",\"03\"\r\n"
          "\"1234\",\"skip\",\"00\",\"Doe\",\"1234\",\"00\",\"01\"\r\n"
          "\"9000\",\"skip\",\"9000\",\"Roe\",\"\",\"\",\"\"\r\n");
    ASSERT_TRUE(import(TableNo::Patient, "PATS.TXT").ok());
    struct Case {
        const char* code;
        const char* field;
        const char* stored;
    } cases[] = {
        {"123401", "CLIENT", "123400"},    {"123401", "CLIENTTYPE", "P"},
        {"123401", "INS1_GUAR", "123400"}, {"123401", "INS1_NAME", ""},
        {"123401", "INS1_GTYPE", "P"},     {"123401", "INS1_TYPE", "0"},
        {"123401", "INS1_GREL", "P"},      {"123401", "FEE_CODE", "0"},
        {"123401", "BILL_PAT", "T"},       {"123401", "LASTNAME", "Doe"},
        {"123400", "CLIENT", "123400"},    {"123400", "CLIENTTYPE", "S"},
        {"123400", "INS1_GTYPE", "S"},     {"123400", "INS2_GTYPE", "P"},
        // A responsible party code of three characters or more is kept as it is.
        {"9000", "CLIENT", "9000"},        {"9000", "CLIENTTYPE", ""},
        {"9000", "INS1_TYPE", ""},         {"9000", "FEE_CODE", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(TableNo::Patient, "CODE", c.code, c.field), c.stored)
            << c.code << " " << c.field;
}

// A file or map that is not there is told, and nothing is written.
TEST_F(Import, AMissingFileOrMapIsTold) {
    write("NOMAP.TXT", "\"1234\",\"01\"\r\n");
    const QString noMap = kImportNoMapMessage.arg(m_folder.filePath("NOMAP.TXT"));
    struct Case {
        int table;
        const char* name;
        QString message;
    } cases[] = {
        {TableNo::Patient, "NOMAP.TXT", kImportMapMissingMessage.arg(m_folder.filePath("PATIENT.CVT"))},
        {TableNo::Employee, "NOMAP.TXT", noMap},  // no map for employees
        {TableNo::Contact, "NOMAP.TXT", noMap},   // no 31, 05 or 03 in the name
        {TableNo::Patient, "NO SUCH FILE.TXT",
         kImportFileMissingMessage.arg(m_folder.filePath("NO SUCH FILE.TXT"))},
        {TableNo::Patient, "", kImportFileMissingMessage.arg(m_folder.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::Status s = import(c.table, c.name);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.message(), c.message.toStdString());
    }
    EXPECT_EQ(rows(TableNo::Patient), 0);
    EXPECT_EQ(rows(TableNo::Employee), 0);
    EXPECT_EQ(rows(TableNo::Contact), 0);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The kind of an address file is told by its own name, not by the folders it lies in.
TEST_F(Import, AddressFilesAreKnownByTheirNameAlone) {
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("in2031"));
    ASSERT_TRUE(addRow(m_practice[TableNo::Contact], {{"CODE", "JON01"}}).ok());
    write("in2031/ADDR03.TXT", "CODE,TYPE\r\nJON01,P\r\nA1,r\r\n");
    ASSERT_TRUE(import(TableNo::Contact, "in2031/ADDR03.TXT").ok());
    EXPECT_EQ(m_messages.shown().size(), 1);  // JON01 is on file
    EXPECT_EQ(rows(TableNo::Contact), 2);
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A1", "TYPE"), "P");

    write("GUARANT.CVT", "CODE\r\nLASTNAME\r\n");
    write("INSCO.CVT", "CODE\r\nCOMPANY\r\n");
    write("in2031/INS05.TXT", "\"DELTA\",\"Delta Dental\"\r\n");
    ASSERT_TRUE(import(TableNo::Contact, "in2031/INS05.TXT").ok());
    EXPECT_EQ(field(TableNo::Contact, "CODE", "DELTA", "COMPANY"), "Delta Dental");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "DELTA", "TYPE"), "I");
}

// A file saved with a UTF-8 byte-order mark is read as UTF-8.
TEST_F(Import, AByteOrderMarkMeansUtf8) {
    write("BOM.TXT", "\xEF\xBB\xBF" "EMPLOYEE,LASTNAME\r\nE1,Caf\xC3\xA9\r\n");
    const db::Status s = import(TableNo::Employee, "BOM.TXT");
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(field(TableNo::Employee, "EMPLOYEE", "E1", "LASTNAME"), "Café");
}

// Amounts with more than cents are rounded as the program rounds money (a half to the even
// cent) before the rules on post add them up.
TEST_F(Import, AmountsAreRoundedToCentsBeforeTheRulesSeeThem) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}})
                    .ok());
    write("LINES.TXT", "INVOICE,PATIENT,CLIENT,CLIENTTYPE,DESC,AMOUNT,EXTENDED\r\n"
                       "100,P1,P1,S,A,80.125,80.125\r\n100,P1,P1,S,B,1.125,1.125\r\n");
    ASSERT_TRUE(import(TableNo::Tran, "LINES.TXT").ok());
    EXPECT_EQ(field(TableNo::Tran, "DESC", "A", "EXTENDED"), "80.12");
    EXPECT_EQ(field(TableNo::Tran, "DESC", "A", "AMOUNT"), "80.12");
    EXPECT_EQ(field(TableNo::Tran, "DESC", "B", "EXTENDED"), "1.12");
    EXPECT_EQ(field(TableNo::Invoice, "INVOICE", "100", "CHARGES"), "81.24");
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P1", "CHARGES"), "81.24");
}

// Bill lines of patients not on file are told once for the whole run.
TEST_F(Import, LinesOfPatientsNotOnFileAreToldOnce) {
    write("LINES.TXT", "INVOICE,PATIENT,CLIENT,CLIENTTYPE,EXTENDED\r\n"
                       "100,GONE1,GONE1,S,10\r\n100,GONE1,GONE1,S,20\r\n101,GONE2,GONE2,S,5\r\n");
    ASSERT_TRUE(import(TableNo::Tran, "LINES.TXT").ok());
    EXPECT_EQ(rows(TableNo::Tran), 3);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, MessageKind::Warning);
    EXPECT_EQ(m_messages.lastText(),
              MissingRowsSummaryTitle + "\n" + MissingPatientsSummaryText.arg(3).arg("GONE1, GONE2"));
}

// A file that is no import file is refused without showing anything of what it holds: a table
// of the practice, or text whose first line names none of the target's fields.
TEST_F(Import, AFileThatIsNoImportFileIsRefusedWithoutItsContent) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "SECRET01"}, {"LASTNAME", "Hidden"}})
                    .ok());
    write("LETTER.TXT", "Dear Dr Smith, thank you\r\nfor the visit\r\n");
    const QString table = QString::fromStdString(m_practice.path(TableNo::Patient));
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {table, kImportNotTextMessage.arg(table)},
        {QStringLiteral("LETTER.TXT"), kImportNoFieldsMessage.arg(m_folder.filePath("LETTER.TXT"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const db::Status s = import(TableNo::Task, c.name);
        EXPECT_EQ(s.message(), c.message.toStdString());
    }
    EXPECT_EQ(rows(TableNo::Task), 0);
}

TEST_F(Import, AddressFilesByName) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Contact], {{"CODE", "SMI01"}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Contact], {{"CODE", "JON01"}, {"COMPANY", "Acme"},
                                                      {"FIRSTNAME", "Ann"}, {"LASTNAME", "Smith"}})
                    .ok());
    // A guarantor file: every row a guarantor; a code on file refuses the file.
    write("IMPORT31.TXT", "CODE,LASTNAME,TYPE\r\nSMI01,Smith,I\r\nNEW01,New,X\r\n");
    EXPECT_EQ(import(TableNo::Contact, "IMPORT31.TXT").message(),
              ("Line 2, field CODE: 'SMI01' is already on file." + kImportNothingDone).toStdString());
    EXPECT_EQ(rows(TableNo::Contact), 2);
    write("IMPORT31.TXT", "CODE,LASTNAME,TYPE\r\nSMI02,Smith,I\r\nNEW01,New,X\r\n");
    ASSERT_TRUE(import(TableNo::Contact, "IMPORT31.TXT").ok());
    EXPECT_EQ(rows(TableNo::Contact), 4);
    EXPECT_EQ(field(TableNo::Contact, "CODE", "NEW01", "TYPE"), "G");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "NEW01", "INDIVIDUAL"), "T");
    EXPECT_TRUE(m_messages.shown().isEmpty());

    write("INS05.TXT", "CODE,COMPANY\r\nINS01,Delta\r\n");
    ASSERT_TRUE(import(TableNo::Contact, "INS05.TXT").ok());
    EXPECT_EQ(field(TableNo::Contact, "CODE", "INS01", "TYPE"), "I");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "INS01", "INDIVIDUAL"), "F");

    // Any other address file: a code on file is refused with the message, the rest go in.
    write("ADDR03.TXT",
          "CODE,COMPANY,FIRSTNAME,LASTNAME,TYPE\r\n"
          "JON01,Bolt,Bob,Jones,P\r\n"
          "A1,,,,r\r\nA2,,,,E\r\nA3,,,,x\r\nA4,,,,s\r\n");
    ASSERT_TRUE(import(TableNo::Contact, "ADDR03.TXT").ok());
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, MessageKind::Error);
    EXPECT_EQ(m_messages.lastText(),
              "** Duplicate Code Used in Address File **\n\nCode: 'JON01' is already used by:\n"
              "Acme\nAnn Smith\n\nYou will need to manually re-enter the information for:\n"
              "Bolt\nBob Jones\n\nPlease make a note of it.");
    EXPECT_EQ(rows(TableNo::Contact), 9);
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A1", "TYPE"), "P");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A2", "TYPE"), "B");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A3", "TYPE"), "");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A4", "TYPE"), "S");
    EXPECT_EQ(field(TableNo::Contact, "CODE", "A4", "INDIVIDUAL"), "T");
}

TEST_F(Import, BillingCodesTakeTheirKindAndTheCodeWindowRules) {
    for (const char* schedule : {"0", "PPO"})
        ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", schedule}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Code], {{"CODE", "OLD"}, {"DESC", "On file"},
                                                   {"CODE_TYPE", "CH"}, {"FEE", "10"}})
                    .ok());
    write("CODES.TXT",
          "CODE,DESC,CODE_CAT1,FEE,TAXABLE,BILL_PAT,GRAPH_CAT\r\n"
          "PAY,Payment,3,0,T,T,\r\n"
          "D1110,Cleaning,,80,F,F,25\r\n"
          "OLD,Changed,2,99,F,F,\r\n"
          "WO,Write-off,8,,,,\r\n"
          "X6,Other,6,,,,\r\n");
    ASSERT_TRUE(import(TableNo::Code, "CODES.TXT").ok());
    struct Case {
        const char* code;
        const char* field;
        const char* stored;
    } cases[] = {
        {"PAY", "CODE_TYPE", "PP"},   {"PAY", "TAXABLE", "F"},     {"PAY", "BILL_PAT", "F"},
        {"PAY", "BILL_INS", "F"},     {"PAY", "BILL_NEVER", "F"},  {"PAY", "PMT_TYPE", "Y"},
        {"D1110", "CODE_TYPE", "CH"}, {"D1110", "PMT_TYPE", "N"},
        // The code window's rules: a procedure's CDT code and a graph category out of range.
        {"D1110", "ADA_CODE", "D1110"}, {"D1110", "GRAPH_CAT", ""},
        {"OLD", "DESC", "On file"},   {"OLD", "FEE", "10.00"},     {"OLD", "CODE_TYPE", "CH"},
        {"WO", "CODE_TYPE", "WO"},    {"X6", "CODE_TYPE", "IP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(TableNo::Code, "CODE", c.code, c.field), c.stored)
            << c.code << " " << c.field;
    EXPECT_EQ(rows(TableNo::Code), 5);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    // Every schedule holds one row of each new code, the procedure's priced at its fee.
    auto fees = db::Cursor::open(m_practice.path(TableNo::FeeDetail), db::AccessMode::ReadOnly);
    ASSERT_TRUE(fees.ok());
    int d1110 = 0;
    for (db::Status s = (*fees)->first(); s && !(*fees)->eof(); s = (*fees)->next()) {
        if ((*fees)->asString("BILL_CODE") != "D1110") continue;
        ++d1110;
        EXPECT_DOUBLE_EQ((*fees)->asNumber("AMOUNT"), 80);
    }
    EXPECT_EQ(d1110, 2);
}

TEST_F(Import, BillsAndLinesOfFamilyMembers) {
    write("BILLS.TXT",
          "INVOICE,PATIENT,DATE,INS1_BILL,INS1_DATE,INS2_BILL,INS2_DATE,DIAG1,DIAG2,DIAG3,"
          "INS1_GUAR,INS2_GUAR\r\n"
          "100,1234,20040115,T,,T,20040201,01,00,01,1234,1234\r\n"
          "101,5555,20040115,F,,,,D123,,,,\r\n");
    ASSERT_TRUE(import(TableNo::Invoice, "BILLS.TXT").ok());
    struct Case {
        const char* invoice;
        const char* field;
        const char* stored;
    } cases[] = {
        {"100", "PATIENT", "123401"},   {"100", "INS1_DATE", "20040115"},
        {"100", "INS2_DATE", "20040201"}, {"100", "DIAG1", ""},
        {"100", "INS1_GUAR", "123400"}, {"100", "INS1_GTYPE", "P"},
        {"100", "INS2_GUAR", "123401"}, {"100", "INS2_GTYPE", "S"},
        {"100", "INS1_TYPE", "0"},      {"100", "DIAG2", ""},
        {"100", "DIAG3", ""},           {"101", "PATIENT", "5555"},
        {"101", "DIAG1", "D123"},       {"101", "INS1_DATE", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field(TableNo::Invoice, "INVOICE", c.invoice, c.field), c.stored)
            << c.invoice << " " << c.field;

    write("TRAN08.TXT", "INVOICE,PATIENT,MOD1,MOD2,DESC,EXTENDED\r\n"
                        "100,1234,,01,A,50\r\n100,1234,X,01,B,25.5\r\n");
    ASSERT_TRUE(import(TableNo::Tran, "TRAN08.TXT").ok());
    // Lines go in through the shared component, so the bill's running totals follow them.
    EXPECT_EQ(field(TableNo::Invoice, "INVOICE", "100", "CHARGES"), "75.50");
    EXPECT_EQ(field(TableNo::Tran, "DESC", "A", "PATIENT"), "123401");
    EXPECT_EQ(field(TableNo::Tran, "DESC", "B", "PATIENT"), "1234");
    write("TRAN.TXT", "INVOICE,PATIENT,MOD1,MOD2,DESC\r\n100,1234,,01,C\r\n");
    ASSERT_TRUE(import(TableNo::Tran, "TRAN.TXT").ok());
    EXPECT_EQ(field(TableNo::Tran, "DESC", "C", "PATIENT"), "1234");
}

// A bill the lines make belongs to their patient: it is among the bills bearing the patient's
// code, and those bills add up to the patient's balance.
TEST_F(Import, ABillMadeByItsLinesBelongsToTheirPatient) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}})
                    .ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Invoice], {{"INVOICE", "100"}, {"PATIENT", "P1"},
                                                       {"CLIENT", "P1"}, {"CLIENTTYPE", "S"}})
                    .ok());
    write("LINES.TXT", "INVOICE,PATIENT,CLIENT,CLIENTTYPE,DESC,EXTENDED\r\n"
                       "100,P1,P1,S,A,40\r\n200,P1,P1,S,B,25\r\n200,P1,P1,S,C,-5\r\n");
    ASSERT_TRUE(import(TableNo::Tran, "LINES.TXT").ok());
    EXPECT_EQ(field(TableNo::Invoice, "INVOICE", "200", "PATIENT"), "P1");
    EXPECT_EQ(field(TableNo::Invoice, "INVOICE", "200", "CLIENTTYPE"), "S");
    auto bills = db::Cursor::open(m_practice.path(TableNo::Invoice), db::AccessMode::ReadOnly);
    ASSERT_TRUE(bills.ok());
    double sum = 0;
    for (db::Status s = (*bills)->first(); s && !(*bills)->eof(); s = (*bills)->next())
        if ((*bills)->asString("PATIENT") == "P1") sum += (*bills)->asNumber("BALANCE");
    EXPECT_DOUBLE_EQ(sum, 60);
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P1", "CHARGES"), "65.00");
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P1", "PAYMENTS"), "-5.00");
}

// Blank lines, a last one after the final line end among them, are passed over.
TEST_F(Import, BlankLinesArePassedOver) {
    write("T.TXT", "TASK,CLIENTTYPE,CLIENT,PATIENT,EMPLOYEE,PRIORITY,PRT_KEY\r\n"
                   "A,P,C1\r\n\r\n  \r\nB,P,C2\r\n\r\n");
    ASSERT_TRUE(import(TableNo::Task, "T.TXT").ok());
    EXPECT_EQ(rows(TableNo::Task), 2);
    EXPECT_EQ(field(TableNo::Task, "TASK", "B", "CLIENT"), "C2");
}

// Every line is checked before the first is posted: a bad line anywhere leaves the table as it
// was, and the message says nothing went in.
TEST_F(Import, BadInputRefusesTheWholeFile) {
    struct Case {
        const char* text;
        QString message;
        int rows;
    } cases[] = {
        {"EMPLOYEE,NOSUCH\r\nA,1\r\n", "Field 'NOSUCH' not found.", 0},
        {"TASK,MASTER\r\nA,1\r\nB,x\r\nC,3\r\n",
         "Line 3, field MASTER: 'x' is not a valid integer value", 0},
        {"TASK,DATE\r\nA,20040115\r\nB,\"not a date\"\r\n",
         "Line 3, field DATE: 'not a date' is not a valid date", 0},
        {"TASK,CLIENTTYPE,CLIENT,PATIENT,EMPLOYEE,PRIORITY,PRT_KEY,DONE\r\nB,,,,,,,\r\nA\r\n",
         "Line 3 of the import file has too few values.", 0},
        {"TASK,CLIENTTYPE,CLIENT,PATIENT,EMPLOYEE,PRIORITY\r\nA\r\nB,\r\n", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PracticeFiles practice = MakeExchangeFiles();
        write("BAD.TXT", c.text);
        const int table = QByteArray(c.text).startsWith("EMPLOYEE") ? TableNo::Employee
                                                                     : TableNo::Task;
        ImportRequest request;
        request.table = table;
        request.importName = QStringLiteral("BAD.TXT");
        const db::Status s = ImportFile(practice.files, practice[table], request);
        const QString expected = c.message.isEmpty() ? c.message : c.message + kImportNothingDone;
        EXPECT_EQ(s.message(), expected.toStdString());
        EXPECT_EQ(rowCount(practice[table]), c.rows);
        EXPECT_EQ(practice[table].state(), db::CursorState::Browse);
    }
}

// An amount that is not wholly a number is damage of the file: the file is refused and names it,
// never stored blank or as the number of its beginning.
TEST_F(Import, AnAmountThatIsNoNumberRefusesTheWholeFile) {
    for (const char* bad : {"4O", "1e3", "abc", "12.3.4"}) {
        SCOPED_TRACE(bad);
        PracticeFiles practice = MakeExchangeFiles();
        write("CODES.TXT", QByteArray("CODE,DESC,FEE\r\nA1,One,\"1,250.00\"\r\nA2,Two,") + bad + "\r\n");
        ImportRequest request;
        request.table = TableNo::Code;
        request.importName = QStringLiteral("CODES.TXT");
        const db::Status s = ImportFile(practice.files, practice[TableNo::Code], request);
        const QString expected = QStringLiteral("Line 3, field FEE: '%1' is not a valid number").arg(bad) +
                                 kImportNothingDone;
        EXPECT_EQ(s.message(), expected.toStdString());
        EXPECT_EQ(rowCount(practice[TableNo::Code]), 0);
    }
}

// A value of a megabyte, wherever it is refused, is quoted by its first 40 characters and its
// length; a value of 40 whole. A "%1" in it is only text.
TEST_F(Import, ARefusedValueIsQuotedByItsBeginningAndLength) {
    const QByteArray huge = "%1" + QByteArray(1 << 20, 'V');
    const QString shown = "'%1" + QString(38, u'V') + "...' (1048578 characters)";
    const QByteArray forty = "%1" + QByteArray(38, 'V');
    struct Case {
        const char* what;
        QByteArray text;
        QString message;
    } cases[] = {
        {"field name", "TASK," + huge + "\r\nA,1\r\n", "Field " + shown + " not found."},
        {"text", "TASK\r\n" + huge + "\r\n",
         "Line 2, field TASK: " + shown + " is longer than the field's 40 characters."},
        {"whole number", "TASK,MASTER\r\nA," + huge + "\r\n",
         "Line 2, field MASTER: " + shown + " is not a valid integer value"},
        {"date", "TASK,DATE\r\nA," + huge + "\r\n",
         "Line 2, field DATE: " + shown + " is not a valid date"},
        {"date of 40", "TASK,DATE\r\nA," + forty + "\r\n",
         "Line 2, field DATE: '" + QString::fromLatin1(forty) + "' is not a valid date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("HUGE.TXT", c.text);
        const db::Status s = import(TableNo::Task, "HUGE.TXT");
        EXPECT_EQ(s.message(), (c.message + kImportNothingDone).toStdString());
        EXPECT_EQ(rows(TableNo::Task), 0);
    }
}

// A key that must be the row's alone, a value longer than its field and a row the table's own
// rules refuse: nothing is imported and the line is named.
TEST_F(Import, KeysValuesAndRowsTheTableRefusesRefuseTheWholeFile) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "P1"}, {"LASTNAME", "Smith"}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Employee], {{"EMPLOYEE", "E1"}}).ok());
    const QString longName(41, u'x');
    struct Case {
        const char* what;
        int table;
        QByteArray text;
        QString message;
    } cases[] = {
        {"patient code on file", TableNo::Patient, "CODE,LASTNAME\r\nP2,Jones\r\nP1,Brown\r\n",
         "Line 3, field CODE: 'P1' is already on file."},
        {"patient code twice", TableNo::Patient,
         "CODE,LASTNAME\r\nP5,Jones\r\nP6,Brown\r\nP5,Green\r\n",
         "Line 4, field CODE: 'P5' is also on line 2 of the file."},
        {"codes made equal by cutting", TableNo::Patient,
         "CODE,LASTNAME\r\nABCDEFGHIJ1,Jones\r\nABCDEFGHIJ2,Brown\r\n",
         "Line 2, field CODE: 'ABCDEFGHIJ1' is longer than the field's 10 characters."},
        {"line of commas", TableNo::Patient, "CODE,LASTNAME\r\nP7,Jones\r\n,\r\n",
         "Line 3, field LASTNAME: Missing last name."},
        {"over-long value", TableNo::Patient,
         "CODE,LASTNAME\r\nP8," + longName.toLatin1() + "\r\n",
         "Line 2, field LASTNAME: '" + longName.left(40) +
             "...' (41 characters) is longer than the field's 30 characters."},
        {"employee code on file", TableNo::Employee, "EMPLOYEE,LASTNAME\r\nE2,A\r\nE1,B\r\n",
         "Line 3, field EMPLOYEE: 'E1' is already on file."},
        {"employee without code", TableNo::Employee, "EMPLOYEE,LASTNAME\r\n,A\r\n",
         "Line 2, field EMPLOYEE: " + kImportKeyEmptyMessage},
        {"guarantor code twice", TableNo::Contact, "CODE,LASTNAME\r\nG1,A\r\nG1,B\r\n",
         "Line 3, field CODE: 'G1' is also on line 2 of the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = rows(c.table);
        const QString name = c.table == TableNo::Contact ? "IMPORT31.TXT" : "KEYS.TXT";
        write(name, c.text);
        const db::Status s = import(c.table, name);
        EXPECT_EQ(s.message(), (c.message + kImportNothingDone).toStdString());
        EXPECT_EQ(rows(c.table), before);
        EXPECT_EQ(m_practice[c.table].state(), db::CursorState::Browse);
    }
    // The same keys, each once and new, go in; the count is told.
    write("KEYS.TXT", "CODE,LASTNAME\r\nP2,Jones\r\nP3,Brown\r\n");
    ImportRequest request;
    request.table = TableNo::Patient;
    request.importName = "KEYS.TXT";
    int imported = -1;
    ASSERT_TRUE(ImportFile(m_practice.files, m_practice[TableNo::Patient], request, &imported).ok());
    EXPECT_EQ(imported, 2);
    EXPECT_EQ(ImportDoneText(imported, "/data/KEYS.TXT"), "2 rows were imported from /data/KEYS.TXT.");
    EXPECT_EQ(rows(TableNo::Patient), 3);
}

// A bad value on the fourth line of a bill-line file: no line is posted, and no bill, patient
// or party total moves.
TEST_F(Import, ABadBillLineLeavesEveryTotalAsItWas) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}})
                    .ok());
    write("LINES.TXT", "INVOICE,PATIENT,CLIENT,CLIENTTYPE,DESC,DATE,EXTENDED\r\n"
                       "100,P1,P1,S,A,20040115,10\r\n100,P1,P1,S,B,20040115,20\r\n"
                       "100,P1,P1,S,C,\"January 15th\",30\r\n100,P1,P1,S,D,20040115,40\r\n");
    const db::Status s = import(TableNo::Tran, "LINES.TXT");
    EXPECT_EQ(s.message(),
              ("Line 4, field DATE: 'January 15th' is not a valid date" + kImportNothingDone)
                  .toStdString());
    EXPECT_EQ(rows(TableNo::Tran), 0);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P1", "CHARGES"), "");
}

// A post refused after the check (another workstation holds the second patient) stops the run,
// and the message says which lines went in.
TEST_F(Import, ARefusedPostNamesTheLinesImportedBeforeIt) {
    for (const char* code : {"P1", "P2"})
        ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                           {{"CODE", code}, {"CLIENTTYPE", "S"}, {"CLIENT", code}})
                        .ok());
    write("LINES.TXT", "INVOICE,PATIENT,CLIENT,CLIENTTYPE,DESC,EXTENDED\r\n"
                       "100,P1,P1,S,A,10\r\n101,P2,P2,S,B,20\r\n102,P1,P1,S,C,30\r\n");
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(m_practice.path(TableNo::Patient),
                           recordOf(m_practice.path(TableNo::Patient), "CODE", "P2")));
    const db::Status s = import(TableNo::Tran, "LINES.TXT");
    other.releaseAll();
    const std::string message = s.message();
    EXPECT_NE(message.find(kImportStoppedMessage.arg(2).arg(2).arg(3).toStdString()),
              std::string::npos)
        << message;
    EXPECT_EQ(rows(TableNo::Tran), 1);
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P1", "CHARGES"), "10.00");
    EXPECT_EQ(field(TableNo::Patient, "CODE", "P2", "CHARGES"), "");
}

// Every row of the table, deleted ones left out, as text in file order.
std::string contents(const std::string& path) {
    auto c = db::Cursor::open(path, db::AccessMode::ReadOnly);
    if (!c) return c.status().message();
    std::string text;
    db::Status s;
    for (s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next()) {
        for (int f = 0; f < (*c)->fieldCount(); ++f)
            if (!(*c)->fieldDef(f).isMemo()) text += (*c)->asString(f) + ",";
        text += "\n";
    }
    return s ? text : s.message();
}

// A refused write, or a kill, anywhere in the import of one line leaves the line's row and the
// rows the rules keep in step for it (a code's fee rows; a bill line's new bill and its
// patient's totals) all written or none: never fee rows without their code, nor a bill or
// totals without their line.
TEST_F(Import, ALineGoesInWithTheRowsItsRulesChangeOrNotAtAll) {
    for (const char* schedule : {"0", "PPO"})
        ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", schedule}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}})
                    .ok());
    write("CODE.TXT", "CODE,DESC,FEE\r\nD1110,Cleaning,80\r\n");
    write("LINE.TXT",
          "INVOICE,PATIENT,CLIENT,CLIENTTYPE,DESC,EXTENDED\r\n100,P1,P1,S,A,40\r\n");

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_practice.path(TableNo::Code)).parent_path();
    const fs::path pristine = folder.string() + "-pristine";
    const int tables[] = {TableNo::Code, TableNo::FeeDetail, TableNo::Invoice, TableNo::Tran,
                          TableNo::Patient};
    const auto state = [&] {
        std::string all;
        for (int table : tables) all += contents(m_practice.path(table)) + "|";
        return all;
    };
    const auto putPristineBack = [&] {
        m_practice.files.closeAll();
        fs::remove_all(folder);
        fs::copy(pristine, folder, fs::copy_options::recursive);
    };
    const auto importThrough = [&](db::FileSystem& through, int table, const QString& name) {
        m_practice.files.FileSystem = &through;
        m_practice.open();
        const db::Status s = import(table, name);
        m_practice.files.closeAll();
        m_practice.files.FileSystem = &db::FileSystem::posix();
        return s;
    };
    struct Step {
        int table;
        const char* file;
    } steps[] = {{TableNo::Code, "CODE.TXT"}, {TableNo::Tran, "LINE.TXT"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.file);
        m_practice.files.closeAll();
        fs::remove_all(pristine);
        fs::copy(folder, pristine, fs::copy_options::recursive);
        const std::string before = state();
        int writes = 0, changes = 0;
        {
            db::FaultInjectingFileSystem counting;
            ASSERT_TRUE(importThrough(counting, step.table, step.file).ok());
            writes = counting.writes();
            changes = counting.changes();
        }
        const std::string after = state();
        ASSERT_NE(after, before);

        for (int at = 1; at <= writes; ++at) {
            putPristineBack();
            db::FaultInjectingFileSystem faults;
            faults.injectAt(at, db::FaultInjectingFileSystem::Fault::Fail);
            const db::Status s = importThrough(faults, step.table, step.file);
            EXPECT_EQ(state(), s ? after : before) << "write " << at << " refused: " << s.message();
        }
        for (int at = 1; at <= changes; ++at) {
            putPristineBack();
            const int ended = db::testing::runCrashing(at, [&](db::FileSystem& through) {
                return importThrough(through, step.table, step.file).ok();
            });
            ASSERT_NE(ended, -1);
            // The dead child's hold on its files may outlive it by a moment.
            for (int table : tables)
                (void)db::testing::openOnceLetGo(m_practice.path(table),
                                                 db::AccessMode::Exclusive, 500);
            // As the opening does: a step left half done is taken back.
            const db::Status settled = SettleWholePosts(db::FileSystem::posix(), folder.string());
            ASSERT_TRUE(settled.ok()) << settled.message();
            const std::string now = state();
            EXPECT_TRUE(now == before || now == after) << "killed at change " << at << "\n" << now;
        }
        putPristineBack();
        m_practice.open();
    }
    fs::remove_all(pristine);
}

}  // namespace
}  // namespace tolvenix::test
