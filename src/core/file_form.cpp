/*
 * Implements the data module. The constructor binds each 1-based table number to a file path, and
 * slot maps a number to its cursor member. openTable creates a cursor once, applies the table's
 * shared index and filter, hooks Firm's new records, and then reruns the install-rules callback.
 * closeTable drops pending edits before destroying a cursor. The global FileForm pointer is
 * cleared only by the instance it points to.
 */
#include "core/file_form.h"

#include <QFile>

#include "core/data_dictionary.h"
#include "core/paths.h"
#include "core/rules_on_post_install.h"

namespace tolvenix {

TFileForm* FileForm = nullptr;

QString DataCorruptionMessage(int table) {
    return QStringLiteral("** DATA CORRUPTION ENCOUNTERED **.\n\nFile: ") +
           FileDescription(table).toUpper() +
           QStringLiteral(
               "\n\nYou may wish to restore from an earlier backup if available.  If no earlier "
               "backup\nis available, you can select [OK] to have the system attempt to repair "
               "your data files.\nIf you proceed, some records may be lost.\n\n** MAKE SURE YOU "
               "HAVE A CURRENT BACKUP BEFORE PROCEEDING **");
}

// Table numbers are 1-based while m_files is 0-based, hence n - 1.
TFileForm::TFileForm() : InstallRules(InstallRulesOnPost) {
    for (int n = 1; n <= TableNo::Count; ++n)
        m_files[size_t(n - 1)] = DataDir() + TableFileName(DataPrefix(), n);
}

// Closing first destroys the Firm cursor and its hook capturing this before the object goes away.
TFileForm::~TFileForm() {
    closeAll();
    if (FileForm == this) FileForm = nullptr;
}

// The numbering here must match TableNo and the header's member comments. Out-of-range numbers get
// a static pointer that is reset on every call, so it always reads as closed. table and isOpen
// then report nullptr and false.
std::unique_ptr<db::Cursor>& TFileForm::slot(int n) {
    static std::unique_ptr<db::Cursor> none;
    switch (n) {
        case 1:
            return Firm;
        case 2:
            return Employee;
        case 3:
            return InsuranceID;
        case 4:
            return Patient;
        case 5:
            return FeeSchedule;
        case 6:
            return FeeDetail;
        case 7:
            return Appt;
        case 8:
            return ScheduleLock;
        case 9:
            return Task;
        case 10:
            return Code;
        case 11:
            return Invoice;
        case 12:
            return Tran;
        case 13:
            return ReportHeader;
        case 14:
            return ReportColumn;
        case 15:
            return CustomFields;
        case 16:
            return Contact;
        case 17:
            return Recall;
        case 18:
            return PilotMemos;
        case 19:
            return Estimate;
        case 20:
            return EstimateDetail;
        case 21:
            return Images;
        case 22:
            return BillHistory;
        case 23:
            return Lookup;
        case 24:
            return Mail;
        case 25:
            return MultiUserLocks;
        case 26:
            return Audit;
        default:
            none.reset();
            return none;
    }
}

db::Cursor* TFileForm::table(int n) {
    return slot(n).get();
}

QString TFileForm::tableFile(int n) const {
    if (n < 1 || n > TableNo::Count) return {};
    return m_files[size_t(n - 1)];
}

void TFileForm::setTableFile(int n, const QString& path) {
    if (n < 1 || n > TableNo::Count) return;
    m_files[size_t(n - 1)] = path;
}

bool TFileForm::isOpen(int n) const {
    // slot is non-const only because it hands out a reference. This call changes nothing but the
    // static out-of-range pointer.
    return const_cast<TFileForm*>(this)->slot(n) != nullptr;
}

db::Status TFileForm::openTable(int n, const TableOpenOptions& how) {
    const PracticeTableInfo* info = TableInfo(n);
    if (!info) return {db::ErrorKind::Invalid, "No table " + std::to_string(n)};
    auto& cursor = slot(n);
    // An already open table returns success untouched, so the options of a later call are ignored.
    if (cursor) return {};
    auto opened = db::Cursor::open(
        QFile::encodeName(tableFile(n)).toStdString(), how.mode, db::FileSystem::posix(),
        how.ignoreIndex ? db::IndexOpen::Ignore : db::IndexOpen::Structural);
    // If setIndex or setFilter fail below, the new cursor is discarded with `opened` and the slot
    // stays empty.
    if (!opened) return opened.status();
    if (how.defaultOrder && *info->sharedIndex) {
        if (db::Status s = (*opened)->setIndex(info->sharedIndex); !s) return s;
    }
    if (how.defaultOrder && *info->sharedFilter) {
        if (db::Status s = (*opened)->setFilter(info->sharedFilter); !s) return s;
    }
    if (n == TableNo::Firm) (*opened)->setOnNewRecord([this](db::Cursor& c) { FirmNewRecord(c); });
    // The cursor is stored before InstallRules runs, so the rules can reach it. The rules run
    // again after every table opened.
    cursor = std::move(*opened);
    if (InstallRules) InstallRules(*this);
    return {};
}

void TFileForm::closeTable(int n) {
    auto& cursor = slot(n);
    if (!cursor) return;
    // Discards an unposted insert or edit explicitly before destruction.
    if (cursor->state() != db::CursorState::Browse) cursor->cancel();
    cursor.reset();
}

void TFileForm::closeAll() {
    for (int n = 1; n <= TableNo::Count; ++n) closeTable(n);
}

void TFileForm::releaseSplash() {
    if (!ReleaseSplash) return;
    // Taking the callback out and clearing the member before calling it means it runs at most
    // once, even if it calls releaseSplash again.
    auto release = std::move(ReleaseSplash);
    ReleaseSplash = nullptr;
    release();
}

}  // namespace tolvenix
