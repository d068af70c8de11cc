/*
 * Holds the shared cursors of the practice tables and opens and closes them by table number. A
 * constant list of member pointers maps each number from 1 to Count onto its cursor member, so
 * table, tableSlot, isOpen, openTable and closeTable all index the same list at n - 1, while
 * m_files holds the path each number opens. openTable binds a new cursor to its file, applies the
 * table's default index and filter, and hooks the new-record defaults on the practice table; it
 * then hands the whole form to InstallRules.
 */
#include "core/data/file_form.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/data/rules/rules_on_post_install.h"

namespace tolvenix {

// The destructor clears this only while it still points at the instance being destroyed.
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

// Each table number starts bound to DataDir plus its file name under the current DataPrefix.
TFileForm::TFileForm() : InstallRules(InstallRulesOnPost) {
    for (int n = 1; n <= TableNo::Count; ++n)
        m_files[size_t(n - 1)] = DataDir() + TableFileName(DataPrefix(), n);
}

TFileForm::~TFileForm() {
    // Closing first cancels any edit or insert still pending on each cursor before the cursor is
    // destroyed.
    closeAll();
    if (FileForm == this) FileForm = nullptr;
}

namespace {

using Member = std::unique_ptr<db::Cursor> TFileForm::*;

// The shared cursor of each table number, in table order.
constexpr Member kMembers[TableNo::Count] = {
    &TFileForm::Firm,           &TFileForm::Employee,       &TFileForm::InsuranceID,
    &TFileForm::Patient,        &TFileForm::FeeSchedule,    &TFileForm::FeeDetail,
    &TFileForm::Appt,           &TFileForm::ScheduleLock,   &TFileForm::Task,
    &TFileForm::Code,           &TFileForm::Invoice,        &TFileForm::Tran,
    &TFileForm::ReportHeader,   &TFileForm::ReportColumn,   &TFileForm::CustomFields,
    &TFileForm::Contact,        &TFileForm::Recall,         &TFileForm::PilotMemos,
    &TFileForm::Estimate,       &TFileForm::EstimateDetail, &TFileForm::Images,
    &TFileForm::BillHistory,    &TFileForm::Lookup,         &TFileForm::Mail,
    &TFileForm::MultiUserLocks, &TFileForm::Audit,
};

bool inRange(int n) {
    return n >= 1 && n <= TableNo::Count;
}

}  // namespace

db::Cursor* TFileForm::table(int n) {
    // An out-of-range number gives nullptr instead of indexing the list: n = 0 gives nullptr, and
    // n = 1 gives the Firm cursor.
    return inRange(n) ? (this->*kMembers[n - 1]).get() : nullptr;
}

std::unique_ptr<db::Cursor>& TFileForm::tableSlot(int n) {
    Q_ASSERT(inRange(n));
    return this->*kMembers[n - 1];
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
    return inRange(n) && this->*kMembers[n - 1] != nullptr;
}

db::Status TFileForm::openTable(int n, const TableOpenOptions& how) {
    const PracticeTableInfo* info = TableInfo(n);
    if (!info) return {db::ErrorKind::Invalid, "No table " + std::to_string(n)};
    auto& cursor = this->*kMembers[n - 1];
    // A cursor that is already open is left as it is, even when `how` asks for another mode or
    // order.
    if (cursor) return {};
    auto opened = db::Cursor::open(
        QFile::encodeName(tableFile(n)).toStdString(), how.mode, *FileSystem,
        how.ignoreIndex ? db::IndexOpen::Ignore : db::IndexOpen::Structural);
    if (!opened) return opened.status();
    // The test is on the first character, so an empty index or filter name leaves the cursor in
    // its physical order.
    if (how.defaultOrder && *info->sharedIndex) {
        if (db::Status s = (*opened)->setIndex(info->sharedIndex); !s) return s;
    }
    if (how.defaultOrder && *info->sharedFilter) {
        if (db::Status s = (*opened)->setFilter(info->sharedFilter); !s) return s;
    }
    if (n == TableNo::Firm) (*opened)->setOnNewRecord([this](db::Cursor& c) { FirmNewRecord(c); });
    cursor = std::move(*opened);
    if (InstallRules) InstallRules(*this);
    return {};
}

void TFileForm::closeTable(int n) {
    if (!inRange(n)) return;
    auto& cursor = this->*kMembers[n - 1];
    if (!cursor) return;
    // A cursor still in edit or insert is cancelled before it is reset, so its unposted changes
    // are not posted by this close.
    if (cursor->state() != db::CursorState::Browse) cursor->cancel();
    cursor.reset();
}

void TFileForm::closeAll() {
    for (int n = 1; n <= TableNo::Count; ++n) closeTable(n);
}

void TFileForm::releaseSplash() {
    if (!ReleaseSplash) return;
    // The callback is moved out and cleared before it runs, so a releaseSplash reached from inside
    // it finds nothing and returns.
    auto release = std::move(ReleaseSplash);
    ReleaseSplash = nullptr;
    release();
}

}  // namespace tolvenix
