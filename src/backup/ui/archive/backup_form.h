#pragma once

#include <functional>

#include "core/ui/kit/result_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kBackupCaption = QStringLiteral("Backup Data Files");
inline const QString kRestoreCaption = QStringLiteral("Restore Data Files");
inline const QString kBackupLocationCaption = QStringLiteral("Backup Location:");
inline const QString kCloseAllFormsFirst =
    QStringLiteral("Please close all forms prior to performing this operation.");
inline const QString kInvalidBackupLocation = QStringLiteral("Invalid backup location.");
inline const QString kCannotOpenFile = QStringLiteral("Cannot open file - ");
inline const QString kCannotReadFile = QStringLiteral("Cannot read from file - ");
inline const QString kBackupAborted = QStringLiteral("Backup aborted due to ");
inline const QString kRestoreAborted = QStringLiteral("Restore aborted due to ");
inline const QString kBackupDone = QStringLiteral("Backup completed: %1 files backed up to %2.");
inline const QString kRestoreDone = QStringLiteral("Restore completed: %1 files restored.");
// %1: "1 file" or "n files" (RestoredCount); followed by a line for each file of the backup that
// was left out and why.
inline const QString kRestorePartly = QStringLiteral(
    "Restore completed: %1 restored. These files of the backup were not restored:");
inline const QString kRestoreNothingOfPractice = QStringLiteral(
    "Nothing was restored: the backup at this location holds no file of this practice.");
// Followed by a line for each file that stopped the restore and why.
inline const QString kRestoreRefused =
    QStringLiteral("Restore not done: no file was replaced, because these files could not be "
                   "restored:");
// kRestoreDone, with "1 file" for one.
QString RestoreDoneText(int files);
// "1 file", "2 files".
QString RestoredCount(int files);
// A stored name with its control characters written out (\x00), for messages.
QString VisibleName(const QString& stored);

// What the dialog needs of the windows around it; empty functions are skipped.
struct BackupFormSeams {
    std::function<bool()> anyFeatureWindowOpen;
    std::function<bool()> logOffTimerActive;
    std::function<void(bool)> setLogOffTimerActive;
    std::function<void()> recordActivity;
    // Stops the appointment book's timer and closes its employee cursor (true when it did).
    std::function<bool()> suspendAppointmentBook;
    std::function<void()> resumeAppointmentBook;
    // Opens the data module's tables again after the run (TFileForm::OpenFiles when unset).
    std::function<void()> reopenTables;
    // After a restore that replaced the practice's files: the practice's own sign-on, when its
    // security is on (the logon that was in force belonged to the files replaced).
    std::function<void()> signOnAfterRestore;
};

// "Backup Data Files" / "Restore Data Files": asks for the location, makes sure no feature
// window and no other workstation holds the practice, backs the practice's files up into the
// location (ROVUZADE.001 ...) or restores them from it, puts the tables back and shows how the
// run went.
class TBackupForm : public ResultDialog {
    Q_OBJECT

public:
    TBackupForm(TFileForm& files, BackupFormSeams seams, QWidget* parent = nullptr);

    // Set before showing.
    void setRestoreMode(bool on) { m_restoreMode = on; }
    // Opened from the data update: the practice's tables are not open and stay so.
    void setTablesNotOpen(bool on) { m_tablesNotOpen = on; }

    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void BitBtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // False when the run could not start (the dialog stays open).
    bool run(const QString& location);
    void storeLocation(const QString& typed);
    void reopenTables();

    TFileForm& m_files;
    BackupFormSeams m_seams;
    bool m_restoreMode = false;
    bool m_tablesNotOpen = false;
};

}  // namespace tolvenix::ui
