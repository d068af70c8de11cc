#pragma once

#include <QString>
#include <memory>

#include "schedule/appt_book.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The day list printout's work table "SCHED%2.2d.dbf" in the data directory.
class DayPrintTable {
public:
    // Claims the first name from 00 to 99 that no other program has open (an exclusive open
    // proves it; a file in use elsewhere is passed over), writes a fresh table there with one
    // row per grid row and keeps it open exclusively until the next printout or release().
    db::Status write(const QString& dataDir, ApptBook& book);
    void release();

    const QString& path() const { return m_path; }
    db::Cursor* cursor() { return m_table.get(); }

private:
    db::Status claim(const QString& dataDir);
    db::Status fill(ApptBook& book);

    QString m_path;
    std::unique_ptr<db::Cursor> m_table;
};

// The work table's fields.
inline constexpr char kDayPrintFields[] =
    "EMPLOYEE,Char,10;DATE,Numeric,8,0;TIME,Numeric,4,0;TIME_STR,Char,40;DESC,Char,80;"
    "STATUS,Char,40;PATIENT,Char,10;PROCEDURE,Char,80;LENGTH,Char,10;LEN_FLAG,Logical;"
    "NEW_PAT,Logical;MISSED,Logical;CANCEL,Numeric,4,0;NOTES,Memo;";

}  // namespace tolvenix
