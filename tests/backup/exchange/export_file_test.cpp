// The export file: its exact text, a failed write, and round trips through the import.
#include <gtest/gtest.h>

#include "backup/exchange/exchange_text.h"
#include "backup/exchange/export_file.h"
#include "backup/exchange_practice.h"
#include "core/damaged_number.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

using Export = ExchangeTest;

// Every field of the table is written in the header, in table order, whether or not a row sets it.
// In each row, text values are quoted even when empty or when they read as a number ("0"). Numbers
// go bare, and are blank when unset. Logicals become True or False, and each line ends in CR LF.
TEST_F(Export, WritesHeaderAndRowsAsTheFileFormatSays) {
    db::Cursor& fees = m_practice[TableNo::FeeDetail];
    ASSERT_TRUE(addRow(fees, {{"BILL_CODE", "D1110"}, {"FEE_CODE", "PPO"}, {"AMOUNT", "80"},
                              {"PERCENT", "0.25"}, {"WO_AMOUNT", "80.5"}, {"DEDUCT", "T"},
                              {"ADA_CODE", "5\" crown"}, {"SAVE_FEE", "1234567.89"}})
                    .ok());
    ASSERT_TRUE(addRow(fees, {{"BILL_CODE", "D2140"}, {"FEE_CODE", "0"}, {"DEDUCT", "F"}}).ok());
    ASSERT_TRUE(ExportFile(fees, ExchangeFilePath("FEES.TXT")).ok());
    // Traced through the first row: ADA_CODE 5" crown comes out as "5"" crown" with its quote
    // doubled, and PERCENT 0.25 stays 0.25. The unset SAVE_WO leaves only the comma after
    // 1234567.89 before the line end.
    EXPECT_EQ(read("FEES.TXT"),
              QByteArray("BILL_CODE,FEE_CODE,AMOUNT,PERCENT,CO_PAY,WO_AMOUNT,WO_PERCENT,WO_CODE,"
                         "DEDUCT,ADA_CODE,CPT_CODE,SAVE_FEE,SAVE_WO\r\n"
                         "\"D1110\",\"PPO\",80,0.25,,80.5,,\"\",True,\"5\"\" crown\",\"\",1234567.89,\r\n"
                         "\"D2140\",\"0\",,,,,,\"\",False,\"\",\"\",,\r\n"));
}

TEST_F(Export, WritesDatesShortAndTextInWindows1252) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Task], {{"TASK", "Café call"}, {"DATE", "1/15/2004"},
                                                   {"MASTER", "12"}})
                    .ok());
    ASSERT_TRUE(ExportFile(m_practice[TableNo::Task], ExchangeFilePath("TASKS.TXT")).ok());
    const QByteArray text = read("TASKS.TXT");
    // Windows-1252 holds é as the single byte E9 where UTF-8 takes two, so this finds the text
    // only if the export re-encodes it.
    EXPECT_TRUE(text.contains("\"Caf\xe9 call\",")) << text.toStdString();
    // The date set as 1/15/2004 comes back in the same short month/day/year form, unquoted between
    // commas.
    EXPECT_TRUE(text.contains(",1/15/2004,")) << text.toStdString();
    EXPECT_TRUE(text.contains(",12,")) << text.toStdString();
}

TEST_F(Export, AFailedWriteSaysSoAndLeavesTheOldFile) {
    ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
    const db::Status s =
        ExportFile(m_practice[TableNo::FeeSchedule], m_folder.filePath("no such folder/X.TXT"))
            .status();
    EXPECT_FALSE(s.ok());
    // A folder that does not exist is an input/output error, and the message carries the path
    // given so the place can be found.
    EXPECT_EQ(s.kind(), db::ErrorKind::Io);
    EXPECT_NE(s.message().find("no such folder/X.TXT"), std::string::npos) << s.message();

    // A name that is a folder cannot be replaced; whatever was there stays.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("OLD.TXT"));
    // A file cannot replace a folder, so the export must fail without removing or emptying what
    // stands under the name; the next line checks it is still a folder.
    EXPECT_FALSE(ExportFile(m_practice[TableNo::FeeSchedule], ExchangeFilePath("OLD.TXT")).ok());
    EXPECT_TRUE(QFileInfo(m_folder.filePath("OLD.TXT")).isDir());
}

