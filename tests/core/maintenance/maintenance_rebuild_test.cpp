// The rebuild run: each table's old data copied record by record into a new file, with the
// repairs and the checks of damaged values.
#include <QFile>

#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "maintenance_test_support.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

// Returns the first row whose field equals value, or an empty map when none does. A bill that is
// not there then fails on each field compared, because every value reads as "". The rebuilt bills
// are looked up by number rather than by position.
QMap<QString, QString> findRow(const QList<QMap<QString, QString>>& rows, const QString& field,
                               const QString& value) {
    for (const auto& row : rows) {
        if (row.value(field) == value) return row;
    }
    return {};
}

// A practice whose rows need every repair of the rebuild.
class RebuildRepairs : public ::testing::Test {
protected:
    // Each row below needs one repair that EachTableGetsItsRepairs checks. createOldLayout gives
    // Patient, Employee and later Tran field lists older than the current ones, so the rebuild
    // must also fill the fields those lists lack.
    void SetUp() override {
        practice.createAll();
        // Older layouts without the assignment and schedule flags, which the repairs fill.
        practice.createOldLayout(
            TableNo::Patient,
            "CODE,Char,10;LASTNAME,Char,30;FULLNAME,Char,40;CLIENT,Char,10;CLIENTTYPE,Char,1;"
            "ACCEPT,Logical;INS1_GTYPE,Char,1;INS1_GUAR,Char,10;INS2_GTYPE,Char,1;"
            "INS2_GUAR,Char,10;INS3_ASSGN,Logical;");
        practice.createOldLayout(TableNo::Employee,
                                 "EMPLOYEE,Char,10;LASTNAME,Char,30;PILOT_STAT,Numeric,1,0;");
        // P1's first insurance block has type X and guarantor OTHER; the rebuild is expected to
        // make it S with P1 itself. INS3_ASSGN F must stay F, and the missing INS1_ASSGN takes
        // ACCEPT's T.
        practice.addRow(TableNo::Patient, {{"CODE", "P1"},
                                           {"LASTNAME", "Smith"},
                                           {"FULLNAME", "John Smith"},
                                           {"CLIENT", "G1"},
                                           {"CLIENTTYPE", "G"},
                                           {"ACCEPT", "T"},
                                           {"INS1_GTYPE", "X"},
                                           {"INS1_GUAR", "OTHER"},
                                           {"INS2_GTYPE", "G"},
                                           {"INS2_GUAR", "G9"},
                                           {"INS3_ASSGN", "F"}});
        // A patient with a blank code is dropped, which leaves exactly one patient.
        practice.addRow(TableNo::Patient, {{"CODE", ""}, {"LASTNAME", "Nobody"}});
        practice.addRow(TableNo::Contact, {{"CODE", "G1"}});
        // Four visits: a blank DESC, "Checkup", one with a leading space and one for an unknown
        // patient. The test expects "John Smith", "John Smith", "smith cleaning" and "Walk-in".
        practice.addRow(TableNo::Appt, {{"PATIENT", "P1"}, {"DESC", ""}});
        practice.addRow(TableNo::Appt, {{"PATIENT", "P1"}, {"DESC", "Checkup"}});
        practice.addRow(TableNo::Appt, {{"PATIENT", "P1"}, {"DESC", " smith cleaning"}});
        practice.addRow(TableNo::Appt, {{"PATIENT", "P404"}, {"DESC", "Walk-in"}});
        // Every schedule lock is dropped by the rebuild, whatever employee it names.
        practice.addRow(TableNo::ScheduleLock, {{"EMPLOYEE", "E1"}});
        practice.addRow(TableNo::ScheduleLock, {{"EMPLOYEE", "E2"}});
        // The old employee layout has no SCHEDULE field; the rebuilt row is expected to carry T in
        // it.
        practice.addRow(TableNo::Employee, {{"EMPLOYEE", "E1"}});
        // The reminder names only the patient; its CLIENT and CLIENTTYPE are expected to arrive as
        // G1 and G, the values patient P1 holds.
        practice.addRow(TableNo::Recall, {{"PATIENT", "P1"}});
        // Bill 100 is printed (Y) and has no second insurance block. The rebuild is expected to
        // reset PRINT_FLAG to N and fill the second block with S and P1. Its date of 2 March
        // becomes the AGE_DATE of its line.
        practice.addRow(TableNo::Invoice, {{"INVOICE", "100"},
                                           {"PATIENT", "P1"},
                                           {"DATE", dbfDate(2026, 3, 2)},
                                           {"PRINT_FLAG", "Y"},
                                           {"INS1_GTYPE", "P"},
                                           {"INS1_GUAR", "G1"}});
        // The code row supplies CODE_TYPE and DESC to the line that bills D0120.
        practice.addRow(
            TableNo::Code,
            {{"CODE", "D0120"}, {"CODE_TYPE", "CH"}, {"DESC", "Periodic oral evaluation"}});
        // Bill lines in an older layout: a logical tax flag and amounts with room for damage.
        practice.createOldLayout(
            TableNo::Tran,
            "INVOICE,Numeric,10,0;PATIENT,Char,10;CLIENT,Char,10;CLIENTTYPE,Char,1;DATE,Date;"
            "USER_DATE,Date;AGE_DATE,Date;CODE,Char,10;DESC,Char,40;AMOUNT,Numeric,20,14;"
            "EXTENDED,Numeric,20,2;TAXFLAG,Logical;BILL_PAT,Logical;NOTES,Memo;");
        const QString date = dbfDate(2026, 3, 5);
        // The one whole line: the logical TAXFLAG T must arrive as Y, USER_DATE is filled from
        // DATE, AGE_DATE from bill 100's date, and the memo note is kept.
        practice.addRow(TableNo::Tran, {{"INVOICE", "100"},
                                        {"PATIENT", "P1"},
                                        {"CLIENT", "G1"},
                                        {"CLIENTTYPE", "G"},
                                        {"DATE", date},
                                        {"CODE", "D0120"},
                                        {"AMOUNT", "50"},
                                        {"EXTENDED", "50"},
                                        {"TAXFLAG", "T"},
                                        {"NOTES", "kept note"}});
        // This line has no date and is expected to be gone after the rebuild.
        practice.addRow(TableNo::Tran, {{"INVOICE", "100"}, {"PATIENT", "P1"}, {"CODE", "X"}});
        // Bill 200 has no bill row, so the rebuild makes it from this line: patient P1, the line's
        // date, PENDING N and BILL_PAT T. The line itself loses the 1e-12 amount, takes CLIENT G1
        // from its patient and ends with BILL_PAT F and TAXFLAG N.
        practice.addRow(TableNo::Tran, {{"INVOICE", "200"},
                                        {"PATIENT", "P1"},
                                        {"DATE", date},
                                        {"CODE", "NOCODE"},
                                        {"AMOUNT", "0.000000000001"},
                                        {"EXTENDED", "20"},
                                        {"BILL_PAT", "T"}});
        // EXTENDED of 1e15 is too large. This fourth line is warned about as record 4 and left
        // out, and the old lines are kept aside for it.
        practice.addRow(TableNo::Tran, {{"INVOICE", "100"},
                                        {"PATIENT", "P1"},
                                        {"CLIENT", "G1"},
                                        {"DATE", date},
                                        {"EXTENDED", "1000000000000000"}});
        practice.openAll();
    }

