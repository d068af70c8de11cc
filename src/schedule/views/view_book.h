#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "schedule/appt_slot.h"
#include "schedule/views/view_grid.h"

namespace tolvenix {

// Whose day a column of a view shows.
struct ViewColumn {
    QString employee;
    int date = 0;  // YYYYMMDD
};

// An employee's display name: FIRSTNAME + " " + LASTNAME, with MIDDLE + ". " between them
// when MIDDLE is not blank.
QString EmployeeDisplayName(const QString& first, const QString& middle, const QString& last);
// The book settings and display name from the current Employee row.
DaySettings EmployeeDaySettings(db::Cursor& employee);
QString EmployeeName(db::Cursor& employee);
// Seeks an employee by code on the shared Employee cursor (its order is put back; none: not
// found), for what is only shown: a failed search is reported, or kept in `failures` to be
// reported once after a pass over many rows, and finds nothing.
bool SeekEmployee(db::Cursor* employee, const QString& code);
bool SeekEmployee(db::Cursor* employee, const QString& code, FirstFailure& failures);

// The seven dates of the week of the date, Sunday first.
QList<int> WeekDates(int ymd);

// The appointments behind the week and group views: columns of (employee, date), each read
// from the same day reading and series loader as the day view, and the appointment commands
// on one cell, each change taking the column's day for its own moment under day locking.
class ApptViewBook {
public:
    explicit ApptViewBook(TFileForm& files);
    ~ApptViewBook();

    TFileForm& files() { return m_files; }

    bool dayLocking = true;
    ViewGridOptions options;
    QList<ViewColumn> columns;
    ApptClipboard clipboard;

    // Every series of every column's employee (no cap).
    db::Status LoadRepeatAppts();
    db::Status ReadAppts();
    const ViewGrid& grid() const { return m_grid; }
    const QList<RepeatAppt>& series(const QString& employee) const;

    // Takes the column's day for one change; true (after the message) when another workstation
    // holds it, and then the change is not made.
    bool DayLocked(int column);
    // Ends the hold of one change.
    void ReleaseDay();

    enum class StatusResult { Done, Refused, NeedsDialog };
    // A single appointment gets the status (under the column's day lock); a series needs the
    // appointment dialog.
    StatusResult SetStatus(int column, int row, int status);
    void Copy(int column, int row);
    // Copy, then delete without asking; whether the appointment went.
    bool Cut(int column, int row);
    // Writes the copied appointment into the cell's column and time; whether it was written.
    bool Paste(int column, int row);
    // Deletes the cell's appointment; a series asks whether all instances go or only this date.
    bool Delete(int column, int row, bool ask);

    // The row of the cell's appointment, positioned on the shared Appt cursor.
    bool gotoCell(int column, int row);

private:
    db::Status deleteCell(int column, bool* changed);
    db::Status pasteRow(const ViewColumn& column, int time);

    TFileForm& m_files;
    QHash<QString, QList<RepeatAppt>> m_series;
    ViewGrid m_grid;
};

}  // namespace tolvenix
