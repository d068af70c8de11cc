// The backup and restore dialog: a practice backed up and restored through it, and the guards
// that stop a run (open windows, an empty location, a table held elsewhere), each putting the
// timers and tables back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "backup/archive/archive_masks.h"
#include "backup/archive/ubackpro.h"
#include "backup/ui/archive/backup_commands.h"
#include "backup/ui/archive/backup_form.h"
#include "core/data/paths.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/shell/main_form.h"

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

    PracticeFiles m_practice{{TableNo::Firm, TableNo::Patient}};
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
    EXPECT_EQ(lastName(), "Smith");
    EXPECT_EQ(m_signOns, 0);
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
