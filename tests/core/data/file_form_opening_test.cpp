// Opening a practice: the first start, the second start, refusal, the update and repair roads,
// the switches and the master definitions.

#include <QFileInfo>

#include "core/data/practice_table_files.h"
#include "core/kit/enter_key_rule.h"
#include "core/maintenance/restore_marks.h"
#include "file_form_test_util.h"
#include "rules_on_post_fixture.h"
#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/table.h"

namespace tolvenix::test {
namespace {

using Opening = PracticeTest;

QString text(db::Cursor& c, const char* field) {
    return QString::fromStdString(c.asString(field));
}

// Rows of a master definitions file beside the executable.
int masterRows(const char* file) {
    auto master = db::Cursor::open(
        QFile::encodeName(QDir(ProgramDir()).filePath(QLatin1String(file))).toStdString(),
        db::AccessMode::ReadOnly);
    if (!master) return -1;
    int n = 0;
    for (db::Status s = (*master)->first(); s && !(*master)->eof(); s = (*master)->next()) ++n;
    return n;
}

// The column rows of one definition.
int columnRows(db::Cursor& columns, const char* code) {
    int n = 0;
    for (db::Status s = columns.first(); s && !columns.eof(); s = columns.next())
        if (columns.asString("CODE") == code) ++n;
    return n;
}

TEST_F(Opening, FirstStartInAnEmptyFolderAsksOnceAndCreatesThePractice) {
    // The one question the opening asks is answered Ok, so creation goes ahead.
    m_messages.answer(MessageAnswer::Ok);
    // Field 0 of the firm table is blanked in the field dictionary; the check further down shows
    // the opening puts the name NAME back.
    FieldDictionary().set(TableNo::Firm, 0, "", "");
    // A logon employee and a default provider are set beforehand so the checks after opening can
    // show that creating the practice clears both.
    SetLogonEmployee("OLD");
    SetDefaultProvider("DR");
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    // Exactly one message is shown: the create question with Ok and Cancel buttons, and nothing
    // else.
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text, kCreateDataFilesQuestion);
    EXPECT_EQ(m_messages.shown()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(m_splashReleases, 1);
    EXPECT_TRUE(LogonEmployee().isEmpty());
    EXPECT_TRUE(DefaultProvider().isEmpty());
    EXPECT_EQ(FieldDictionary().name(TableNo::Firm, 0), "NAME");
    // Every table number from 1 to TableNo::Count must have its file on disk after creation.
    for (int n = 1; n <= TableNo::Count; ++n) {
        EXPECT_TRUE(QFileInfo::exists(tablePath(n))) << n;
        // Each open shared cursor on its default tag and filter.
        if (db::Cursor* shared = files->table(n)) {
            EXPECT_EQ(shared->indexName(), TableInfo(n)->sharedIndex) << n;
            EXPECT_EQ(shared->filter(), TableInfo(n)->sharedFilter) << n;
        }
    }

    db::Cursor& firm = *files->Firm;
    EXPECT_EQ(firm.asNumber("VERSION"), 5004);
    EXPECT_EQ(text(firm, "INV_COST"), "Standard Cost");
    EXPECT_TRUE(firm.asBool("CLIENT_NO"));
    EXPECT_TRUE(firm.asBool("PATIENT_NO"));
    EXPECT_TRUE(firm.asBool("TRAP_CR"));
    EXPECT_TRUE(TrapEnter());
    // The expected OPTIONS is built in an 80-space line: STATEMENT fills columns 4 to 12, INVOICE
    // fills 14 to 20 and column 33 is Y. trimmed() also strips the four leading spaces, so they
    // are put back; the stored value therefore keeps its leading blanks but not its trailing ones.
    QString options(80, ' ');
    options.replace(4, 9, "STATEMENT").replace(14, 7, "INVOICE")[33] = 'Y';
    EXPECT_EQ(text(firm, "OPTIONS"), options.trimmed().prepend("    "));

    // The master definitions, with their column rows.
    auto header = files->ReportHeader.get();
    // seek reports through a status; value() is true only when the DEPOSIT key was found.
    ASSERT_TRUE(header->seek(db::IndexKey::text("DEPOSIT")).value());
    EXPECT_EQ(text(*header, "PRI_KEY"), "KEY");
    EXPECT_EQ(text(*header, "PRI_FILE"), "Detail");
    auto columns = cursor(files->tableFile(TableNo::ReportColumn));
    // The column table holds exactly as many rows as the Forms2.dbf master beside the program, so
    // each master column row was copied once.
    EXPECT_EQ(rows(*columns), masterRows("Forms2.dbf"));
    EXPECT_EQ(columnRows(*columns, "DEPOSIT"), 5);

    auto& lookup = *files->Lookup;
    QStringList categories;
    // The lookup rows are read in the shared cursor's order as TYPE followed by CODE; all four are
    // of type 2.
    for (auto s = lookup.first(); s && !lookup.eof(); s = lookup.next())
        categories << text(lookup, "TYPE") + text(lookup, "CODE");
    EXPECT_EQ(categories, QStringList({"2CAMERA", "2CHART", "2PERIO", "2XRAY"}));

    // A new practice has exactly one fee schedule, code "0".
    ASSERT_EQ(rows(*files->FeeSchedule), 1);
    ASSERT_TRUE(files->FeeSchedule->first());
    EXPECT_EQ(text(*files->FeeSchedule, "FEE_CODE"), "0");
    EXPECT_EQ(text(*files->FeeSchedule, "DESC"), "Standard Fee Schedule");

    auto& custom = *files->CustomFields;
    QStringList items;
    for (auto s = custom.first(); s && !custom.eof(); s = custom.next())
        items << text(custom, "FILE") + QString::number(custom.asNumber("ITEM"));
    // Sixty custom field rows are created, with items running up to 20 for each FILE shown here.
    ASSERT_EQ(items.size(), 60);
    EXPECT_EQ(items.first(), "CONTACT1");  // in FILE + ITEM order
    EXPECT_TRUE(items.contains("EMPLOYEE20"));
    EXPECT_TRUE(items.contains("PATIENT20"));
}

TEST_F(Opening, SecondStartFindsEverythingAndAddsNothing) {
    createPractice();
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    // When the files are already there, no question is asked.
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_splashReleases, 1);
    // The counts match the first start exactly, so a second opening adds no lookups, fee
    // schedules, custom fields or copies of master rows.
    EXPECT_EQ(rows(*files->Lookup), 4);
    EXPECT_EQ(rows(*files->FeeSchedule), 1);
    EXPECT_EQ(rows(*files->CustomFields), 60);
    EXPECT_EQ(rows(*files->ReportHeader), masterRows("Forms1.dbf"));
    EXPECT_EQ(rows(*cursor(files->tableFile(TableNo::ReportColumn))), masterRows("Forms2.dbf"));
    EXPECT_EQ(rows(*files->Firm), 1);
}

TEST_F(Opening, MissingIndexFileIsRebuiltWithEveryRecord) {
    createPractice();
    // Three patients are added, one of them the template code "0".
    ASSERT_NO_FATAL_FAILURE(addPatients({"ZED", "AMY", "0"}));
    // Removing DATA04.cdx removes the patient table's index file before the next opening.
    ASSERT_TRUE(QFile::remove(dataFile("DATA04.cdx")));
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    // The template patient "0" stays hidden by the shared filter.
    QStringList codes;
    // Walking the shared patient cursor shows the rebuilt index orders the rows by code.
    for (auto s = files->Patient->first(); s && !files->Patient->eof(); s = files->Patient->next())
        codes << text(*files->Patient, "CODE");
    EXPECT_EQ(codes, QStringList({"AMY", "ZED"}));
    // recordCount counts every physical record, the filtered template included, so it is 3 while
    // the walk sees 2.
    EXPECT_EQ(*files->Patient->recordCount(), 3u);
}

TEST_F(Opening, CancelFailsTheStartAndCreatesNothing) {
    m_messages.answer(MessageAnswer::Cancel);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    EXPECT_EQ(m_messages.shown().size(), 1);
    // The splash is released once even though the start fails.
    EXPECT_EQ(m_splashReleases, 1);
    // Refusing the question leaves the data folder without any file.
    EXPECT_TRUE(dataFiles().isEmpty());
}

TEST_F(Opening, OpenPracticeCreatesANewPracticeWithoutAsking) {
    SetDataPrefix("SMILE2");
    // Opening through OpenPractice skips the question and never releases the splash, so the count
    // stays 0.
    auto files = open(OpeningSender::OpenPractice);
    EXPECT_FALSE(files->StartupFailed);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_splashReleases, 0);
    // File names are the prefix followed by the two-digit table number: prefix SMILE2 and table 26
    // give SMILE226.dbf.
    EXPECT_TRUE(QFileInfo::exists(dataFile("SMILE226.dbf")));
}

