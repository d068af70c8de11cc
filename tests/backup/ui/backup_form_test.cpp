// The backup and restore dialog: a practice backed up and restored through it, and the guards
// that stop a run (open windows, an empty location, a table held elsewhere), each putting the
// timers and tables back.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <map>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "backup/archive/archive_format.h"
#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "backup/archive/practice_units.h"
#include "backup/archive/ubackpro.h"
#include "backup/ui/archive/backup_commands.h"
#include "backup/ui/archive/backup_form.h"
#include "core/data/paths.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/shell/main_form.h"
#include "tolvenix/db/table.h"

namespace tolvenix::test {
namespace {

class BackupForm : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(m_location.isValid());
        m_savedDir = DataDir();
        m_savedPrefix = DataPrefix();
        SetDataDir(QFileInfo(QString::fromStdString(m_practice.path(TableNo::Firm))).path());
        SetDataPrefix("TEST");
        ASSERT_TRUE(addRow(m_practice[TableNo::Firm], {{"NAME", "Smile Dental"}}).ok());
        ASSERT_TRUE(addRow(m_practice[TableNo::Patient],
                           {{"CODE", "SMI00"}, {"LASTNAME", "Smith"}})
                        .ok());
        m_seams.logOffTimerActive = [this] { return m_timer; };
        m_seams.setLogOffTimerActive = [this](bool on) {
            m_timer = on;
            m_timerChanges << on;
        };
        m_seams.anyFeatureWindowOpen = [this] { return m_windowOpen; };
        m_seams.suspendAppointmentBook = [this] {
            m_bookRunning = false;
            return true;
        };
        m_seams.resumeAppointmentBook = [this] { m_bookRunning = true; };
        m_seams.reopenTables = [this] {
            ++m_reopened;
            m_practice.open();
        };
        m_seams.signOnAfterRestore = [this] {
            ++m_signOns;
            m_shownAtSignOn = m_form && m_form->isVisible();
        };
    }
    void TearDown() override {
        SetDataDir(m_savedDir);
        SetDataPrefix(m_savedPrefix);
    }

    // One OK run of a fresh dialog with the location typed as given.
    int runDialog(bool restore, const QString& typed, bool tablesNotOpen = false) {
        ui::TBackupForm form(m_practice.files, m_seams);
        form.setRestoreMode(restore);
        form.setTablesNotOpen(tablesNotOpen);
        form.show();
        m_form = &form;
        m_caption = form.windowTitle();
        m_shownLocation = form.Edit1->text();
        form.Edit1->setText(typed);
        form.BitBtnOKClick();
        m_stillOpen = form.isVisible();
        m_form = nullptr;
        return form.ResultCode();
    }
    // The practice's table, memo and index files.
    int practiceFileCount() {
        int n = 0;
        for (const QString& name : QDir(DataDir()).entryList(QDir::Files)) {
            for (const QString& mask : archive::PracticeMasks("TEST")) {
                n += archive::nameMatchesMask(name, mask);
            }
        }
        return n;
    }
    QString lastName() {
        db::Cursor& patients = m_practice[TableNo::Patient];
        EXPECT_TRUE(patients.first().ok());
        return QString::fromStdString(patients.asString("LASTNAME")).trimmed();
    }
    QString storedLocation() {
        db::Cursor& firm = m_practice[TableNo::Firm];
        EXPECT_TRUE(firm.first().ok());
        return QString::fromStdString(firm.asString("BACK_PATH")).trimmed();
    }
    void expectPutBack() {
        EXPECT_TRUE(m_timer);
        EXPECT_TRUE(m_bookRunning);
        EXPECT_TRUE(m_practice.files.isOpen(TableNo::Patient));
    }