    TestPractice practice;
    ScriptedMessages messages;
    MaintenanceProgress progress;
};

// The current layout: a blank assignment flag of a bill or a patient takes the row's ACCEPT; a
// flag that is set stays as it is.
TEST(RebuildAssignments, BlankFlagsOfTheCurrentLayoutTakeAccept) {
    TestPractice practice;
    practice.createAll();
    practice.addRow(TableNo::Patient, {{"CODE", "P1"}, {"ACCEPT", "T"}, {"INS2_ASSGN", "F"}});
    practice.addRow(TableNo::Patient, {{"CODE", "P2"}, {"ACCEPT", "F"}, {"INS2_ASSGN", "T"}});
    practice.addRow(TableNo::Invoice,
                    {{"INVOICE", "100"}, {"PATIENT", "P1"}, {"ACCEPT", "T"}, {"INS2_ASSGN", "F"}});
    practice.addRow(TableNo::Invoice,
                    {{"INVOICE", "101"}, {"PATIENT", "P2"}, {"ACCEPT", "F"}, {"INS2_ASSGN", "T"}});
    practice.openAll();
    ScriptedMessages messages;
    MaintenanceProgress progress;
    // Both tables use the current layout here, so only the blank-flag rule is at work, with none
    // of the old-layout repairs.
    MaintenanceRun run(practice, progress);
    TableTicks ticks = only(TableNo::Patient);
    // TableTicks is indexed by table number minus one. Invoice is ticked next to Patient, which
    // only() leaves alone.
    ticks[TableNo::Invoice - 1] = true;
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, ticks));
    for (int table : {TableNo::Patient, TableNo::Invoice}) {
        const auto rows = practice.rows(table);
        ASSERT_EQ(rows.size(), 2);
        QStringList flags;
        // The three assignment flags are joined per row. "TFT" is a row with ACCEPT T and
        // INS2_ASSGN F; "FTF" is one with ACCEPT F and INS2_ASSGN T. Blanks took ACCEPT, the set
        // flag stayed.
        for (const auto& row : rows)
            flags << row["INS1_ASSGN"] + row["INS2_ASSGN"] + row["INS3_ASSGN"];
        EXPECT_EQ(flags, QStringList({"TFT", "FTF"})) << table;
    }
    // A pack keeps the records as they are.
    practice.addRow(TableNo::Invoice, {{"INVOICE", "102"}, {"ACCEPT", "T"}});
    ASSERT_TRUE(run.Process(MaintenanceMode::Pack, only(TableNo::Invoice)));
    EXPECT_EQ(practice.rows(TableNo::Invoice).last()["INS1_ASSGN"], "");
}

