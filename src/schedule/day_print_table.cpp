/*
 * Builds the day list printout's work table. claim finds a usable SCHEDnn name, creates the table
 * from kDayPrintFields, opens it exclusively and adds a MASTER tag on TIME. fill then appends one
 * row per book row, adding the procedure's description from the code table, and the status,
 * new-patient flag and notes from the Appt row. write runs release, claim and fill in that order,
 * so the table held from an earlier printout is closed before claim looks at the names.
 */
#include "schedule/day_print_table.h"

#include <QDir>
#include <QFile>

#include "core/data/cursor_seek.h"
#include "patients/patient/patient_texts.h"
#include "schedule/appt_rows.h"
#include "schedule/schedule_time.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {

namespace {

// QFile::encodeName converts the path to the local 8-bit file-name encoding for the database
// layer's std::string paths.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void removeSet(const QString& dbf) {
    QFile::remove(dbf);
    QString base = dbf;
    // Drops the four characters of ".dbf" so the memo and index files with the same base name are
    // removed too.
    base.chop(4);
    QFile::remove(base + QStringLiteral(".fpt"));
    QFile::remove(base + QStringLiteral(".cdx"));
}

// Only a table nobody has open may be replaced: an exclusive open proves it (deleting an open
// file would succeed and pull it from under its user).
bool inUse(const QString& path) {
    auto probe = db::Cursor::open(local(path), db::AccessMode::Exclusive);
    // Only an InUse failure counts as in use; an open that succeeds or fails for another reason
    // lets claim remove the files and create the table again.
    return !probe && probe.status().kind() == db::ErrorKind::InUse;
}

}  // namespace

void DayPrintTable::release() {
    m_table.reset();
}

db::Status DayPrintTable::claim(const QString& dataDir) {
    auto fields = db::parseFieldList(kDayPrintFields);
    if (!fields) return fields.status();
    db::Status last;
    // 100 names are tried, each number padded to two digits: n = 7 gives SCHED07.dbf.
    for (int n = 0; n <= 99; ++n) {
        const QString path =
            QDir(dataDir).filePath(QStringLiteral("SCHED%1.dbf").arg(n, 2, 10, QLatin1Char('0')));
        if (QFile::exists(path)) {
            if (inUse(path)) continue;
            removeSet(path);
        }
        // A failed create moves on to the next number, and last keeps the latest failure, which is
        // returned if every name fails.
        if (last = db::createTable(local(path), *fields); !last) continue;
        auto opened = db::Cursor::open(local(path), db::AccessMode::Exclusive);
        if (!opened) {
            last = opened.status();
            continue;
        }
        m_table = std::move(*opened);
        // A failed index tag returns at once without trying another name, and m_path is not
        // updated.
        if (last = m_table->table().addIndexTag("MASTER", "TIME", false); !last) return last;
        m_path = path;
        return {};
    }
    return last;
}

db::Status DayPrintTable::fill(ApptBook& book) {
    db::Cursor& out = *m_table;
    db::Cursor* appt = book.files().Appt.get();
    db::Cursor* code = book.files().Code.get();
    for (const ApptSlot& row : book.rows()) {
        db::Status s = out.append();
        if (s) s = out.setString("EMPLOYEE", book.employee.toStdString());
        if (s) s = out.setNumber("DATE", book.date);
        if (s) s = out.setNumber("TIME", row.time);
        if (s) s = out.setString("TIME_STR", ApptTimeString(row.time).toStdString());
        if (s) s = out.setString("DESC", row.desc.toStdString());
        if (s) s = out.setString("PATIENT", row.patient.toStdString());
        // Only booked rows look up their procedure; free rows leave PROCEDURE blank.
        if (s && !row.desc.isEmpty()) {
            // A code that could not be read stops the sheet: it would print without it.
            auto found = code ? SeekKey(*code, "CODE", TextKey(row.procedure), OrderAfterSeek::Kept)
                              : db::Result<bool>(false);
            if (!found) s = found.status();
            // A procedure "X1" whose code row has DESC "Exam" prints as "X1, Exam"; a code that is
            // not found leaves the field blank.
            if (s && *found)
                s = out.setString("PROCEDURE", QStringLiteral("%1, %2")
                                                   .arg(row.procedure,
                                                        QString::fromStdString(code->asString("DESC")))
                                                   .toStdString());
        }
        if (s && row.length != 0) {
            // Minutes become H:MM, so 90 gives "1:30" and 5 gives "0:05"; a zero length leaves the
            // field blank.
            s = out.setString("LENGTH", QStringLiteral("%1:%2")
                                            .arg(row.length / 60)
                                            .arg(row.length % 60, 2, 10, QLatin1Char('0'))
                                            .toStdString());
        }
        if (s) s = out.setBool("LEN_FLAG", row.within);
        // Rows with no record number get no status, flag or notes. appt is left on the last row
        // read.
        if (s && row.recno != 0 && appt) {
            s = appt->goTo(row.recno);
            if (s) s = out.setBool("NEW_PAT", appt->asBool("NEW_PAT"));
            if (s) s = out.setString("STATUS", StatusName(int(appt->asNumber("STATUS"))).toStdString());
            if (s) {
                auto notes = appt->memoText("NOTES");
                if (!notes) s = notes.status();
                else if (!notes->empty()) s = out.setMemoText("NOTES", *notes);
            }
        }
        if (s) s = out.post();
        // cancel discards the partly filled row before returning, so the table holds only rows
        // that were posted.
        if (!s) {
            out.cancel();
            return s;
        }
    }
    // Leaves the cursor on the first row for the report; its status is write's result.
    return out.first();
}

db::Status DayPrintTable::write(const QString& dataDir, ApptBook& book) {
    // Closing the previous table first lets claim remove and reuse its file instead of passing it
    // over.
    release();
    if (db::Status s = claim(dataDir); !s) return s;
    return fill(book);
}

}  // namespace tolvenix