// A number whose bytes are not a number stops the export with the table and field named: no
// file is written (nor an older one replaced), never a 0 in the number's place.
TEST_F(Export, ANumberThatIsNoNumberWritesNoFile) {
    db::Cursor& fees = m_practice[TableNo::FeeDetail];
    ASSERT_TRUE(addRow(fees, {{"BILL_CODE", "D1110"}, {"FEE_CODE", "PPO"}, {"AMOUNT", "80"}}).ok());
    ASSERT_TRUE(addRow(fees, {{"BILL_CODE", "D2140"}, {"FEE_CODE", "0"}, {"AMOUNT", "95"}}).ok());
    // A first export of the good rows gives a file to compare against once a number is damaged.
    ASSERT_TRUE(ExportFile(fees, ExchangeFilePath("FEES.TXT")).ok());
    const QByteArray before = read("FEES.TXT");
    // The AMOUNT bytes of the D2140 row are damaged on disk through the table's path, and the next
    // export reads them through the same cursor.
    DamageNumber(m_practice.path(TableNo::FeeDetail), "BILL_CODE", "D2140", "AMOUNT");
    const db::Status s = ExportFile(fees, ExchangeFilePath("FEES.TXT")).status();
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("does not hold a number"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("AMOUNT"), std::string::npos) << s.message();
    // Equal bytes show the refused export replaced nothing.
    EXPECT_EQ(read("FEES.TXT"), before);
    // A name with no file before it stays absent, so a refused export leaves no partial file
    // either.
    EXPECT_FALSE(ExportFile(fees, ExchangeFilePath("NEW.TXT")).ok());
    EXPECT_FALSE(QFile::exists(ExchangeFilePath("NEW.TXT")));
}

// What one practice exports, another imports and exports again unchanged.
TEST_F(Export, RoundTripsThroughTheImport) {
    // These rows carry a non-ASCII first name, a short date, a number with one decimal and a comma
    // inside a last name: cases that quoting, encoding and the stored formats must carry both
    // ways.
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "SMI00"}, {"CLIENTTYPE", "S"}, {"CLIENT", "SMI00"},
                        {"LASTNAME", "Smith"}, {"FIRSTNAME", "Zoë"}, {"BIRTHDATE", "3/4/1970"},
                        {"PHONE", "(800)555-1234"}, {"FEE_CODE", "0"}, {"BILL_PAT", "T"},
                        {"CP_PREV", "80.5"}})
                    .ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                       {{"CODE", "SMI01"}, {"CLIENTTYPE", "P"}, {"CLIENT", "SMI00"},
                        {"LASTNAME", "Smith, Jr."}, {"FEE_CODE", "0"}, {"BILL_PAT", "T"}})
                    .ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Employee],
                       {{"EMPLOYEE", "DRJ"}, {"LASTNAME", "Jones"}, {"PHONE_EXT", "12"},
                        {"BIRTHDATE", "12/31/1960"}})
                    .ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Task], {{"TASK", "Call back"}, {"DATE", "2/29/2004"},
                                                   {"MASTER", "7"}, {"ITEM", "3"}})
                    .ok());

    // Blank logicals come back false and blank phones as a telephone edit's empty text, so
    // the first pass settles the rows; from then on a pass changes nothing.
    PracticeFiles second = MakeExchangeFiles();
    PracticeFiles third = MakeExchangeFiles();
    // One pass exports a table of one practice into a file of the exchange folder and imports that
    // file into the same table of another practice. An ASSERT inside the lambda returns from the
    // lambda only, so the checks after a failed pass still run and report.
    auto pass = [this](PracticeFiles& from, PracticeFiles& to, int table, const char* name) {
        ASSERT_TRUE(ExportFile(from[table], ExchangeFilePath(name)).ok());
        ImportRequest request;
        request.table = table;
        request.importName = QString::fromLatin1(name);
        ASSERT_TRUE(ImportFile(to.files, to[table], request).ok());
    };
    for (int table : {TableNo::Patient, TableNo::Employee, TableNo::Task}) {
        SCOPED_TRACE(table);
        pass(m_practice, second, table, "FIRST.TXT");
        pass(second, third, table, "SECOND.TXT");
        ASSERT_TRUE(ExportFile(third[table], ExchangeFilePath("THIRD.TXT")).ok());
        // The second and third practices imported the same settled text, so any difference here is
        // a change made by a pass; toStdString makes a mismatch print as readable text.
        EXPECT_EQ(read("THIRD.TXT").toStdString(), read("SECOND.TXT").toStdString());
        // Equal counts show the passes neither drop nor duplicate rows.
        EXPECT_EQ(rowCount(third[table]), rowCount(m_practice[table]));
    }
    EXPECT_EQ(readField(third.path(TableNo::Patient), "CODE", "SMI00", "FIRSTNAME"), "Zoë");
    // Stored, 3/4/1970 reads 19700304 (year, month, day) and the amount 80.5 reads 80.500, the
    // form the field holds after two passes.
    EXPECT_EQ(readField(third.path(TableNo::Patient), "CODE", "SMI00", "BIRTHDATE"), "19700304");
    EXPECT_EQ(readField(third.path(TableNo::Patient), "CODE", "SMI00", "CP_PREV"), "80.500");
    EXPECT_EQ(readField(third.path(TableNo::Patient), "CODE", "SMI00", "PHONE"), "(800)555-1234");
    EXPECT_EQ(readField(third.path(TableNo::Patient), "CODE", "SMI01", "LASTNAME"), "Smith, Jr.");
    EXPECT_EQ(readField(third.path(TableNo::Employee), "EMPLOYEE", "DRJ", "PHONE_EXT"), "12");
    EXPECT_EQ(readField(third.path(TableNo::Task), "MASTER", "7", "DATE"), "20040229");
    EXPECT_EQ(readField(third.path(TableNo::Task), "MASTER", "7", "TASK"), "Call back");
}