// A rebuild writes each field as its value reads: text without trailing NULs, a date as the day
// it stands for, none when the calendar has no such day (a month 13, a 31 February: never the
// next month's day, which nobody typed); what lies inside the text stays.
TEST(RebuildValues, TextAndDatesAreWrittenAsTheirValuesRead) {
    using namespace std::string_literals;
    struct Case {
        std::string lastName, firstName, birthDate;  // stored bytes
        std::string lastNameAfter, firstNameAfter, birthDateAfter;
    };
    // Text loses trailing NULs but keeps the NUL inside "A\0B" and leading spaces. Dates keep 29
    // February 2024 and 31 December. The following are cleared: 29 February 2023, letters in the
    // date, year 0000, all NULs, 31 April, 31 February and month 13.
    const Case cases[] = {
        {"Smith\0\0\0"s, "A\0B"s, "20240229", "Smith", "A\0B"s, "20240229"},
        {std::string(30, '\0'), "Ann", "20230229", "", "Ann", ""},
        {"O'Neil", "  Jo", "2024AB01", "O'Neil", "  Jo", ""},
        {"Lee", "Kim", "00000101", "Lee", "Kim", ""},
        {"Park", "Min", std::string(8, '\0'), "Park", "Min", ""},
        {"Ng", "Al", "20240431", "Ng", "Al", ""},
        {"Roe", "Bo", "20260231", "Roe", "Bo", ""},
        {"Fox", "Cy", "20261301", "Fox", "Cy", ""},
        {"Day", "Di", "20261231", "Day", "Di", "20261231"},
    };
    TestPractice practice;
    practice.createAll();
    int n = 0;
    for (const Case& c : cases) {
        // The callback writes raw stored bytes, padded with spaces to the field's width. Bypassing
        // the typed setters is what lets NULs and impossible dates reach the file.
        practice.addRow(
            TableNo::Patient, {{"CODE", QStringLiteral("P%1").arg(n++)}}, [&](db::Cursor& row) {
                for (const auto& [field, bytes] : {std::pair{"LASTNAME", c.lastName},
                                                   {"FIRSTNAME", c.firstName},
                                                   {"BIRTHDATE", c.birthDate}}) {
                    const int f = row.fieldIndex(field);
                    std::string stored = bytes;
                    stored.resize(row.fieldDef(f).length, ' ');
                    ASSERT_TRUE(
                        row.setStoredField(f, reinterpret_cast<const uint8_t*>(stored.data()))
                            .ok());
                }
            });
    }
    practice.openAll();
    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Patient)));
    // These values are rewritten without any message being shown.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();
    // Closing the practice first lets the check open the rebuilt file read-only as it lies on
    // disk.
    practice.closeAll();

    auto c = db::Cursor::open(practice.tableFile(TableNo::Patient).toStdString(),
                              db::AccessMode::ReadOnly);
    ASSERT_TRUE(c.ok());
    size_t row = 0;
    // Rows are read in file order, so row i must match cases[i]; the count check after the loop
    // catches a row lost or added.
    for (db::Status s = (*c)->first(); s.ok() && !(*c)->eof(); s = (*c)->next(), ++row) {
        ASSERT_LT(row, std::size(cases));
        const Case& expected = cases[row];
        for (const auto& [field, bytes] : {std::pair{"LASTNAME", expected.lastNameAfter},
                                           {"FIRSTNAME", expected.firstNameAfter},
                                           {"BIRTHDATE", expected.birthDateAfter}}) {
            const int f = (*c)->fieldIndex(field);
            const size_t width = (*c)->fieldDef(f).length;
            // The expected value is padded with spaces to the field's width. An empty expected
            // date is therefore eight spaces, which is how a cleared date is stored.
            std::string want = bytes;
            want.resize(width, ' ');
            // The raw bytes at the field's offset are compared, not the cursor's read value, which
            // could hide NULs or trailing padding.
            const auto* stored = (*c)->recordBytes() + (*c)->layout().offsets[size_t(f)];
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored), width), want)
                << field << " of row " << row;
        }
    }
    EXPECT_EQ(row, std::size(cases));
}