    PracticeFiles m_practice{{TableNo::Firm, TableNo::Patient, TableNo::FeeSchedule}};
    QTemporaryDir m_location;
    ScriptedMessages m_messages;
    ui::BackupFormSeams m_seams;
    bool m_timer = true, m_windowOpen = false, m_bookRunning = true, m_stillOpen = false;
    QList<bool> m_timerChanges;
    int m_reopened = 0;
    int m_signOns = 0;
    QWidget* m_form = nullptr;
    bool m_shownAtSignOn = false;
    QString m_caption, m_shownLocation, m_savedDir, m_savedPrefix;
};

TEST_F(BackupForm, BacksUpAndRestoresThePractice) {
    const QString typed = "  " + m_location.path() + "/ ";
    EXPECT_EQ(runDialog(false, typed), ui::ResultDialog::kAccept);
    EXPECT_EQ(m_caption, ui::kBackupCaption);
    EXPECT_FALSE(m_stillOpen);
    EXPECT_EQ(m_messages.lastText().toStdString(),
              ui::kBackupDone.arg(practiceFileCount()).arg(m_location.path()).toStdString());
    EXPECT_TRUE(QFile::exists(m_location.filePath("ROVUZADE.001")));
    EXPECT_EQ(storedLocation(), typed.trimmed());
    expectPutBack();
    EXPECT_EQ(m_timerChanges, QList<bool>({false, true}));
    EXPECT_EQ(m_signOns, 0);

    // A later change is undone by the restore; the location comes from the practice record.
    db::Cursor& patients = m_practice[TableNo::Patient];
    ASSERT_TRUE(patients.first().ok() && patients.edit().ok());
    ASSERT_TRUE(patients.setString("LASTNAME", "Jones").ok() && patients.post().ok());
    EXPECT_EQ(runDialog(true, typed), ui::ResultDialog::kAccept);
    EXPECT_EQ(m_caption, ui::kRestoreCaption);
    EXPECT_EQ(m_shownLocation, typed.trimmed());
    EXPECT_EQ(m_messages.lastText().toStdString(),
              ui::kRestoreDone.arg(practiceFileCount()).toStdString());
    EXPECT_EQ(lastName(), "Smith");
    expectPutBack();
    // The restored practice's own security applies, once the restore window is gone.
    EXPECT_EQ(m_signOns, 1);
    EXPECT_FALSE(m_shownAtSignOn);
}

// A table in the archive that cannot be valid stops the restore: the box names it, the
// practice stays as it was, and no sign-on is asked for.
TEST_F(BackupForm, ARestoreOfAFileThatCannotBeValidReplacesNothingAndSaysWhy) {
    // The archive: the practice's files, its patient table cut to its first 20 bytes.
    QTemporaryDir copy;
    for (const QString& name : QDir(DataDir()).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(DataDir() + name, copy.filePath(name)));
    }
    const QString patients = QFileInfo(QString::fromStdString(m_practice.path(TableNo::Patient)))
                                 .fileName();
    QFile cut(copy.filePath(patients));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite) && cut.resize(20));
    cut.close();
    archive::TUBackPro writer;
    writer.BackupDestination = m_location.path();
    writer.IncludeNames = archive::PracticeMasks("TEST", copy.path());
    ASSERT_EQ(writer.Backup(), archive::kArchiveOk);

    EXPECT_EQ(runDialog(true, m_location.path()), ui::ResultDialog::kAccept);
    EXPECT_TRUE(m_messages.lastText().startsWith(ui::kRestoreRefused))
        << m_messages.lastText().toStdString();
    EXPECT_TRUE(m_messages.lastText().contains(patients)) << m_messages.lastText().toStdString();
    // Named as the user knows it, never by the name it was staged under.
    EXPECT_FALSE(m_messages.lastText().contains("~pack")) << m_messages.lastText().toStdString();
    EXPECT_EQ(lastName(), "Smith");
    EXPECT_EQ(m_signOns, 0);
}