TEST_F(Opening, OpeningAnotherPracticeRebindsEveryTable) {
    createPractice();
    auto files = open();
    // The first practice's firm name is changed so the later check shows the cursor now reads the
    // second practice's firm row.
    ASSERT_TRUE(files->Firm->edit());
    ASSERT_TRUE(files->Firm->setString("NAME", "First Practice"));
    ASSERT_TRUE(files->Firm->post());
    SetLogonEmployee("ANN");

    SetDataPrefix("SECOND");
    // FileFormCreate runs again on the same object with a new prefix, rebinding the tables it
    // already holds.
    files->FileFormCreate(OpeningSender::OpenPractice);
    ASSERT_FALSE(files->StartupFailed);
    // Switching practice clears the logon employee set just before.
    EXPECT_TRUE(LogonEmployee().isEmpty());
    for (int n = 1; n <= TableNo::Count; ++n)
        EXPECT_EQ(files->tableFile(n), dataFile(TableFileName("SECOND", n)));
    EXPECT_EQ(files->Firm->table().path(), tablePath(TableNo::Firm).toStdString());
    // The new practice's firm row has a blank name and the current version, 5004.
    EXPECT_EQ(files->Firm->asString("NAME"), "");
    EXPECT_EQ(files->Firm->asNumber("VERSION"), 5004);
}