TEST_F(RebuildRepairs, EachTableGetsItsRepairs) {
    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, allTicked()));

    // One record warning: the line whose amount is too large is left out, and the old lines
    // are kept for it.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages.shown()[0].text,
              MaintenanceText::DamagedRecordWarning("Billing Item Detail", 4, "EXTENDED"));
    EXPECT_EQ(messages.lastText(), MaintenanceText::DamagedRowsLeftOutMessage(
                                       WorkFiles::FileNameOf(practice.tableFile(TableNo::Tran)), 1,
                                       WorkFiles::WorkBase(practice.tableFile(TableNo::Tran)) +
                                           ".OLD"));

    const auto patients = practice.rows(TableNo::Patient);
    ASSERT_EQ(patients.size(), 1) << "a patient with a blank code is dropped";
    EXPECT_EQ(patients[0]["INS1_GTYPE"], "S");
    EXPECT_EQ(patients[0]["INS1_GUAR"], "P1");
    EXPECT_EQ(patients[0]["INS2_GUAR"], "G9");
    EXPECT_EQ(patients[0]["INS1_ASSGN"], "T") << "an empty assignment takes ACCEPT";
    EXPECT_EQ(patients[0]["INS3_ASSGN"], "F") << "a copied flag stays";

    const auto appts = practice.rows(TableNo::Appt);
    ASSERT_EQ(appts.size(), 4);
    EXPECT_EQ(appts[0]["DESC"], "John Smith");
    EXPECT_EQ(appts[1]["DESC"], "John Smith");
    EXPECT_EQ(appts[2]["DESC"], "smith cleaning");
    EXPECT_EQ(appts[3]["DESC"], "Walk-in");

    EXPECT_TRUE(practice.rows(TableNo::ScheduleLock).isEmpty()) << "the locks are dropped";
    EXPECT_EQ(practice.rows(TableNo::Employee)[0]["SCHEDULE"], "T");
    EXPECT_EQ(practice.rows(TableNo::Recall)[0]["CLIENT"], "G1");
    EXPECT_EQ(practice.rows(TableNo::Recall)[0]["CLIENTTYPE"], "G");

    const auto bills = practice.rows(TableNo::Invoice);
    ASSERT_EQ(bills.size(), 2) << "the missing bill 200 is made again";
    const auto bill100 = findRow(bills, "INVOICE", "100");
    EXPECT_EQ(bill100["PRINT_FLAG"], "N");
    EXPECT_EQ(bill100["CLIENT"], "G1");
    EXPECT_EQ(bill100["INS1_GTYPE"], "P");
    EXPECT_EQ(bill100["INS1_GUAR"], "G1");
    EXPECT_EQ(bill100["INS2_GTYPE"], "S");
    EXPECT_EQ(bill100["INS2_GUAR"], "P1");
    const auto bill200 = findRow(bills, "INVOICE", "200");
    EXPECT_EQ(bill200["PATIENT"], "P1");
    EXPECT_EQ(bill200["DATE"], dbfDate(2026, 3, 5));
    EXPECT_EQ(bill200["PENDING"], "N");
    EXPECT_EQ(bill200["BILL_PAT"], "T");
    EXPECT_EQ(bill200["INS1_GUAR"], "P1") << "the patient's insurance blocks are copied";

    const auto lines = practice.rows(TableNo::Tran);
    // Only the D0120 line and bill 200's line remain, in that order; the undated line and the one
    // with the huge EXTENDED are gone.
    ASSERT_EQ(lines.size(), 2) << "the line without a date and the damaged one are gone";
    EXPECT_EQ(lines[0]["TAXFLAG"], "Y") << "an old logical arrives as Y";
    EXPECT_EQ(lines[0]["CODE_TYPE"], "CH");
    EXPECT_EQ(lines[0]["DESC"], "Periodic oral evaluation");
    EXPECT_EQ(lines[0]["USER_DATE"], dbfDate(2026, 3, 5));
    EXPECT_EQ(lines[0]["AGE_DATE"], dbfDate(2026, 3, 2)) << "the bill's date";
    EXPECT_EQ(lines[0]["NOTES"], "kept note");
    EXPECT_EQ(lines[0]["AMOUNT"].toDouble(), 50);
    EXPECT_EQ(lines[1]["AMOUNT"], "") << "a value of 1e-12 is damage and is cleared";
    EXPECT_EQ(lines[1]["EXTENDED"].toDouble(), 20);
    EXPECT_EQ(lines[1]["CLIENT"], "G1") << "a blank responsible party comes from the patient";
    EXPECT_EQ(lines[1]["BILL_PAT"], "F");
    EXPECT_EQ(lines[1]["TAXFLAG"], "N");
    EXPECT_EQ(lines[1]["AGE_DATE"], dbfDate(2026, 3, 5)) << "the recreated bill's date";

    // No work files are left behind, and the shared components are open again.
    EXPECT_TRUE(WorkFiles::ExistingFiles(practice.path("DATAREBUILD")).isEmpty());
    for (int t = 1; t <= TableNo::Count; ++t) EXPECT_TRUE(practice.isOpen(t)) << t;
}