// Patients whose note names their code, so a note read through another row shows; `padding`
// dots after it make the notes of one practice longer than another's.
void AddPatients(db::Cursor& patients, const QString& lead, int count, int padding = 0) {
    for (int i = 1; i <= count; ++i) {
        const std::string code = (lead + QString::number(i)).toStdString();
        ASSERT_TRUE(patients.append().ok());
        ASSERT_TRUE(patients.setString("CODE", code).ok());
        ASSERT_TRUE(patients.setString("LASTNAME", lead.toStdString()).ok());
        ASSERT_TRUE(patients.setMemoText("NOTES", "note of " + code + std::string(size_t(padding), '.'))
                        .ok());
        ASSERT_TRUE(patients.post().ok());
    }
}

// The time every file of WriteArchive's archives was last changed.
const QDateTime kArchivedTime(QDate(2020, 1, 2), QTime(3, 4, 6));

// An archive in `location` (emptied first) of the given files, each under the stored name given
// with it; `sources` is a folder for the copies the archive is written from.
void WriteArchive(const QString& location, const QString& sources,
                  const std::vector<std::pair<std::string, QString>>& rows) {
    // Each file under a name of its own, renamed in the directory afterwards.
    for (const QString& name : QDir(sources).entryList(QDir::Files)) QFile::remove(sources + '/' + name);
    for (const QString& name : QDir(location).entryList(QDir::Files))
        QFile::remove(location + '/' + name);
    for (size_t i = 0; i < rows.size(); ++i) {
        QFile copy(sources + QStringLiteral("/R%1.bin").arg(i));
        ASSERT_TRUE(QFile::copy(rows[i].second, copy.fileName())) << rows[i].second.toStdString();
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite) &&
                    copy.setFileTime(kArchivedTime, QFileDevice::FileModificationTime));
    }
    archive::TUBackPro writer;
    writer.BackupDestination = location;
    writer.KeepArchiveFlags = true;
    writer.IncludeNames = {sources + "/*"};
    ASSERT_EQ(writer.Backup(), archive::kArchiveOk);
    QFile volume(location + "/ROVUZADE.001");
    ASSERT_TRUE(volume.open(QIODevice::ReadWrite));
    QByteArray bytes = volume.readAll();
    for (size_t i = 0; i < writer.entries().size(); ++i) {
        auto* row = reinterpret_cast<uint8_t*>(bytes.data()) + archive::kHeaderSize + 4 +
                    i * archive::kEntrySize;
        archive::ArchiveFileEntry entry;
        ASSERT_TRUE(archive::decodeEntry(row, &entry));
        const size_t n = size_t(QFileInfo(QString::fromStdString(entry.path))
                                    .completeBaseName().mid(1).toInt());
        entry.path = rows[n].first;
        archive::encodeEntry(entry, row);
    }
    ASSERT_TRUE(volume.seek(0) && volume.write(bytes) == bytes.size());
}

// The files of the folder and their bytes, but for the practice record's, which takes the
// location typed before every run.
std::map<QString, QByteArray> FolderBytes(const QString& folder) {
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith("TEST01.")) continue;
        QFile file(path);
        out[QFileInfo(path).fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
    }
    return out;
}

