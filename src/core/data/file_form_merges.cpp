/*
 * Merges master definition files from the program folder into the practice: report headers and
 * their columns from Forms1 and Forms2, and billing codes from Codes.dbf. Each master is opened
 * read-only, and a missing file counts as nothing to merge. OpenStates opens the practice tables a
 * merge needs and later closes only the ones it opened. Rows are copied field by field by matching
 * names, and a MasterMerge tally counts added and changed rows, also when a failure stops the
 * merge partway.
 */
#include <QFile>
#include <QFileInfo>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/data/practice_table_files.h"
#include "core/data/startup_rules.h"
#include "core/kit/hourglass_cursor.h"

namespace tolvenix {
namespace {

// A master file of the program folder, opened read-only; nullptr when there is none.
db::Result<std::unique_ptr<db::Cursor>> openMaster(const QString& name) {
    const QString path = ExistingFileCase(ProgramDir() + name);
    // A good result holding a null cursor means there is no master; callers treat it as nothing to
    // merge, unlike a failed open.
    if (!QFileInfo::exists(path)) return std::unique_ptr<db::Cursor>();
    return db::Cursor::open(QFile::encodeName(path).toStdString(), db::AccessMode::ReadOnly);
}

// Every field of `to` that `from` has under the same name gets its value.
db::Status copyMatchingFields(db::Cursor& from, db::Cursor& to) {
    for (int i = 0; i < to.fieldCount(); ++i) {
        // Destination fields with no namesake in the source keep what append or edit gave them,
        // and source-only fields are ignored.
        const int source = from.fieldIndex(to.fieldDef(i).name);
        if (source < 0) continue;
        if (db::Status s = CopyFieldValue(to, i, from, source); !s) return s;
    }
    return {};
}

// Opens the shared cursors of `tables` that are closed and closes them again when it ends.
class OpenStates {
public:
    OpenStates(TFileForm& files, std::initializer_list<int> tables) : m_files(files) {
        // Only tables that are closed at construction are recorded, so the destructor never closes
        // a cursor the caller already had open.
        for (int n : tables)
            if (!files.isOpen(n)) m_opened.push_back(n);
    }
    ~OpenStates() {
        for (int n : m_opened) m_files.closeTable(n);
    }
    // After a failure, the tables opened so far are still closed by the destructor, because
    // closeTable ignores numbers that are not open.
    db::Status open() {
        for (int n : m_opened)
            if (db::Status s = m_files.openTable(n); !s) return s;
        return {};
    }

private:
    TFileForm& m_files;
    std::vector<int> m_opened;
};

db::Status appendColumns(db::Cursor& masterColumns, db::Cursor& columns, const std::string& code) {
    // A partial seek lands on the first column row whose CODE begins with the padded code; the
    // loop below stops at the first row with another CODE.
    auto found =
        SeekKey(masterColumns, "", db::IndexKey::text(PaddedField(masterColumns, "CODE", code)),
                OrderAfterSeek::Sought, db::SeekMode::Partial);
    if (!found) return found.status();
    if (!*found) return {};
    while (!masterColumns.eof() && masterColumns.asString("CODE") == code) {
        // Master columns numbered above 9999 are skipped rather than copied.
        if (masterColumns.asNumber("COLUMN") <= 9999) {
            db::Status s = columns.append();
            if (s) s = copyMatchingFields(masterColumns, columns);
            // CODE is written after the copy, overriding whatever the copied CODE field held.
            if (s) s = columns.setString("CODE", code);
            if (s) s = columns.post();
            if (!s) return s;
        }
        if (db::Status s = masterColumns.next(); !s) return s;
    }
    return {};
}

}  // namespace

db::Status TFileForm::AddNewForms(MasterMerge* merged) {
    MasterMerge own;
    // Callers that pass nullptr still get a working tally, kept in `own`.
    MasterMerge& tally = merged ? *merged : own;  // also told what a merge cut short did
    tally = {};
    // In form setup mode nothing is merged, and the tally reports no master found.
    if (CurrentStartup().switches.FormSetupMode) return {};
    // No master file: nothing to merge.
    auto headers = openMaster(QStringLiteral("Forms1.dbf"));
    if (!headers) return headers.status();
    if (!*headers) return {};
    tally.masterFound = true;
    // A missing Forms2 is allowed: the headers still merge, only without columns.
    auto masterColumns = openMaster(QStringLiteral("Forms2.dbf"));
    if (!masterColumns) return masterColumns.status();
    if (db::Status s = (*headers)->setIndex("CODE"); !s) return s;
    if (*masterColumns) {
        if (db::Status s = (*masterColumns)->setIndex("CODE"); !s) return s;
    }

    HourglassCursor hourglass;
    OpenStates states(*this, {TableNo::ReportHeader, TableNo::ReportColumn});
    if (db::Status s = states.open(); !s) return s;
    if (db::Status s = ReportHeader->setIndex("CODE"); !s) return s;
    if (db::Status s = ReportColumn->setIndex("CODE"); !s) return s;

    db::Cursor& master = **headers;
    // The loop runs while a step failed or rows remain, so a failed first or next is returned
    // inside the loop instead of ending it unnoticed.
    for (db::Status s = master.first(); !s || !master.eof(); s = master.next()) {
        if (!s) return s;
        const std::string code = master.asString("CODE");
        if (db::Status r = ReportHeader->refresh(); !r) return r;
        auto found = SeekKey(*ReportHeader, "",
                             db::IndexKey::text(PaddedField(*ReportHeader, "CODE", code)));
        if (!found) return found.status();
        // An existing header is never overwritten, and its master columns are not appended either.
        if (*found) continue;
        db::Status p = ReportHeader->append();
        if (p) p = copyMatchingFields(master, *ReportHeader);
        if (p) p = ReportHeader->post();
        // Columns are appended only for a header that was new to the practice, and only after that
        // header posted.
        if (p && *masterColumns) p = appendColumns(**masterColumns, *ReportColumn, code);
        if (!p) return p;
        ++tally.added;
    }
    return {};
}

db::Status TFileForm::AddNewCodes(MasterMerge* merged) {
    MasterMerge own;
    MasterMerge& tally = merged ? *merged : own;  // also told what a merge cut short did
    tally = {};
    auto master = openMaster(QStringLiteral("Codes.dbf"));
    if (!master) return master.status();
    if (!*master) return {};
    tally.masterFound = true;
    HourglassCursor hourglass;
    OpenStates states(*this, {TableNo::Code, TableNo::FeeSchedule, TableNo::FeeDetail});
    if (db::Status s = states.open(); !s) return s;
    if (db::Status s = Code->setIndex("CODE"); !s) return s;

    db::Cursor& codes = **master;
    for (db::Status s = codes.first(); !s || !codes.eof(); s = codes.next()) {
        if (!s) return s;
        const std::string code = codes.asString("CODE");
        auto found = SeekKey(*Code, "", db::IndexKey::text(PaddedField(*Code, "CODE", code)));
        if (!found) return found.status();
        db::Status p;
        if (*found) {
            // A known code only takes the master's description.
            if (Code->asString("DESC") == codes.asString("DESC")) continue;
            p = Code->edit();
            if (p) p = Code->setString("DESC", codes.asString("DESC"));
        } else {
            p = Code->append();
            if (p) p = copyMatchingFields(codes, *Code);
            // A new code takes its ADA_CODE from the master's CODE and has both billing flags off,
            // whatever the master row held.
            if (p) p = Code->setString("ADA_CODE", code);
            if (p) p = Code->setBool("BILL_PAT", false);
            if (p) p = Code->setBool("BILL_INS", false);
        }
        if (p) p = Code->post();
        if (!p) return p;
        // The seek result picks the counter: an edited known code adds 1 to changed, and an
        // appended code adds 1 to added.
        ++(*found ? tally.changed : tally.added);
    }
    return {};
}

}  // namespace tolvenix