// The practice record alone is ticked: the run succeeds, shows nothing, and every file stays byte
// for byte as it was.
TEST_F(RebuildRepairs, TickingOnlyThePracticeRecordProcessesNothing) {
    const auto before = practice.snapshot();
    MaintenanceRun run(practice, progress);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Firm)));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(practice.snapshot(), before);
}

TEST_F(RebuildRepairs, ALeftoverWorkSetIsKeptAsideNeverDeleted) {
    // A copy of the patient table is placed under the work name, standing for a work set left by
    // an earlier run.
    QFile leftover(practice.path("DATAREBUILD.dbf"));
    ASSERT_TRUE(QFile::copy(practice.tableFile(TableNo::Patient), leftover.fileName()));
    const auto before = practice.snapshot()["DATAREBUILD.dbf"];

    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Employee)));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(),
              MaintenanceText::LeftoverMovedMessage(practice.path("DATAREBUILD.OLD")));
    // The leftover is renamed to DATAREBUILD.OLD.dbf with its bytes unchanged, and the employee
    // rebuild still completes with its one row.
    EXPECT_EQ(practice.snapshot()["DATAREBUILD.OLD.dbf"], before);
    EXPECT_EQ(practice.rows(TableNo::Employee).size(), 1);
}

// A table cut short inside a record: the prompt, then Cancel leaves everything as it was and
// OK keeps the rows that can be read, says where the copy stopped and keeps the old data.
TEST(RebuildDamage, ATableCutShortIsRepairedAsFarAsItCanBeRead) {
    // Each answer gets a fresh practice, so the Cancel pass cannot leave damage or work files for
    // the OK pass.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        TestPractice practice;
        practice.createAll();
        for (int i = 1; i <= 5; ++i) {
            practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
        }
        practice.openAll();
        QFile file(practice.tableFile(TableNo::Recall));
        const qint64 size = file.size();
        auto probe = db::Cursor::open(file.fileName().toStdString(), db::AccessMode::ReadOnly);
        const qint64 recordLength = (*probe)->table().recordLength();
        probe->reset();
        // Five records of length R: cutting the last byte plus 2R plus R/2 removes records 5 and 4
        // and half of record 3. For example, with R = 100 the cut is 251 bytes.
        ASSERT_TRUE(file.resize(size - 1 - recordLength * 2 - recordLength / 2));  // in record 3
        const auto before = practice.snapshot();

        ScriptedMessages messages;
        messages.answer(accept ? MessageAnswer::Ok : MessageAnswer::Cancel);
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        // Process returns false on Cancel and true on OK; the first message is always the
        // OK/Cancel damage prompt.
        EXPECT_EQ(run.Process(MaintenanceMode::Rebuild, only(TableNo::Recall)), accept);
        ASSERT_GE(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].text, MaintenanceText::DamagedFileWarning("Recall"));
        EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::OkCancel);
        if (!accept) {
            EXPECT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(practice.snapshot(), before);
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 2);
        // Recall's file is DATA17.dbf. The copy stopped at record 3 of 5, and the old data is kept
        // under DATAREBUILD.OLD. Two readable rows remain.
        EXPECT_EQ(messages.lastText(), MaintenanceText::CopyStoppedMessage(
                                           "DATA17.dbf", 3, 5, practice.path("DATAREBUILD.OLD")));
        const auto recalls = practice.rows(TableNo::Recall);
        ASSERT_EQ(recalls.size(), 2);
        EXPECT_EQ(recalls[1]["DESC"], "Recall 2");
        EXPECT_TRUE(QFile::exists(practice.path("DATAREBUILD.OLD.dbf")));
        EXPECT_TRUE(practice.isOpen(TableNo::Recall));
    }
}