// Every table of the folder opens with an index that agrees with its rows, and every patient's
// note is its own.
void ExpectSoundPractice(const QString& folder) {
    for (const QString& name : QDir(folder).entryList({"*.dbf"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = QFile::encodeName(folder + '/' + name).toStdString();
        auto table = db::Table::open(path, db::AccessMode::Shared);
        ASSERT_TRUE(table.ok()) << table.status().message();
        const db::Status checked = (*table)->checkIndex();
        EXPECT_TRUE(checked.ok()) << checked.message();
        table = db::Status();
        if (!name.contains("04")) continue;
        auto c = db::Cursor::open(path, db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        int notes = 0;
        for (db::Status moved = (*c)->first(); moved && !(*c)->eof(); moved = (*c)->next()) {
            const QString code = QString::fromStdString((*c)->asString("CODE")).trimmed();
            auto note = (*c)->memoText("NOTES");
            ASSERT_TRUE(note.ok());
            if (note->empty()) continue;
            EXPECT_EQ(*note, "note of " + code.toStdString());
            ++notes;
        }
        EXPECT_GT(notes, 0);
    }
}

// Archives that hold what does not belong together, restored through the dialog: each leaves the
// data folder byte for byte as it was, or every table sound and every note with its row; the
// box says which.
TEST_F(BackupForm, ArchivesOfFilesThatDoNotBelongTogetherRestoreWholeTablesOrNothing) {
    AddPatients(m_practice[TableNo::Patient], "OURS", 8);
    ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "1"}, {"DESC", "Ours"}}).ok());
    // Another practice of the same prefix: more patients, other notes, other fee schedules.
    PracticeFiles other{{TableNo::Patient, TableNo::FeeSchedule}};
    AddPatients(other[TableNo::Patient], "THEIRS", 12);
    for (const char* code : {"1", "2", "3"})
        ASSERT_TRUE(addRow(other[TableNo::FeeSchedule], {{"FEE_CODE", code}, {"DESC", "Theirs"}}).ok());
    other.files.closeAll();
    const QString theirs = QFileInfo(QString::fromStdString(other.path(TableNo::Patient))).path();
    m_practice.files.closeAll();
    QTemporaryDir ours;
    for (const QString& name : QDir(DataDir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(DataDir() + name, ours.filePath(name)));
    m_practice.open();

    enum Outcome { Refused, Restored, Partly, Nothing };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, QString>> rows;  // stored name, the other's file
        Outcome outcome;
        QString said;  // in the box
    } cases[] = {
        {"table with notes alone", {{"C:\\TOLV\\TEST04.dbf", "TEST04.dbf"}}, Refused, "TEST04.fpt"},
        {"table without notes alone", {{"C:\\TOLV\\TEST05.dbf", "TEST05.dbf"}}, Restored, ""},
        {"table and memo without index",
         {{"C:\\TOLV\\TEST04.dbf", "TEST04.dbf"}, {"C:\\TOLV\\TEST04.fpt", "TEST04.fpt"}},
         Restored, ""},
        {"memo alone", {{"C:\\TOLV\\TEST04.fpt", "TEST04.fpt"}}, Refused, "TEST04.dbf"},
        {"index alone", {{"C:\\TOLV\\TEST04.cdx", "TEST04.cdx"}}, Refused, "TEST04.dbf"},
        {"table of another kind", {{"C:\\TOLV\\TEST04.dbf", "TEST05.dbf"}}, Refused,
         "TEST04.dbf: Not restored: this is not the table"},
        {"case twins",
         {{"C:\\TOLV\\TEST04.dbf", "TEST04.dbf"},
          {"C:\\TOLV\\TEST04.fpt", "TEST04.fpt"},
          {"C:\\TOLV\\TEST04.cdx", "TEST04.cdx"},
          {"C:\\TOLV\\TEST04.DBF", "TEST05.dbf"}},
         Partly, ui::kRestorePartly.arg("3 files") + "\nC:\\TOLV\\TEST04.DBF: Left out"},
        {"table the practice does not have", {{"C:\\TOLV\\TEST99.dbf", "TEST05.dbf"}}, Partly,
         ui::kRestorePartly.arg("0 files") + "\nC:\\TOLV\\TEST99.dbf: Not restored"},
        {"no file of this practice", {{"C:\\TOLV\\OTHER04.dbf", "TEST04.dbf"}}, Nothing,
         ui::kRestoreNothingOfPractice},
    };
    QTemporaryDir sources;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, QString>> rows;
        for (const auto& [stored, file] : c.rows) rows.emplace_back(stored, theirs + '/' + file);
        WriteArchive(m_location.path(), sources.path(), rows);

        m_practice.files.closeAll();
        for (const QString& name : QDir(DataDir()).entryList(QDir::Files))
            QFile::remove(DataDir() + name);
        for (const QString& name : QDir(ours.path()).entryList(QDir::Files))
            QFile::copy(ours.filePath(name), DataDir() + name);
        m_practice.open();
        m_practice.files.closeAll();
        const auto before = FolderBytes(DataDir());
        m_practice.open();

        EXPECT_EQ(runDialog(true, m_location.path()), ui::ResultDialog::kAccept);
        const QString said = m_messages.lastText();
        EXPECT_FALSE(said.contains("~pack")) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        m_practice.files.closeAll();
        switch (c.outcome) {
            case Refused:
                EXPECT_TRUE(said.startsWith(ui::kRestoreRefused)) << said.toStdString();
                EXPECT_EQ(FolderBytes(DataDir()), before);
                break;
            case Nothing:
            case Partly:
                if (c.outcome == Nothing) {
                    EXPECT_EQ(said, ui::kRestoreNothingOfPractice);
                }
                if (std::string(c.what) != "case twins") {
                    EXPECT_EQ(FolderBytes(DataDir()), before);
                    break;
                }
                [[fallthrough]];
            case Restored:
                if (c.outcome == Restored) {
                    EXPECT_TRUE(said.startsWith("Restore completed: ")) << said.toStdString();
                }
                EXPECT_NE(FolderBytes(DataDir()), before);
                ExpectSoundPractice(DataDir());
                break;
        }
        m_practice.open();
    }
}

