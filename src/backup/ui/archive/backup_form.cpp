/*
 * Runs a backup or restore of the practice's data files from a small modal window. On OK,
 * BitBtnOKClick pauses the log-off timer, refuses while any feature window is open, and checks the
 * location. run then suspends the appointment book, closes and holds the tables, drives the
 * TUBackPro engine, releases the hold, reopens the tables and tells the result. OnExit guards put
 * the timer and the book back on every return. setRestoreMode and setTablesNotOpen must be called
 * before the window is shown, because showEvent reads both.
 */
#include "backup/ui/archive/backup_form.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/archive/archive_masks.h"
#include "backup/archive/practice_hold.h"
#include "backup/archive/ubackpro.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/paths.h"
#include "core/kit/hourglass_cursor.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

using archive::TReaction;

QString RestoredCount(int files) {
    // A count of 1 gives "1 file", 3 gives "3 files", and 0 gives "0 files".
    return files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files);
}

QString RestoreDoneText(int files) {
    // run compares its result text against this text to tell a full restore from a partial one, so
    // this text must match what resultText builds for a clean restore.
    return files == 1 ? QStringLiteral("Restore completed: 1 file restored.")
                      : kRestoreDone.arg(files);
}

QString VisibleName(const QString& stored) {
    QString out;
    for (const QChar c : stored) {
        // Characters below 0x20 and DEL become \xNN in lowercase hex, so a tab shows as "\x09" and
        // cannot break the message's lines.
        out += c.unicode() < 0x20 || c.unicode() == 0x7F
                   ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'))
                   : QString(c);
    }
    return out;
}

namespace {

// Puts a saved state back on every way out of the run.
class OnExit {
public:
    explicit OnExit(std::function<void()> f) : m_f(std::move(f)) {}
    // The saved function runs when the guard goes out of scope, so early returns restore state
    // just as the last return does; an empty function is skipped.
    ~OnExit() {
        if (m_f) m_f();
    }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> m_f;
};

QString resultText(const archive::TUBackPro& run, int code, bool restore,
                   const QString& location) {
    // Any code other than kArchiveOk gives the aborted text with the code's description, plus the
    // engine's last error on its own line when there is one.
    if (code != archive::kArchiveOk) {
        QString text = (restore ? kRestoreAborted : kBackupAborted) + archive::ArchiveErrorText(code);
        if (!run.lastError().isEmpty()) text += QStringLiteral("\n") + run.lastError();
        return text;
    }
    if (!restore) return kBackupDone.arg(run.entries().size()).arg(location);
    if (run.restoredFiles().isEmpty()) return kRestoreNothingOfPractice;
    QStringList failed, refused;
    int restored = 0;
    for (const auto& row : run.restoredFiles()) {
        // A refused name is shown as stored (control characters made visible); so is a file
        // left out, whose target may be the very file another row replaced.
        const QString name = row.target.isEmpty() || (!row.stopsRestore && !row.error.isEmpty())
                                 ? VisibleName(row.storedPath)
                                 : QFileInfo(row.target).fileName();
        const QString line = QStringLiteral("%1: %2").arg(name, row.error);
        // A row that stops the restore counts as refused even when it also carries an error; only
        // the remaining rows are split into failed and restored.
        if (row.stopsRestore) {
            refused << line;
        } else if (!row.error.isEmpty()) {
            failed << line;
        } else {
            ++restored;
        }
    }
    // Any refused row makes the whole message a refusal, so failed rows and the restored count are
    // then left out.
    if (!refused.isEmpty()) return kRestoreRefused + QStringLiteral("\n") + refused.join('\n');
    if (failed.isEmpty()) return RestoreDoneText(restored);
    // For example, 5 rows with 2 failed give the partly text with "3 files", then one line per
    // failed file.
    return kRestorePartly.arg(RestoredCount(restored)) + QStringLiteral("\n") +
           failed.join(QLatin1Char('\n'));
}

}  // namespace

