#include "core/ui/maintenance/maintenance_commands.h"

#include <QMdiArea>

#include "core/data/damage_repair.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_roads.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/messages.h"
#include "core/ui/kit/window_closing.h"
#include "core/ui/maintenance/practice_list_form.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/maintenance/reindex_form.h"
#include "core/ui/maintenance/system_date_form.h"
#include "core/ui/maintenance/update_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

namespace {

MaintenanceWindows makeWindows(TMainForm& main, const MaintenanceShell& shell) {
    MaintenanceWindows windows;
    windows.confirmUpdate = [&main, backup = shell.backupForUpdate] {
        TUpdateForm form(backup, &main);
        form.exec();
        return form.ResultCode() == ResultDialog::kAccept;
    };
    windows.chooseTables = [&main](TableTicks& ticks) {
        auto* list = qobject_cast<TRebuildForm*>(main.EnsureForm(TRebuildForm::FormNumber));
        if (!list) return false;
        list->setTicks(ticks);
        list->exec();
        if (list->ResultCode() != ResultDialog::kAccept) return false;
        ticks = list->ticks();
        return true;
    };
    windows.showProgress = [&main]() -> MaintenanceProgress* {
        auto* run = qobject_cast<TReindexForm*>(main.EnsureForm(TReindexForm::FormNumber));
        if (run) run->show();
        return run;
    };
    windows.closeProgress = [&main] {
        if (QWidget* run = main.factory().form(TReindexForm::FormNumber)) run->hide();
    };
    windows.hooks.logOffTimerActive = [&main] { return main.logOffTimerActive(); };
    windows.hooks.setLogOffTimerActive = [&main](bool on) { main.setLogOffTimerActive(on); };
    windows.hooks.recordActivity = [&main] { main.recordActivity(); };
    windows.hooks.suspendAppointmentBook = shell.suspendAppointmentBook;
    windows.hooks.resumeAppointmentBook = shell.resumeAppointmentBook;
    return windows;
}

void tellHowItEnded(bool finished, const QString& runName) {
    if (finished) {
        Messages::information(MaintenanceText::RunFinishedMessage(runName));
    } else {
        Messages::warning(MaintenanceText::RunNotFinishedMessage(runName));
    }
}

// The menu's three runs: the rebuild list with every file ticked, then the run.
void runFromMenu(TMainForm& main, TFileForm& files, const MaintenanceWindows& windows,
                 MaintenanceMode mode, const QString& caption) {
    if (MaintenanceRunActive()) return;
    auto* list = qobject_cast<TRebuildForm*>(main.EnsureForm(TRebuildForm::FormNumber));
    if (!list) return;
    TableTicks ticks;
    ticks.fill(true);
    list->setTicks(ticks);
    list->setWindowTitle(caption);
    list->exec();
    if (list->ResultCode() != ResultDialog::kAccept) return;
    const bool finished = RunMaintenance(files, mode, list->ticks(), windows);
    if (mode == MaintenanceMode::Rebuild) Messages::statusError(files.OpenFiles());
    tellHowItEnded(finished, caption);
}

// The words for one master merge: the updated message, and what is said when it changed nothing.
struct MergeWords {
    QString updated;
    QString noMaster;
    QString nothingNew;
};

// Says what the merge did: how many rows were added (and changed), or why none were.
void reportMerge(const db::Status& status, const MasterMerge& merged, const MergeWords& words) {
    if (!status) {
        Messages::statusError(status);
        return;
    }
    if (!merged.masterFound) {
        Messages::information(words.noMaster);
    } else if (merged.added == 0 && merged.changed == 0) {
        Messages::information(words.nothingNew);
    } else {
        QString counts = QStringLiteral("Added: %1.").arg(merged.added);
        if (merged.changed > 0) counts += QStringLiteral("  Descriptions changed: %1.").arg(merged.changed);
        Messages::information(words.updated + QStringLiteral("\n\n") + counts);
    }
}

PracticeSwitch makeSwitch(TFileForm& files, const MaintenanceShell& shell) {
    PracticeSwitch with;
    with.suspendAppointmentBook = shell.suspendAppointmentBook;
    with.resumeAppointmentBook = shell.resumeAppointmentBook;
    with.closeAllTables = [&files] { files.closeAll(); };
    with.setDataPrefix = [](const QString& prefix) { SetDataPrefix(prefix); };
    with.setDemoMode = [](bool on) { SetDemoMode(on); };
    with.openPractice = [&files] {
        files.FileFormCreate(OpeningSender::OpenPractice);
        return !files.StartupFailed;
    };
    return with;
}

// The repair of a table damaged while the practice is open: every window closes (each asking
// about its unsaved changes; a change the damage keeps from being saved is given up), then the
// opening's repair runs and the tables open again. A repair not carried out is offered again
// at the next damage met.
void repairWhileOpen(TMainForm& main, TFileForm& files, int table) {
    if (MaintenanceRunActive() || !Maintenance().repairTable) {
        ForgetOfferedRepair(table);
        return;
    }
    {
        CloseRequest request;
        RepairClosingWindows closing(table);
        main.mdiArea()->closeAllSubWindows();
        if (main.anyChildFormOpen()) {
            // The windows that put their close off stay open with the others.
            request.giveUp();
            ForgetOfferedRepair(table);
            Messages::error(kCloseAllFormsMessage);
            return;
        }
    }
    files.closeAll();
    const bool repaired = Maintenance().repairTable(table);
    if (db::Status s = files.OpenFiles(); !s) Messages::statusError(s);
    if (!repaired) ForgetOfferedRepair(table);
}

}  // namespace

