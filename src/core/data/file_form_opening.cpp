#include <QFile>
#include <QFileInfo>

#include "core/data/cursor_seek.h"
#include "core/data/damage_repair.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/opening_checks.h"
#include "core/data/paths.h"
#include "core/data/practice_table_files.h"
#include "core/data/startup_rules.h"
#include "core/data/whole_post.h"
#include "core/kit/enter_key_rule.h"
#include "core/maintenance/maintenance_run_record.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/maintenance/restore_marks.h"
#include "core/maintenance/settling_hold.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "tolvenix/db/table.h"

namespace tolvenix {
namespace {

bool fileExists(const QString& path) {
    return QFileInfo::exists(ExistingFileCase(path));
}

// The tables an update from an older data version rebuilds; the bill lines always.
QList<int> updateTables(int version) {
    QList<int> tables = {TableNo::Tran};
    if (version < 5002) tables << TableNo::Contact;
    if (version < 5001) tables << TableNo::Code;
    if (version < 5000) tables << TableNo::ReportHeader;
    return tables;
}

// Shows an engine error the opening cannot go on from.
void showError(const db::Status& status) {
    Messages::statusError(status);
}

}  // namespace

QList<int> UpdateRebuildTables(int version) {
    return updateTables(version);
}

void TFileForm::FileFormCreate(OpeningSender sender) {
    LoadFieldNames();
    StartupFailed = false;
    OpeningTable = 0;
    // Whoever was logged on belongs to the previous practice.
    ClearLogon();
    if (sender == OpeningSender::OpenPractice) ReleaseSplash = nullptr;
    // The splash window goes on every road out of the opening.
    struct SplashRelease {
        TFileForm* form;
        ~SplashRelease() { form->releaseSplash(); }
    } splashRelease{this};

    StartupEnvironment environment = CurrentStartup();
    ApplyServerMarkerFiles(environment.switches, DataDir());
    SetCurrentStartup(environment);
    const bool formSetup = environment.switches.FormSetupMode;

    if (!ValidDataPrefix(DataPrefix())) {
        Messages::error(kInvalidPracticeCodeMessage);
        StartupFailed = true;
        return;
    }
    closeAll();
    const auto bindPracticeFiles = [this] {
        for (int n = 1; n <= TableNo::Count; ++n)
            setTableFile(n, ExistingFileCase(DataDir() + TableFileName(DataPrefix(), n)));
    };
    // The master definitions themselves, for editing.
    const auto bindForms = [this] {
        const QString forms[] = {QStringLiteral("FORMS1.DBF"), QStringLiteral("FORMS2.DBF")};
        for (int i = 0; i < 2; ++i)
            setTableFile(TableNo::ReportHeader + i, ExistingFileCase(DataDir() + forms[i]));
    };
    bindPracticeFiles();

    if (!settleInterruptedRuns()) {
        StartupFailed = true;
        return;
    }

    // An older dBase set is converted once; a conversion left half done is offered again.
    if (WorkFiles::DBaseTablesLeft(DataDir(), DataPrefix())) {
        releaseSplash();
        if (!Maintenance().convertFromDBase) {
            Messages::error(kConversionUnavailableMessage);
            StartupFailed = true;
            return;
        }
        // Under FORMSETUP the report tables convert into the master definitions.
        if (formSetup) bindForms();
        const bool converted = Maintenance().convertFromDBase();
        bindPracticeFiles();
        if (!converted) {
            StartupFailed = true;
            return;
        }
    }

    if (sender == OpeningSender::Startup && !fileExists(tableFile(TableNo::Firm)) &&
        Messages::confirm(kCreateDataFilesQuestion, MessageButtons::OkCancel) !=
            MessageAnswer::Ok) {
        StartupFailed = true;
        return;
    }
    if (!createTables()) return;
    if (!openFirm()) return;
    closeTable(TableNo::Firm);

    if (formSetup) {
        bindForms();
        for (int table : {TableNo::ReportHeader, TableNo::ReportHeader + 1}) {
            if (db::Status s = CreateTableAndIndexes(tableFile(table), table); !s) {
                showError(s);
                StartupFailed = true;
                return;
            }
        }
    }

    if (!openFirm()) return;
    if (Firm->isEmpty()) {
        if (!stampDataVersion(Firm->append())) return;
    }
    if (Firm->asNumber("VERSION") < kDataVersion && !updateData(sender)) return;
    if (!openWithRepair()) return;
    // A step a killed program left half written is taken back before anything reads it.
    if (db::Status s = SettleWholePosts(*FileSystem, DataDir().toStdString()); !s) showError(s);
    finishOwedReset();

    SetTrapEnter(Firm->asBool("TRAP_CR"));
    db::Status s;
    if (!formSetup) {
        s = cleanUpDeposit();
        if (s) s = AddNewForms();
    }
    if (s) s = seedCustomFields();
    if (!s) {
        showError(s);
        StartupFailed = true;
    }
}

// What a run a crash interrupted left is undone or finished before anything opens, and only
// while no live program holds the run (it would be undoing a run that still works). False when
// the opening cannot go on.
bool TFileForm::settleInterruptedRuns() {
    const auto leftToSettle = [this] {
        if (WorkFiles::InterruptedRunLeft(DataDir(), DataPrefix()) ||
            MaintenanceRunRecord::Left(DataDir(), DataPrefix()) ||
            RestoreMarks::Left(*FileSystem, DataDir(), DataPrefix()))
            return true;
        for (int n = 1; n <= TableNo::Count; ++n)
            if (db::Table::hasReplacementLeftovers(QFile::encodeName(tableFile(n)).toStdString(),
                                                   *FileSystem))
                return true;
        return false;
    };
    SettlingHold hold;
    const auto movedAside = [this] {
        return WorkFiles::MovedAsideTables(DataDir(), DataPrefix(),
                                           WorkFiles::FileNameOf(tableFile(TableNo::Firm)));
    };
    if (db::Status held =
            hold.take(*FileSystem, tableFile(TableNo::Firm), leftToSettle, movedAside);
        !held) {
        releaseSplash();
        if (held.kind() == db::ErrorKind::InUse || held.kind() == db::ErrorKind::Locked)
            Messages::error(kFilesInUseMessage);
        else
            showError(held);
        return false;
    }
    if (!hold.settles()) return true;
    const auto tell = [this](const QString& message) {
        if (message.isEmpty()) return;
        releaseSplash();
        Messages::information(message);
    };

    // A maintenance run first: its old set may be all there is of a table.
    const QStringList completed = WorkFiles::CompletedRunTables(DataDir(), DataPrefix());
    auto settled = WorkFiles::SettleInterruptedRun(DataDir(), DataPrefix());
    if (!settled.ok()) {
        releaseSplash();
        showError(settled.status());
        return false;
    }
    tell(*settled);
    // A run over several tables says how far it got, also when it was killed between two.
    tell(MaintenanceRunRecord::Settle(*FileSystem, DataDir(), DataPrefix(), completed));
    // Then what a killed pack, rewrite or restore left beside each table; the practice record
    // is held here already.
    for (int n = 1; n <= TableNo::Count; ++n) {
        const db::Status cleared = db::Table::clearReplacementLeftovers(
            QFile::encodeName(tableFile(n)).toStdString(), *FileSystem, n == TableNo::Firm);
        if (!cleared) {
            releaseSplash();
            showError(cleared);
        }
    }
    // A restore among them says how its files were settled, as an interrupted run does.
    auto restore = RestoreMarks::SettleInterrupted(*FileSystem, DataDir(), DataPrefix());
    if (restore.ok()) {
        tell(*restore);
    } else {
        releaseSplash();
        showError(restore.status());
    }
    return true;
}

bool TFileForm::createTables() {
    // A table that cannot be made fails the start; the tables made by this opening go again,
    // so a practice is never left with part of its files.
    QList<int> made;
    for (int n = 1; n <= TableNo::Count; ++n) {
        const bool existed = fileExists(tableFile(n));
        db::Status s = CreateTableAndIndexes(tableFile(n), n);
        if (!existed && fileExists(tableFile(n))) made << n;
        if (!s) {
            // Clean-up after the failure told below; a table left is only an empty one.
            for (int m : made)
                (void)DeleteTableFiles(QFileInfo(tableFile(m)).path() + '/' +
                                       QFileInfo(tableFile(m)).completeBaseName());
            showError(s);
            StartupFailed = true;
            return false;
        }
    }
    return true;
}

bool TFileForm::openFirm() {
    OpeningTable = TableNo::Firm;
    db::Status s = openTable(TableNo::Firm);
    if (s) s = Firm->first();
    if (s) return true;
    releaseSplash();
    if (s.kind() == db::ErrorKind::InUse || s.kind() == db::ErrorKind::Locked)
        Messages::error(kFilesInUseMessage);
    else
        showError(s);
    StartupFailed = true;
    return false;
}

bool TFileForm::updateData(OpeningSender sender) {
    if (sender == OpeningSender::Startup) releaseSplash();
    const int version = int(Firm->asNumber("VERSION"));
    // The rebuild needs the tables to itself.
    closeAll();
    if (!Maintenance().updateData) {
        Messages::error(kUpdateUnavailableMessage);
        StartupFailed = true;
        return false;
    }
    // The new version is written only after the rebuild completed.
    if (!Maintenance().updateData(updateTables(version))) {
        StartupFailed = true;
        return false;
    }
    db::Status s = openTable(TableNo::Firm);
    if (s) s = Firm->first();
    if (s) s = Firm->edit();
    if (s && version > 3000 && version < 3010) {
        s = Firm->setString("BILL_SERV", Firm->asString("ADMIN"));
        if (s) s = Firm->setBlank("ADMIN");
    }
    return stampDataVersion(s);
}

// Finishes the practice record being edited or appended (status so far `s`): the current data
// version is written and forms new in it are added. A failure ends the opening.
bool TFileForm::stampDataVersion(db::Status s) {
    if (s) s = Firm->setNumber("VERSION", kDataVersion);
    if (s) s = Firm->post();
    if (s) s = AddNewForms();
    if (!s) {
        showError(s);
        StartupFailed = true;
        return false;
    }
    return true;
}

// A run killed before its balance reset was done left the totals half recomputed: the reset
// is said and done now, over the open tables. One that cannot run (a table held elsewhere, a
// failed write) says why and stays owed to the next opening. The marker is read only with every
// table open: no run that owes it can be alive then (a maintenance run holds the practice record
// alone, a reset its tables, and either clears the marker before it lets go).
void TFileForm::finishOwedReset() {
    if (!WorkFiles::ResetOwed(tableFile(TableNo::Tran))) return;
    releaseSplash();
    if (!Maintenance().finishOwedReset) {
        Messages::error(kBalanceResetUnavailableMessage);
        return;
    }
    Messages::information(WorkFiles::ResetLeftUnfinished(tableFile(TableNo::Tran))
                              ? MaintenanceText::kUnfinishedResetMessage
                              : MaintenanceText::kInterruptedResetMessage);
    // As from the menu: a reset that was refused or failed is said to be unfinished.
    if (!Maintenance().finishOwedReset())
        Messages::warning(MaintenanceText::RunNotFinishedMessage(MaintenanceText::kResetBalances));
}

bool TFileForm::openWithRepair() {
    OpeningTable = 0;
    for (;;) {
        db::Status s = OpenFiles();
        if (s) return true;
        releaseSplash();
        // A table held exclusively elsewhere (a maintenance run on another workstation) is
        // sound: no repair is offered for it.
        if (s.kind() == db::ErrorKind::InUse || s.kind() == db::ErrorKind::Locked) {
            Messages::error(kFilesInUseMessage);
            StartupFailed = true;
            return false;
        }
        if (!m_openFailed) {
            showError(s);
            StartupFailed = true;
            return false;
        }
        if (Messages::confirm(DataCorruptionMessage(OpeningTable), MessageButtons::OkCancel) !=
            MessageAnswer::Ok) {
            StartupFailed = true;
            return false;
        }
        if (!Maintenance().repairTable) {
            Messages::error(kRepairUnavailableMessage);
            StartupFailed = true;
            return false;
        }
        // The repair holds the table exclusively; every table is opened again afterwards.
        const int failed = OpeningTable;
        closeAll();
        if (!Maintenance().repairTable(failed)) {
            StartupFailed = true;
            return false;
        }
    }
}

db::Status TFileForm::OpenFiles() {
    m_openFailed = false;
    auto open = [this](int n) {
        OpeningTable = n;
        db::Status s = openTable(n);
        if (s) s = CheckOpenedTableFiles(*table(n));
        if (!s) m_openFailed = true;
        return s;
    };
    if (db::Status s = open(TableNo::Firm); !s) return s;
    if (db::Status s = Firm->first(); !s) return s;
    for (int n : {TableNo::Appt, TableNo::Employee, TableNo::ScheduleLock, TableNo::Contact,
                  TableNo::InsuranceID, TableNo::Patient, TableNo::Recall, TableNo::Invoice,
                  TableNo::Tran, TableNo::Estimate, TableNo::EstimateDetail, TableNo::Code,
                  TableNo::Images, TableNo::ReportHeader, TableNo::CustomFields, TableNo::Lookup}) {
        if (db::Status s = open(n); !s) return s;
    }
    if (db::Status s = seedImageCategories(); !s) return s;
    if (db::Status s = open(TableNo::Audit); !s) return s;
    if (db::Status s = open(TableNo::FeeSchedule); !s) return s;
    if (db::Status s = seedFeeSchedule(); !s) return s;
    if (db::Status s = open(TableNo::FeeDetail); !s) return s;
    ForgetOfferedRepairs();
    if (PracticeOpened) PracticeOpened(*this);
    return {};
}

db::Status TFileForm::seedImageCategories() {
    if (db::Status s = Lookup->setIndex("KEY"); !s) return s;
    for (const char* code : {"PERIO", "CHART", "XRAY", "CAMERA"}) {
        // The image categories are type "21", kept in the one-character TYPE as "2".
        const std::string key = "2 " + PaddedField(*Lookup, "CODE", code);
        auto found = SeekKey(*Lookup, "", db::IndexKey::text(key));
        if (!found) return found.status();
        if (*found) continue;
        db::Status s = Lookup->append();
        if (s) s = Lookup->setString("TYPE", "2");
        if (s) s = Lookup->setString("CODE", code);
        if (s) s = Lookup->post();
        if (!s) return s;
    }
    return {};
}

db::Status TFileForm::seedFeeSchedule() {
    auto none = HoldsNoRow(*FeeSchedule);
    if (!none) return none.status();
    if (!*none) return {};
    db::Status s = FeeSchedule->append();
    if (s) s = FeeSchedule->setString("FEE_CODE", "0");
    if (s) s = FeeSchedule->setString("DESC", "Standard Fee Schedule");
    if (s) s = FeeSchedule->post();
    return s;
}

db::Status TFileForm::seedCustomFields() {
    auto none = HoldsNoRow(*CustomFields);
    if (!none) return none.status();
    if (!*none) return {};
    for (const char* file : {"PATIENT", "CONTACT", "EMPLOYEE"}) {
        for (int item = 1; item <= 20; ++item) {
            db::Status s = CustomFields->append();
            if (s) s = CustomFields->setString("FILE", file);
            if (s) s = CustomFields->setNumber("ITEM", item);
            if (s) s = CustomFields->post();
            if (!s) return s;
        }
    }
    return {};
}

db::Status TFileForm::cleanUpDeposit() {
    // A "DEPOSIT" definition from before the deposit sheet read its work table by KEY is
    // replaced by the master's.
    if (db::Status s = ReportHeader->setIndex("CODE"); !s) return s;
    auto found = SeekKey(*ReportHeader, "",
                         db::IndexKey::text(PaddedField(*ReportHeader, "CODE", "DEPOSIT")));
    if (!found) return found.status();
    if (!*found || ReportHeader->asString("PRI_KEY") == "KEY") return {};
    if (db::Status s = ReportHeader->deleteRecord(); !s) return s;

    const bool wasOpen = isOpen(TableNo::ReportColumn);
    if (db::Status s = openTable(TableNo::ReportColumn); !s) return s;
    db::Status s = ReportColumn->setIndex("CODE");
    auto row = s ? SeekKey(*ReportColumn, "",
                           db::IndexKey::text(PaddedField(*ReportColumn, "CODE", "DEPOSIT")),
                           OrderAfterSeek::Sought, db::SeekMode::Partial)
                 : db::Result<bool>(s);
    if (!row) s = row.status();
    while (s && *row && !ReportColumn->eof() && ReportColumn->asString("CODE") == "DEPOSIT") {
        s = ReportColumn->asNumber("COLUMN") <= 999 ? ReportColumn->deleteRecord()
                                                    : ReportColumn->next();
    }
    if (!wasOpen) closeTable(TableNo::ReportColumn);
    return s;
}

void TFileForm::FirmNewRecord(db::Cursor& firm) {
    QString options(80, ' ');
    options.replace(4, 10, QStringLiteral("STATEMENT").leftJustified(10));
    options.replace(14, 10, QStringLiteral("INVOICE").leftJustified(10));
    options[33] = 'Y';
    db::Status s = firm.setString("INV_COST", "Standard Cost");
    if (s) s = firm.setNumber("VERSION", 0);
    if (s) s = firm.setBool("CLIENT_NO", true);
    if (s) s = firm.setBool("PATIENT_NO", true);
    if (s) s = firm.setBool("TRAP_CR", true);
    if (s) s = firm.setString("OPTIONS", options.toStdString());
    Messages::statusError(s);
}

}  // namespace tolvenix