// Reminders with their notes, as the rebuild left them: DESC, and NOTES as text.
QStringList recallsWithNotes(TestPractice& practice) {
    QStringList out;
    auto c = db::Cursor::open(practice.tableFile(TableNo::Recall).toStdString(),
                              db::AccessMode::ReadOnly);
    EXPECT_TRUE(c.ok()) << c.status().message();
    // When the open fails, the loop starts from the failed status and runs zero times. A memo that
    // cannot be read shows as "?", so it never passes as a note.
    for (db::Status s = c.ok() ? (*c)->first() : c.status(); s.ok() && !(*c)->eof();
         s = (*c)->next()) {
        auto notes = (*c)->memoText("NOTES");
        out << QString::fromStdString((*c)->asString("DESC")) + "|" +
                   QString::fromStdString(notes.ok() ? *notes : "?");
    }
    return out;
}

// The old data cut short under the copy once it has begun: the read that fails ends the copy,
// and the message names the record after the last one copied (the cursor whose read failed
// stands on no row), with every row before it kept.
TEST(RebuildDamage, AReadThatFailsInTheMiddleSaysWhereTheCopyStopped) {
    // Enough rows that the copy is still running when the old data under the work name is cut
    // short.
    constexpr int kRows = 3000;
    TestPractice practice;
    practice.createAll();
    {
        auto recalls = db::Cursor::open(practice.tableFile(TableNo::Recall).toStdString(),
                                        db::AccessMode::Exclusive);
        ASSERT_TRUE(recalls.ok());
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE((*recalls)->append().ok());
            ASSERT_TRUE((*recalls)->setString("DESC", "Recall " + std::to_string(i)).ok());
            ASSERT_TRUE((*recalls)->post().ok());
        }
    }
    practice.openAll();
    CuttingProgress progress;
    // During the copy the run's old data lies at DATAREBUILD.dbf, so this is the file to cut.
    // progress.cut confirms the cut happened.
    progress.oldData = practice.path("DATAREBUILD.dbf");

    ScriptedMessages messages;
    MaintenanceRun run(practice, progress);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Recall)));
    ASSERT_TRUE(progress.cut);
    // Any number of rows between none and all may have been copied before the cut. The message is
    // checked against that count.
    const int copied = int(practice.rows(TableNo::Recall).size());
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, kRows);
    EXPECT_EQ(messages.lastText(),
              MaintenanceText::CopyStoppedMessage("DATA17.dbf", copied + 1, kRows,
                                                  practice.path("DATAREBUILD.OLD")));
}