void InstallMaintenanceCommands(TMainForm& main, TFileForm& files, MaintenanceShell shell) {
    main.factory().setCreator(TRebuildForm::FormNumber,
                              [&main] { return new TRebuildForm(&main); });
    main.factory().setCreator(TReindexForm::FormNumber,
                              [&main] { return new TReindexForm(&main); });
    const MaintenanceWindows windows = makeWindows(main, shell);
    InstallMaintenanceSeams(files, windows);
    Maintenance().repairWhileOpen = [&main, &files](int table) {
        // Later, from the program's own event loop: the window whose change met the damage is
        // still in its handler now (which may yet show its error box), and it closes with the
        // others.
        RunOnceNoModalIsLeft(&main, [&main, &files, table] { repairWhileOpen(main, files, table); });
    };

    main.setCommandHandler(Command::RebuildIndexes, [&main, &files, windows] {
        runFromMenu(main, files, windows, MaintenanceMode::Reindex,
                    MaintenanceText::kRebuildIndexes);
    });
    main.setCommandHandler(Command::RebuildData, [&main, &files, windows] {
        runFromMenu(main, files, windows, MaintenanceMode::Rebuild, MaintenanceText::kRebuildFiles);
    });
    main.setCommandHandler(Command::PackData, [&main, &files, windows] {
        runFromMenu(main, files, windows, MaintenanceMode::Pack, MaintenanceText::kPackData);
    });
    main.setCommandHandler(Command::ResetBalances, [&files, windows] {
        if (MaintenanceRunActive()) return;
        // The question first: a run the user declined is not reported.
        if (Maintenance().confirmBalanceReset && !Maintenance().confirmBalanceReset()) return;
        tellHowItEnded(RunBalanceReset(files, false, windows), MaintenanceText::kResetBalances);
    });
    main.setCommandHandler(Command::OpenPractice, [&main, &files, shell] {
        if (MaintenanceRunActive()) return;
        TPracticeList list(makeSwitch(files, shell), &main);
        list.logonAfterNew = [shell] {
            if (!shell.hasEmployees || !shell.hasEmployees() || !shell.showLogon) return false;
            shell.showLogon();
            return true;
        };
        list.exec();
        if (list.ResultCode() == ResultDialog::kAccept && shell.hasEmployees &&
            shell.hasEmployees() && shell.showLogon) {
            shell.showLogon();
        }
    });
    // The main window asked its question first; the box after says how the merge went.
    main.setCommandHandler(Command::AddNewForms, [&files] {
        if (MaintenanceRunActive()) return;
        MasterMerge merged;
        const db::Status s = files.AddNewForms(&merged);
        reportMerge(s, merged, {kFormsAddedMessage, kNoFormsMasterMessage, kNoNewFormsMessage});
    });
    main.setCommandHandler(Command::AddNewCdtCodes, [&files] {
        if (MaintenanceRunActive()) return;
        MasterMerge merged;
        const db::Status s = files.AddNewCodes(&merged);
        reportMerge(s, merged, {kCodesAddedMessage, kNoCodesMasterMessage, kNoNewCodesMessage});
    });
    main.setCommandHandler(Command::DefaultSystemDate, [&main] {
        if (MaintenanceRunActive()) return;
        TSystemDateForm form(&main);
        form.exec();
    });
}

}  // namespace tolvenix::ui