TEST_F(Opening, PracticeCodesOtherThanLettersAndDigitsAreRefused) {
    // A path separator, a space and an empty code are each refused.
    for (const char* prefix : {"../X", "DA TA", ""}) {
        SetDataPrefix(prefix);
        // Messages are cleared on each pass so lastText refers to this attempt alone.
        m_messages.clear();
        auto files = open(OpeningSender::OpenPractice);
        EXPECT_TRUE(files->StartupFailed) << prefix;
        EXPECT_EQ(m_messages.lastText(), kInvalidPracticeCodeMessage);
    }
    // No refused code leaves a file behind.
    EXPECT_TRUE(dataFiles().isEmpty());
    // ValidDataPrefix refuses a trailing slash and accepts mixed-case letters with digits.
    EXPECT_FALSE(ValidDataPrefix("DATA/"));
    EXPECT_TRUE(ValidDataPrefix("Dr7"));
}

TEST_F(Opening, DemoSwitchOpensTheDemoPractice) {
    // The startup environment carries the argument "demo", with the executable path inside the
    // data folder.
    SetCurrentStartup(MakeStartupEnvironment({"demo"}, dataFile("bin/tolvenix"), m_data.path()));
    SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    EXPECT_FALSE(files->StartupFailed);
    // The demo switch uses prefix DEMO, so DEMO01.dbf exists and the default DATA01.dbf does not.
    EXPECT_TRUE(QFileInfo::exists(dataFile("DEMO01.dbf")));
    EXPECT_FALSE(QFileInfo::exists(dataFile("DATA01.dbf")));
}

TEST_F(Opening, MarkerFilesChooseTheServerType) {
    // An empty SERVER.SET file in the data folder is enough to act as the marker.
    QFile(dataFile("SERVER.SET")).open(QIODevice::WriteOnly);
    m_messages.answer(MessageAnswer::Ok);
    open();
    // That marker turns client-server mode on and leaves local server mode off.
    EXPECT_TRUE(CurrentStartup().switches.ClientServerMode);
    EXPECT_FALSE(CurrentStartup().switches.LocalServerMode);
}

TEST_F(Opening, FormSetupEditsTheMasterDefinitionsWithoutMerging) {
    StartupEnvironment environment;
    // Only FormSetupMode is switched on; every other switch keeps its default.
    environment.switches.FormSetupMode = true;
    SetCurrentStartup(environment);
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    // In form setup the report header and column tables are bound to FORMS1.DBF and FORMS2.DBF in
    // the data folder, not to the practice's own tables.
    EXPECT_EQ(files->tableFile(TableNo::ReportHeader), dataFile("FORMS1.DBF"));
    EXPECT_EQ(files->tableFile(TableNo::ReportColumn), dataFile("FORMS2.DBF"));
    EXPECT_TRUE(QFileInfo::exists(dataFile("FORMS2.DBF")));
    // Both the master header file and the practice report table DATA13.dbf stay empty: nothing is
    // merged in this mode.
    EXPECT_EQ(rows(*files->ReportHeader), 0);
    EXPECT_EQ(rows(*cursor(dataFile("DATA13.dbf"))), 0);
}

TEST_F(Opening, MissingMasterFilesAreNothingToMerge) {
    QTemporaryDir program;
    // An empty temporary folder as the program folder leaves no master definition files to find.
    SetProgramDir(program.path());
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    // Missing masters add no message beyond the create question.
    EXPECT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_splashReleases, 1);
    EXPECT_EQ(rows(*files->ReportHeader), 0);
    // The report header stays empty, while the 60 custom field rows are still created without any
    // master.
    EXPECT_EQ(rows(*files->CustomFields), 60);
}