// A damaged header or memo file is repaired keeping every row the file holds: the layout comes
// from the field list, unreadable memos become blank, and a message names the table and says
// what was set right. DESC is the first field of the reminders (40 long), NOTES a memo.
TEST(RebuildDamage, EveryReadableRowOutlivesADamagedHeaderOrMemoFile) {
    struct Case {
        const char* what;
        std::function<void(QByteArray& dbf, const QString& fpt)> damage;
        bool memosKept;
    };
    // Writes the given bytes one after another from offset `at`. Multi-byte values are given low
    // byte first.
    const auto setBytes = [](QByteArray& b, int at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t v : bytes) b[at++] = char(v);
    };
    const auto writeMemo = [](const QString& fpt, const QByteArray& bytes) {
        QFile f(fpt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // The offsets follow the dBase header: the record count at 4, the header length at 8 and the
    // record length at 10. Field descriptors start at 32, with the type at +11 and the length at
    // +16 of the first.
    const Case cases[] = {
        {"header length 0xFFFF",
         [&](QByteArray& b, auto&) {
             setBytes(b, 8, {0xFF, 0xFF});
         },
         true},
        {"record length 0xFFFF",
         [&](QByteArray& b, auto&) {
             setBytes(b, 10, {0xFF, 0xFF});
         },
         true},
        {"header length one short", [&](QByteArray& b, auto&) { b[8] = char(b[8] - 1); }, true},
        {"first field 255 long", [&](QByteArray& b, auto&) { setBytes(b, 32 + 16, {255}); }, true},
        {"first field of an unknown type", [&](QByteArray& b, auto&) { b[32 + 11] = 'Z'; }, true},
        {"count lower than the rows",
         [&](QByteArray& b, auto&) {
             // A count of 5 where 30 rows lie in the file; every one of the 30 must still be kept.
             setBytes(b, 4, {5, 0, 0, 0});
         },
         true},
        {"memo file missing", [](auto&, const QString& fpt) { QFile::remove(fpt); }, false},
        {"memo file empty", [&](auto&, const QString& fpt) { writeMemo(fpt, {}); }, false},
        {"memo file without its header",
         [&](auto&, const QString& fpt) { writeMemo(fpt, QByteArray(700, '\0')); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestPractice practice;
        practice.createAll();
        QStringList expected;
        for (int i = 1; i <= 30; ++i) {
            const QString desc = QStringLiteral("Recall %1").arg(i);
            const QString notes = QStringLiteral("note %1").arg(i);
            practice.addRow(TableNo::Recall, {{"DESC", desc}}, [&](db::Cursor& c) {
                (void)c.setMemoText("NOTES", notes.toStdString());
            });
            // When the memo file is damaged, every note is expected back as blank text, while each
            // DESC still survives.
            expected << desc + "|" + (k.memosKept ? notes : QString());
        }
        const QString path = practice.tableFile(TableNo::Recall);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The header damage is made on the bytes in memory and written back over the file at
        // offset 0, keeping its size. The memo cases damage the memo file directly and leave the
        // bytes as read.
        k.damage(bytes, WorkFiles::BaseOf(path) + ".fpt");
        ASSERT_TRUE(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();

        ScriptedMessages messages;
        // Only the first prompt needs an answer. The second message reports what was repaired.
        messages.answer(MessageAnswer::Ok);  // the warning that the file cannot be read
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Recall)));
        ASSERT_EQ(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown()[0].text, MaintenanceText::DamagedFileWarning("Recall"));
        const QString told = messages.shown()[1].text;
        EXPECT_TRUE(told.contains("Recall") && told.contains("DATA17.dbf")) << told.toStdString();
        // The report must name the practice's own file, never the run's REBUILD work files.
        EXPECT_FALSE(told.contains("REBUILD")) << told.toStdString();
        EXPECT_EQ(recallsWithNotes(practice), expected);
    }
}

// The repair of a missing memo file names the practice's own files, never the run's work files.
TEST(RebuildDamage, AMissingMemoFileIsToldByThePracticesOwnFileNames) {
    TestPractice practice;
    practice.createAll();
    practice.addRow(TableNo::Recall, {{"DESC", "Recall"}},
                    [](db::Cursor& c) { (void)c.setMemoText("NOTES", "note"); });
    const QString path = practice.tableFile(TableNo::Recall);
    ASSERT_TRUE(QFile::remove(WorkFiles::BaseOf(path) + ".fpt"));

    ScriptedMessages messages;
    messages.answer(MessageAnswer::Ok);
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Recall)));
    ASSERT_EQ(messages.shown().size(), 2);
    const QString dir = practice.path("");
    // The exact text, with the practice folder from path("") in front of both file names.
    EXPECT_EQ(messages.shown()[1].text,
              "DATA17.dbf (Recall) was damaged. Its records have been copied with these "
              "repairs:\n\n- its memo file cannot be read (Table " + dir + "DATA17.dbf is "
              "damaged: its memo file " + dir + "DATA17.fpt is missing); every memo reads blank");
}