// A table restored with files that are not its own (another practice's or an older index or
// memo file), with a header that counts fewer rows than it holds, or damaged: the data folder is
// byte for byte as it was, or every tag of every table holds exactly its rows' keys and every
// note is its row's own. The box names the files in the backup, never the practice's own.
TEST_F(BackupForm, ATableComesInOnlyWithFilesThatAgreeWithIt) {
    const QString folder = QDir::cleanPath(DataDir());
    const auto copyFolder = [](const QString& from, const QString& to) {
        for (const QString& name : QDir(to).entryList(QDir::Files)) QFile::remove(to + '/' + name);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name));
    };
    // The practice as it stands before each restore; its files after three more patients; another
    // practice's, whose notes are longer.
    AddPatients(m_practice[TableNo::Patient], "OURS", 5);
    QTemporaryDir before, now, made, sources;
    m_practice.files.closeAll();
    copyFolder(folder, before.path());
    m_practice.open();
    AddPatients(m_practice[TableNo::Patient], "NEW", 3);
    m_practice.files.closeAll();
    copyFolder(folder, now.path());
    PracticeFiles other{{TableNo::Patient}};
    AddPatients(other[TableNo::Patient], "THEIRS", 8, 60);
    other.files.closeAll();
    const QString theirs = QFileInfo(QString::fromStdString(other.path(TableNo::Patient))).path();
    // The table of now with its header changed: counting two rows fewer; a header length no
    // table can have.
    const auto changedTable = [&](const char* name, int at, QByteArray bytes) {
        QByteArray table = ReadAll(now.filePath("TEST04.dbf"));
        table.replace(at, bytes.size(), bytes);
        WriteAll(made.filePath(name), table);
        return made.filePath(name);
    };
    const QString fewer = changedTable("fewer.dbf", 4, QByteArray("\x07\0\0\0", 4));
    const QString damaged = changedTable("damaged.dbf", 8, QByteArray("\x10\0", 2));
    const auto in = [](const QDir& dir, const char* ext) { return dir.filePath("TEST04." + QString(ext)); };

    const QString lowerCount = "The copy of TEST04.dbf in the backup is damaged: the header counts "
                               "7 records, fewer than the file holds" + archive::kNothingRestored;
    const QString notTogether =
        "TEST04.dbf: The copies of TEST04.dbf and TEST04.fpt in the backup do not belong together: ";
    struct Case {
        const char* what;
        QString table, memo, index;  // index empty: none in the backup
        QString said;                // empty: restored
    } cases[] = {
        {"another practice's index", in(now.path(), "dbf"), in(now.path(), "fpt"), in(theirs, "cdx"), ""},
        {"an older index of the same practice", in(now.path(), "dbf"), in(now.path(), "fpt"),
         in(before.path(), "cdx"), ""},
        {"another practice's memo file", in(now.path(), "dbf"), in(theirs, "fpt"),
         in(now.path(), "cdx"),
         notTogether + "row 3's note at block 9 lies inside row 2's note at block 8" +
             archive::kNothingRestored},
        {"an older memo file", in(now.path(), "dbf"), in(before.path(), "fpt"), in(now.path(), "cdx"),
         notTogether +
             QStringLiteral("row 7's note at block 13 lies past the end of the memo file (%1 bytes)")
                 .arg(QFileInfo(in(before.path(), "fpt")).size()) +
             archive::kNothingRestored},
        {"a header that counts fewer rows, with its index", fewer, in(now.path(), "fpt"),
         in(now.path(), "cdx"), "TEST04.dbf: " + lowerCount},
        {"a header that counts fewer rows, without an index", fewer, in(now.path(), "fpt"), "",
         "TEST04.dbf: " + lowerCount},
        {"a damaged copy", damaged, in(now.path(), "fpt"), in(now.path(), "cdx"),
         "TEST04.dbf: The copy of TEST04.dbf in the backup is damaged: the header length is "
         "inconsistent" + archive::kNothingRestored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, QString>> rows = {{"C:\\TOLV\\TEST04.dbf", c.table},
                                                             {"C:\\TOLV\\TEST04.fpt", c.memo}};
        if (!c.index.isEmpty()) rows.emplace_back("C:\\TOLV\\TEST04.cdx", c.index);
        WriteArchive(m_location.path(), sources.path(), rows);
        copyFolder(before.path(), folder);
        const auto unchanged = FolderBytes(folder);
        m_practice.open();

        EXPECT_EQ(runDialog(true, m_location.path()), ui::ResultDialog::kAccept);
        const QString said = m_messages.lastText();
        m_practice.files.closeAll();
        EXPECT_FALSE(said.contains(folder)) << said.toStdString();
        EXPECT_FALSE(said.contains("~pack")) << said.toStdString();
        if (c.said.isEmpty()) {
            EXPECT_EQ(said.toStdString(), ui::RestoreDoneText(int(rows.size())).toStdString());
            ExpectSoundPractice(folder);
            // The table whose index was built keeps the date it has in the backup.
            EXPECT_EQ(QFileInfo(folder + "/TEST04.dbf").lastModified(), kArchivedTime);
            auto patients = db::Cursor::open(m_practice.path(TableNo::Patient), db::AccessMode::Shared);
            ASSERT_TRUE(patients.ok());
            EXPECT_EQ((*patients)->table().recordCount(), 9u);
        } else {
            EXPECT_EQ(said.toStdString(), (ui::kRestoreRefused + "\n" + c.said).toStdString());
            EXPECT_EQ(FolderBytes(folder), unchanged);
        }
    }
    m_practice.open();
}

// The menu, the speed button and the exit dialog reach the dialog once it is installed.
TEST_F(BackupForm, TheMainWindowOpensIt) {
    ui::MainFormSeams seams;
    ui::TMainForm main(seams);
    EXPECT_FALSE(main.menuAction(ui::Command::BackupDataFiles)->isEnabled());
    ui::MaintenanceShell shell;
    ui::InstallBackupCommands(main, m_practice.files, shell);
    EXPECT_TRUE(main.menuAction(ui::Command::BackupDataFiles)->isEnabled());
    EXPECT_TRUE(main.menuAction(ui::Command::RestoreDataFiles)->isEnabled());
    EXPECT_TRUE(shell.backupForUpdate != nullptr);
    QString shown;
    onNextModal<ui::TBackupForm>([&shown](ui::TBackupForm* form) {
        shown = form->windowTitle();
        auto* label = form->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), form->Edit1);
    });
    main.runCommand(ui::Command::BackupDataFiles);
    EXPECT_EQ(shown, ui::kBackupCaption);
}

}  // namespace
}  // namespace tolvenix::test