TBackupForm::TBackupForm(TFileForm& files, BackupFormSeams seams, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_seams(std::move(seams)) {
    setObjectName("BackupForm");
    // The title bar has no system buttons, so the window is left through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(80);
    Edit1->setMinimumWidth(Edit1->fontMetrics().averageCharWidth() * 40);
    auto* label = new QLabel(kBackupLocationCaption, this);
    label->setBuddy(Edit1);
    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnCancel->setObjectName("BitBtnCancel");
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(Edit1, BitBtnOK);
    setTabOrder(BitBtnOK, BitBtnCancel);
}

void TBackupForm::showEvent(QShowEvent* event) {
    setWindowTitle(m_restoreMode ? kRestoreCaption : kBackupCaption);
    // The saved location is filled in only when the tables are open and the firm row has data;
    // otherwise the field keeps what it held.
    if (!m_tablesNotOpen && m_files.Firm && !m_files.Firm->isEmpty()) {
        Edit1->setText(QString::fromStdString(m_files.Firm->asString("BACK_PATH")).trimmed());
    }
    Edit1->setFocus();
    ResultDialog::showEvent(event);
}

void TBackupForm::storeLocation(const QString& typed) {
    db::Cursor* firm = m_files.Firm.get();
    // This uses the same condition as showEvent, so a location is never written in the mode that
    // leaves the tables alone.
    if (m_tablesNotOpen || !firm || firm->isEmpty()) return;
    // A failure to remember the location is told and does not stop the run.
    StoreFirmSettings(m_files, [&typed](db::Cursor& row) {
        return row.setString("BACK_PATH", typed.toStdString());
    });
}

void TBackupForm::reopenTables() {
    // Without a reopen seam, the data module's own OpenFiles reopens the tables and its status
    // goes to Messages::statusError.
    if (m_seams.reopenTables) {
        m_seams.reopenTables();
    } else {
        Messages::statusError(m_files.OpenFiles());
    }
}

void TBackupForm::BitBtnOKClick() {
    // The timer's state is saved before it is switched off, so the guard can restore it on each of
    // the returns below.
    const bool logOffWasActive = m_seams.logOffTimerActive && m_seams.logOffTimerActive();
    if (m_seams.setLogOffTimerActive) m_seams.setLogOffTimerActive(false);
    OnExit logOff([&] {
        if (m_seams.setLogOffTimerActive) m_seams.setLogOffTimerActive(logOffWasActive);
    });

    // An open feature window closes this window with reject, not back to the field.
    if (m_seams.anyFeatureWindowOpen && m_seams.anyFeatureWindowOpen()) {
        Messages::error(kCloseAllFormsFirst);
        reject();
        return;
    }
    const QString location = archive::BackupLocation(Edit1->text());
    // An empty result from BackupLocation means the typed text is not a usable location; the
    // window stays open with focus in the field.
    if (location.isEmpty()) {
        Messages::error(kInvalidBackupLocation);
        Edit1->setFocus();
        return;
    }
    // The typed text is stored, not the resolved location, and before the run, so it is remembered
    // even when the hold is refused.
    storeLocation(Edit1->text());
    if (run(location)) closeWith(kAccept);
}

bool TBackupForm::run(const QString& location) {
    const bool bookSuspended =
        !m_tablesNotOpen && m_seams.suspendAppointmentBook && m_seams.suspendAppointmentBook();
    OnExit book([&] {
        if (bookSuspended && m_seams.resumeAppointmentBook) m_seams.resumeAppointmentBook();
    });

    archive::PracticeHold hold;
    if (!m_tablesNotOpen) {
        HourglassCursor hourglass;
        QStringList tables;
        // The files of tables 1 through 26 are named first, every table is closed, and the hold
        // then takes those files. A refusal because a file is in use or locked is told with the
        // in-use message naming the refused files.
        for (int n = 1; n <= 26; ++n) tables << m_files.tableFile(n);
        m_files.closeAll();
        QString refused;
        const db::Status held = hold.take(tables, &refused);
        if (!held) {
            // The tables are reopened before the error is shown, and false keeps the window open
            // so the run can be tried again.
            reopenTables();
            Messages::error(held.kind() == db::ErrorKind::InUse ||
                                    held.kind() == db::ErrorKind::Locked
                                ? MaintenanceText::InUseElsewhereMessage(refused)
                                : QString::fromStdString(held.message()));
            return false;
        }
    }

    archive::TUBackPro engine;
    engine.BackupDestination = location;
    engine.VerifyDuringBackup = true;
    engine.OnCantOpenFile = [](const QString& fileName, TReaction& reaction) {
        // Retried only as long as the user asks for it.
        if (Messages::confirm(kCannotOpenFile + fileName, MessageButtons::RetryAbort) ==
            MessageAnswer::Cancel) {
            // Only a Cancel answer changes the reaction; any other answer leaves it as the engine
            // passed it in.
            reaction = TReaction::AW_ABORT;
        }
    };
    engine.OnCantReadFromFile = [](const QString& fileName, TReaction&) {
        // An unreadable file is only reported; the reaction is left unchanged.
        Messages::error(kCannotReadFile + fileName);
    };
    const QString dataDir = QDir::cleanPath(DataDir());
    int code;
    {
        HourglassCursor hourglass;
        if (m_restoreMode) {
            // A restore is set up from the data folder and the data prefix, while a backup limits
            // itself to the practice masks of the same folder.
            archive::PreparePracticeRestore(engine, dataDir, DataPrefix());
            code = engine.Restore();
        } else {
            engine.IncludeNames = archive::PracticeMasks(DataPrefix(), dataDir);
            code = engine.Backup();
        }
    }
    // The hold is released and the tables are reopened whatever code the engine returned, before
    // any message is shown.
    hold.release();
    if (!m_tablesNotOpen) reopenTables();
    if (m_seams.recordActivity) m_seams.recordActivity();

    const QString text = resultText(engine, code, m_restoreMode, location);
    // A successful restore counts as partial when its text differs from the clean text for every
    // row. For example, 5 rows with 1 failed give the partly text, not RestoreDoneText(5), and an
    // empty list gives kRestoreNothingOfPractice.
    const bool partly = m_restoreMode && code == archive::kArchiveOk &&
                        text != RestoreDoneText(int(engine.restoredFiles().size()));
    if (code != archive::kArchiveOk || text.startsWith(kRestoreRefused)) {
        Messages::error(text);
    } else if (partly) {
        Messages::warning(text);
    } else {
        Messages::information(text);
    }
    const auto& rows = engine.restoredFiles();
    // Any row with no error counts as a replaced file, and that is enough to require a fresh
    // sign-on.
    const bool replaced = m_restoreMode && std::any_of(rows.begin(), rows.end(), [](const auto& r) {
                              return r.error.isEmpty();
                          });
    if (replaced && m_seams.signOnAfterRestore) {
        // This window goes before the sign-on comes up, not left half drawn behind it.
        hide();
        m_seams.signOnAfterRestore();
    }
    // True is returned after any engine run, failed or not, so the window closes once the result
    // has been told.
    return true;
}

}  // namespace tolvenix::ui