// A record count beyond anything a table can hold is damage to the count, not a file cut
// short: every row is kept and the message says so.
TEST(RebuildDamage, ADamagedCountKeepsEveryRowAndSaysTheCountIsDamaged) {
    TestPractice practice;
    practice.createAll();
    for (int i = 1; i <= 30; ++i)
        practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
    QFile file(practice.tableFile(TableNo::Recall));
    // The four count bytes at offset 4 are set to 0xFF, a count far beyond the 30 rows and beyond
    // what any table can hold.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(4));
    ASSERT_EQ(file.write(QByteArray(4, char(0xFF))), 4);
    file.close();

    ScriptedMessages messages;
    messages.answer(MessageAnswer::Ok);
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Recall)));
    ASSERT_EQ(messages.shown().size(), 2);
    // Unlike a file cut short, the message says the count is damaged, gives 30 rows, and still
    // keeps the old data aside.
    EXPECT_EQ(messages.lastText(), MaintenanceText::CountDamagedMessage(
                                       "DATA17.dbf", 30, practice.path("DATAREBUILD.OLD")));
    EXPECT_EQ(practice.rows(TableNo::Recall).size(), 30);
}

}  // namespace

namespace {

// A set is renamed whole or not at all: a target in the way stops it before any file moves.
TEST(WorkFileSet, ARenameIntoAnOccupiedNameMovesNothing) {
    QTemporaryDir dir;
    const QString base = dir.path() + "/DATA04";
    // The three files of the set have mixed-case extensions; RenameSet moves them as one set.
    for (const char* ext : {".dbf", ".fpt", ".CDX"}) {
        QFile f(base + ext);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ext);
    }
    // Only the index name of the target is taken, and in lower case, which is enough to stop the
    // whole set.
    QFile occupied(dir.path() + "/REBUILD.cdx");
    ASSERT_TRUE(occupied.open(QIODevice::WriteOnly));
    occupied.close();
    // The rename fails with Exists. Afterwards the source still has its three files and the target
    // only the one in the way.
    EXPECT_EQ(WorkFiles::RenameSet(base, dir.path() + "/REBUILD").kind(), db::ErrorKind::Exists);
    EXPECT_EQ(WorkFiles::ExistingFiles(base).size(), 3);
    EXPECT_EQ(WorkFiles::ExistingFiles(dir.path() + "/REBUILD").size(), 1);

    ASSERT_TRUE(QFile::remove(occupied.fileName()));
    // With the target free the whole set moves, and the .CDX arrives as .cdx.
    ASSERT_TRUE(WorkFiles::RenameSet(base, dir.path() + "/REBUILD").ok());
    EXPECT_TRUE(WorkFiles::ExistingFiles(base).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path() + "/REBUILD.cdx")) << "extensions in lower case";
}

}  // namespace