// A double quote inside a value is written twice, so the value comes back whole and the
// columns after it stay in place.
TEST_F(Export, AQuoteInsideAValueIsDoubledAndComesBackWhole) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "ONE01"}, {"LASTNAME", "O\"NEIL, JR"},
                                                      {"BIRTHDATE", "3/4/1970"}})
                    .ok());
    ASSERT_TRUE(ExportFile(m_practice[TableNo::Patient], ExchangeFilePath("P.TXT")).ok());
    // The whole value is quoted so its comma stays inside it, and the inner quote is doubled.
    EXPECT_TRUE(read("P.TXT").contains(",\"O\"\"NEIL, JR\",")) << read("P.TXT").toStdString();
    PracticeFiles other = MakeExchangeFiles();
    ImportRequest request;
    request.table = TableNo::Patient;
    request.importName = QStringLiteral("P.TXT");
    ASSERT_TRUE(ImportFile(other.files, other[TableNo::Patient], request).ok());
    EXPECT_EQ(readField(other.path(TableNo::Patient), "CODE", "ONE01", "LASTNAME"), "O\"NEIL, JR");
    // BIRTHDATE comes right after the quoted name in the row, so its right value shows the columns
    // did not shift.
    EXPECT_EQ(readField(other.path(TableNo::Patient), "CODE", "ONE01", "BIRTHDATE"), "19700304");
}

// A full disk is told as such; the file that was there stays, and no part of the new one is
// left behind.
TEST_F(Export, AFullDiskIsToldAndLeavesTheOldFile) {
    ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
    write("OLD.TXT", "old\r\n");
    db::FaultInjectingFileSystem full;
    // The fault makes the first write report a full disk.
    full.injectAt(1, db::FaultInjectingFileSystem::Fault::DiskFull, true);
    const db::Status s =
        ExportFile(m_practice[TableNo::FeeSchedule], ExchangeFilePath("OLD.TXT"), {}, full)
            .status();
    // A full disk gets its own kind rather than Io, so callers can tell it apart from other write
    // failures.
    EXPECT_EQ(s.kind(), db::ErrorKind::DiskFull);
    EXPECT_EQ(QString::fromStdString(s.message()),
              kExportWriteFailedMessage.arg(m_folder.filePath("OLD.TXT"), "No space left on device"));
    EXPECT_EQ(read("OLD.TXT"), "old\r\n");
    // OLD.TXT being the only file shows no staged or partial copy of the export remains beside it.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"OLD.TXT"});
}

}  // namespace
}  // namespace tolvenix::test