TEST_F(Opening, DepositDefinitionIsReplacedUnlessItReadsByKey) {
    createPractice();
    {
        // The cursor lives in its own block, so it is gone before the next opening.
        auto header = cursor(tablePath(TableNo::ReportHeader));
        ASSERT_TRUE(moveTo(*header, "CODE", "DEPOSIT"));
        ASSERT_TRUE(header->edit());
        ASSERT_TRUE(header->setString("DESC", "Ours"));
        ASSERT_TRUE(header->post());
    }
    // Reading by KEY: the practice's own definition stays.
    open();
    {
        auto header = cursor(tablePath(TableNo::ReportHeader));
        // The row count still equals the master's, so merging never adds a second DEPOSIT row.
        EXPECT_EQ(rows(*header), masterRows("Forms1.dbf"));
        ASSERT_TRUE(moveTo(*header, "CODE", "DEPOSIT"));
        EXPECT_EQ(text(*header, "DESC"), "Ours");
        ASSERT_TRUE(header->edit());
        // Changing PRI_KEY to DATE makes the definition one the next opening replaces.
        ASSERT_TRUE(header->setString("PRI_KEY", "DATE"));
        ASSERT_TRUE(header->post());
    }
    // Any other key: replaced by the master's, columns and all.
    auto files = open();
    ASSERT_FALSE(files->StartupFailed);
    auto header = cursor(tablePath(TableNo::ReportHeader));
    EXPECT_EQ(rows(*header), masterRows("Forms1.dbf"));
    ASSERT_TRUE(moveTo(*header, "CODE", "DEPOSIT"));
    EXPECT_EQ(text(*header, "PRI_KEY"), "KEY");
    // The master's description comes back, and with it PRI_KEY KEY.
    EXPECT_EQ(text(*header, "DESC"), "Bank Deposit Sheet");
    // The replaced definition has the master's 5 column rows, not those plus the old ones.
    EXPECT_EQ(columnRows(*cursor(tablePath(TableNo::ReportColumn)), "DEPOSIT"), 5);
}

TEST_F(Opening, PracticeFilesInUseFailTheStart) {
    createPractice();
    // An exclusive handle on table 1 is held for the rest of the test, so the opening cannot open
    // that file.
    auto held =
        db::Table::open(QFile::encodeName(tablePath(1)).toStdString(), db::AccessMode::Exclusive);
    ASSERT_TRUE(held.ok());
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    EXPECT_EQ(m_messages.lastText(), kFilesInUseMessage);
    // The splash is still released once on this failure.
    EXPECT_EQ(m_splashReleases, 1);
}

// Held exclusively (a maintenance run elsewhere) is not damage: no repair is offered, and the
// files are left alone.
TEST_F(Opening, ATableHeldExclusivelyIsInUseNotDamaged) {
    createPractice();
    // Each pass holds one table exclusively; the handle is dropped when the pass ends, so each
    // pass sees only its own table held.
    for (int table : {TableNo::Patient, TableNo::Tran, TableNo::FeeSchedule}) {
        SCOPED_TRACE(table);
        m_messages.clear();
        auto held = db::Table::open(QFile::encodeName(tablePath(table)).toStdString(),
                                    db::AccessMode::Exclusive);
        ASSERT_TRUE(held.ok());
        auto files = open();
        EXPECT_TRUE(files->StartupFailed);
        // Only the in-use message may appear; the stream shows any other text if the count
        // differs.
        ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.lastText().toStdString();
        EXPECT_EQ(m_messages.lastText(), kFilesInUseMessage);
    }
}

