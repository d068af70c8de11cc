/*
 * Maps a logical file name (trimmed and upper-cased) to a dictionary table number or to one of two
 * special sources, and serves cursors and field lists by that name. logicalFile is the lookup
 * shared by the other routines. FindFileTable picks the schedule resource callback, the insurance
 * label callback, or the module's cursor for the table. FillFieldList lists a table's field names
 * through that cursor, or through a read-only cursor of its own when the shared one is closed.
 * GotoRecNo posts pending changes before moving a cursor to a record number.
 */
#include <QFile>

#include "core/data/damage_repair.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"

namespace tolvenix {
namespace {

enum class Special { None, Schedule, InsuranceLabel };

struct LogicalFile {
    int table = 0;
    Special special = Special::None;
};

// Unknown names give table 0 with Special::None. For example, " billing detail " becomes "BILLING
// DETAIL" and maps to TableNo::Tran.
LogicalFile logicalFile(const QString& logicalName) {
    static const struct {
        const char* name;
        int table;
    } kNames[] = {
        {"APPOINTMENT", TableNo::Appt},
        {"BILLING CODE", TableNo::Code},
        {"BILLINGCODE", TableNo::Code},
        {"ADDRESS", TableNo::Contact},
        {"ADDRESS1", TableNo::Contact},
        {"ADDRESS2", TableNo::Contact},
        {"ADDRESS3", TableNo::Contact},
        {"ADDRESS4", TableNo::Contact},
        {"CONTACT", TableNo::Contact},
        {"CLIENT", TableNo::Contact},
        {"INSURANCE", TableNo::Contact},
        {"PRIMARY", TableNo::Contact},
        {"GUARANTOR1", TableNo::Contact},
        {"GUARANTOR2", TableNo::Contact},
        {"SECONDARY", TableNo::Contact},
        {"SCHOOL", TableNo::Contact},
        {"G1SCHOOL", TableNo::Contact},
        {"G2SCHOOL", TableNo::Contact},
        {"REFERRAL", TableNo::Contact},
        {"EMPLOYER1", TableNo::Contact},
        {"EMPLOYER2", TableNo::Contact},
        {"FACILITY", TableNo::Contact},
        {"AUDIT LOG", TableNo::Audit},
        {"EMPLOYEE", TableNo::Employee},
        {"BILL", TableNo::Invoice},
        {"BILLING", TableNo::Invoice},
        {"DETAIL", TableNo::Tran},
        {"BILL DETAIL", TableNo::Tran},
        {"BILLING DETAIL", TableNo::Tran},
        {"BILLING HISTORY", TableNo::BillHistory},
        {"ESTIMATE", TableNo::Estimate},
        {"ESTIMATE DETAIL", TableNo::EstimateDetail},
        {"PATIENT", TableNo::Patient},
        {"PATIENT1", TableNo::Patient},
        {"PATIENT2", TableNo::Patient},
        {"PATIENT3", TableNo::Patient},
        {"PATIENT4", TableNo::Patient},
        {"IMAGE", TableNo::Images},
        {"PRACTICE", TableNo::Firm},
        {"RECALL", TableNo::Recall},
        {"TASK", TableNo::Task},
        {"FEE", TableNo::FeeDetail},
        {"INSURANCEID", TableNo::InsuranceID},
        {"REFERRALID", TableNo::InsuranceID},
    };
    const QString name = logicalName.trimmed().toUpper();
    // The schedule has no dictionary table, so it carries table 0 and is never opened as a file.
    if (name == QLatin1String("SCHEDULE")) return {0, Special::Schedule};
    // The label keeps the Contact table so that FindFileTable can fall back to it when no label
    // cursor is given.
    if (name == QLatin1String("INSURANCE LABEL"))
        return {TableNo::Contact, Special::InsuranceLabel};
    for (const auto& entry : kNames)
        if (name == QLatin1String(entry.name)) return {entry.table, Special::None};
    return {};
}

}  // namespace

QString AssignTableFile(const TFileForm& files, int tableNumber) {
    return files.tableFile(tableNumber);
}

bool GotoRecNo(db::Cursor& cursor, int recordNumber) {
    if (recordNumber < 1) return false;
    // A cursor in edit or insert is posted first. A failed post stops the move and gives false.
    if (cursor.state() != db::CursorState::Browse && !cursor.post()) return false;
    // A row that is gone or filtered out is not found; damage met there offers the repair.
    if (db::Status s = cursor.goTo(uint32_t(recordNumber)); !s) {
        OfferDamageRepair(s);
        return false;
    }
    // A successful goTo is not enough: the result is true only when the cursor landed on the exact
    // number asked for.
    return cursor.recordNumber() == uint32_t(recordNumber);
}

db::Cursor* FindFileTable(TFileForm& files, const QString& logicalName) {
    const LogicalFile file = logicalFile(logicalName);
    // The schedule never falls back to a table. Without the callback there is no cursor.
    if (file.special == Special::Schedule)
        return files.ScheduleResource ? files.ScheduleResource() : nullptr;
    if (file.special == Special::InsuranceLabel && files.InsuranceLabel) {
        // When the label callback yields nullptr, the lookup falls through to the contact table.
        if (db::Cursor* label = files.InsuranceLabel()) return label;
    }
    return files.table(file.table);
}

FieldListEntries FillFieldList(TFileForm& files, const QString& logicalName,
                               const QString& fieldName) {
    FieldListEntries entries;
    const LogicalFile file = logicalFile(logicalName);
    db::Cursor* cursor = FindFileTable(files, logicalName);
    // A closed table is read for the moment through a cursor of its own.
    std::unique_ptr<db::Cursor> temporary;
    // Only a named dictionary table is opened here; the schedule and unknown names (table 0) get
    // no list. The temporary cursor lives until the return, so the names are read before it
    // closes.
    if (!cursor && file.table > 0 && file.special != Special::Schedule) {
        auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(file.table)).toStdString(),
                                       db::AccessMode::ReadOnly);
        if (!opened) return entries;
        temporary = std::move(*opened);
        cursor = temporary.get();
    }
    if (!cursor) return entries;
    // A list is available once there is a cursor, even when the table has no fields.
    entries.available = true;
    for (int i = 0; i < cursor->fieldCount(); ++i) {
        const QString name = QString::fromStdString(cursor->fieldDef(i).name);
        // The match ignores case and the blanks around fieldName. With duplicate names the last
        // one wins, and an empty fieldName leaves selected untouched.
        if (!fieldName.isEmpty() && name.compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            entries.selected = i;
        entries.names << name;
    }
    return entries;
}

}  // namespace tolvenix