// New files a killed pack or rebuild left beside the tables are cleared at the opening, those
// of tables it does not open too; a swap cut short is finished first (its new file is the
// table now), and a table another program holds exclusively keeps what lies beside it.
TEST_F(Opening, WorkFilesOfAKilledPackAreClearedAfterAnInterruptedSwapIsFinished) {
    createPractice();
    // Work file paths drop the last four characters of the table path and add ~pack. with the
    // extension; the patient table DATA04.dbf gives DATA04~pack.cdx.
    const auto beside = [this](int table, const char* extension) {
        return tablePath(table).chopped(4) + QStringLiteral("~pack.") + extension;
    };
    // write asserts that the file opens truncated and that every byte is written.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    // read returns an empty array when the file cannot be opened.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Three stray work files are left: two beside the patient table and one beside the task table.
    const QStringList leftovers = {beside(TableNo::Patient, "cdx"), beside(TableNo::Patient, "dbf"),
                                   beside(TableNo::Task, "cdx")};
    for (const QString& path : leftovers) write(path, "left by a killed pack");
    // The task table (not opened at the opening) swapped with its journal whole, no rename done.
    QByteArray newer = read(tablePath(TableNo::Task));
    // Changing byte 1 makes the new file differ from the table, so the later comparison can tell
    // whether the rename happened.
    newer[1] = char(newer[1] + 1);  // another day of last change
    write(beside(TableNo::Task, "dbf"), newer);
    const QString journal = beside(TableNo::Task, "swp");
    // The journal is tab-separated lines: its own path, one rename from the work file onto the
    // task table, and END.
    write(journal, ("journal\t" + journal + "\nrename\t" + beside(TableNo::Task, "dbf") + "\t" +
                    tablePath(TableNo::Task) + "\nEND\n")
                       .toUtf8());

    EXPECT_FALSE(open()->StartupFailed);
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    // The task table now holds the newer bytes, so the journal's rename was carried out at the
    // opening.
    EXPECT_EQ(read(tablePath(TableNo::Task)), newer);
    // The stray files, the journal and the renamed work file are all gone afterwards.
    for (const QString& path : leftovers + QStringList{journal, beside(TableNo::Task, "dbf")})
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();

    auto held = db::Table::open(QFile::encodeName(tablePath(TableNo::Tran)).toStdString(),
                                db::AccessMode::Exclusive);
    ASSERT_TRUE(held.ok());
    // A work file is placed beside the Tran table while another handle holds that table
    // exclusively.
    write(beside(TableNo::Tran, "cdx"), "written by a pack elsewhere");
    m_messages.answer(MessageAnswer::Ok);  // in use
    EXPECT_TRUE(open()->StartupFailed);
    // The start fails as in use, and the file beside the held table is left where it was.
    EXPECT_TRUE(QFile::exists(beside(TableNo::Tran, "cdx")));
}

// A restore a crash cut short is told, as an interrupted run is: before its swap was whole its
// marks are all that is left and the files stay old; after, the swap is finished by the opening
// and the files are the restored ones. Either way the marks go.
TEST_F(Opening, ARestoreInterruptedAtEitherSideOfItsSwapIsTold) {
    createPractice();
    // The journal sits beside the task table under the same ~pack naming.
    const QString journal = tablePath(TableNo::Task).chopped(4) + QStringLiteral("~pack.swp");
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "swap journal whole" : "killed before the swap");
        db::SwapSet set;
        // RestoreMarks::Add fills the swap set with the removals and moves a restore would make;
        // the two passes differ only in whether a journal is then written.
        ASSERT_TRUE(RestoreMarks::Add(db::FileSystem::posix(), DataDir(), DataPrefix(), &set).ok());
        if (whole) {
            QString text = "journal\t" + journal + "\n";
            // The journal lists every removal and then every rename from the set, ending with END.
            for (const std::string& path : set.removals)
                text += "remove\t" + QString::fromStdString(path) + "\n";
            for (const auto& [from, to] : set.moves)
                text += "rename\t" + QString::fromStdString(from) + "\t" + QString::fromStdString(to) + "\n";
            QFile file(journal);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((text + "END\n").toUtf8());
        }
        EXPECT_FALSE(open()->StartupFailed);
        // The message says finished when the journal was whole and undone when only the marks
        // remained.
        EXPECT_EQ(m_messages.lastText(), whole ? kInterruptedRestoreFinishedMessage
                                               : kInterruptedRestoreUndoneMessage);
        // No data file with RESTORE in its name is left on either road.
        EXPECT_EQ(dataFiles().filter("RESTORE"), QStringList());
        EXPECT_FALSE(QFile::exists(journal));
        m_messages.clear();
        // A second opening shows no message, so the interruption is reported only once.
        EXPECT_FALSE(open()->StartupFailed);
        EXPECT_TRUE(m_messages.shown().isEmpty()) << "told once";
    }
}

TEST_F(Opening, TableThatCannotBeCreatedFailsTheStartWithoutLeavingPartOfAPractice) {
    // A folder where the report table's memo file belongs.
    ASSERT_TRUE(QDir(m_data.path()).mkdir("DATA13.fpt"));
    m_messages.answer(MessageAnswer::Ok);
    auto files = open();
    EXPECT_TRUE(files->StartupFailed);
    // Two messages appear, the create question and then an error.
    ASSERT_EQ(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown()[1].kind, MessageKind::Error);
    EXPECT_EQ(m_splashReleases, 1);
    // Whatever was created before the failure is removed, so the data folder ends up empty.
    EXPECT_TRUE(dataFiles().isEmpty()) << dataFiles().join(' ').toStdString();
}

}  // namespace
}  // namespace tolvenix::test
