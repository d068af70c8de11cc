/*
 * Backs the week and group views. An ApptViewBook holds columns of (employee, date), loads each
 * employee's repeating series once into m_series, then reads every column's single appointments
 * and occurrences into a ViewGrid through BuildViewGrid. Each cell command first positions the
 * shared Appt cursor on the cell's record with gotoCell, then takes the column's day with
 * DayLocked, then edits, appends or deletes. It releases the day with ReleaseDay and, when
 * something changed, reloads the series and rereads the grid. Free helpers build employee names
 * and day settings, look up employees and list a week's dates.
 */
#include "schedule/views/view_book.h"

#include <QDate>

#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/day_lock.h"

namespace tolvenix {

QString EmployeeDisplayName(const QString& first, const QString& middle, const QString& last) {
    // "Ann", " ", "Lee" gives "Ann Lee"; "Ann", "B", "Lee" gives "Ann B. Lee".
    if (middle.trimmed().isEmpty()) return first.trimmed() + QLatin1Char(' ') + last.trimmed();
    return first.trimmed() + QLatin1Char(' ') + middle.trimmed() + QStringLiteral(". ") +
           last.trimmed();
}

DaySettings EmployeeDaySettings(db::Cursor& employee) {
    return RepairDaySettings(int(employee.asNumber("APPT_LEN")),
                             int(employee.asNumber("FIRST_APPT")),
                             int(employee.asNumber("LAST_APPT")));
}

QString EmployeeName(db::Cursor& employee) {
    return EmployeeDisplayName(QString::fromStdString(employee.asString("FIRSTNAME")),
                               QString::fromStdString(employee.asString("MIDDLE")),
                               QString::fromStdString(employee.asString("LASTNAME")));
}

namespace {

db::Result<bool> lookupEmployee(db::Cursor* employee, const QString& code) {
    // With no Employee cursor the lookup finds nothing and reports no error.
    if (!employee) return false;
    // Codes are sought upper-cased, and the cursor's order is put back after the seek.
    return SeekKey(*employee, "EMPLOYEE", TextKey(code.toUpper()), OrderAfterSeek::Kept);
}

}  // namespace

bool SeekEmployee(db::Cursor* employee, const QString& code) {
    // A failure is reported at once here; the other overload keeps it in `failures`.
    return FoundOrReported(lookupEmployee(employee, code));
}

bool SeekEmployee(db::Cursor* employee, const QString& code, FirstFailure& failures) {
    return failures.found(lookupEmployee(employee, code));
}

QList<int> WeekDates(int ymd) {
    const QDate day = DateOfYmd(ymd);
    // dayOfWeek % 7 is 0 on Sunday, so a Wednesday (3) steps back three days.
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    QList<int> dates;
    for (int d = 0; d < 7; ++d) dates.append(DateToYmd(sunday.addDays(d)));
    return dates;
}

ApptViewBook::ApptViewBook(TFileForm& files) : m_files(files) {}

ApptViewBook::~ApptViewBook() {
    // Any day hold still in place goes with the book.
    ReleaseDay();
}

db::Status ApptViewBook::LoadRepeatAppts() {
    // The map is cleared first, so employees no longer in the columns drop out; with no Appt file
    // it stays empty.
    m_series.clear();
    if (!m_files.Appt) return {};
    FirstFailure colors;
    for (const ViewColumn& column : columns) {
        // An employee in several columns, as in the week view's seven dates, is loaded once.
        if (m_series.contains(column.employee)) continue;
        auto loaded = LoadSeries(*m_files.Appt, column.employee);
        // On a failed load the map keeps only the employees loaded before it.
        if (!loaded) return loaded.status();
        // A series with no color of its own takes its procedure's color from the Code file; lookup
        // failures are gathered in `colors` and reported once, after the loop.
        for (RepeatAppt& entry : *loaded)
            if (entry.slot.color <= 0)
                entry.slot.color = CodeApptColor(m_files.Code.get(), entry.slot.procedure, colors);
        m_series.insert(column.employee, *loaded);
    }
    colors.report();
    return {};
}

const QList<RepeatAppt>& ApptViewBook::series(const QString& employee) const {
    static const QList<RepeatAppt> none;
    const auto found = m_series.constFind(employee);
    return found == m_series.constEnd() ? none : *found;
}

db::Status ApptViewBook::ReadAppts() {
    QList<ViewColumnAppts> appts(columns.size());
    db::Status s;
    if (m_files.Appt) {
        db::Cursor& appt = *m_files.Appt;
        const ExceptionsReader exceptions = [&appt](uint32_t recno) {
            return ReadExceptions(appt, recno);
        };
        // Reading stops at the first column that fails.
        for (qsizetype c = 0; s && c < columns.size(); ++c) {
            auto singles = ReadDaySingles(appt, m_files.Code.get(), columns[c].employee,
                                          columns[c].date);
            // Occurrences are computed only when the singles were read; otherwise the singles'
            // status is carried, so the one check below covers both reads.
            auto occurrences = singles ? ViewOccurrences(series(columns[c].employee),
                                                         columns[c].date, exceptions)
                                       : db::Result<QList<ApptSlot>>(singles.status());
            s = occurrences.status();
            if (!s) break;
            appts[c].singles = std::move(*singles);
            appts[c].occurrences = std::move(*occurrences);
        }
    }
    // Days that could not be read show empty, never the rows read before.
    if (!s) appts = QList<ViewColumnAppts>(columns.size());
    // The grid is rebuilt even after a failure, with empty columns.
    m_grid = BuildViewGrid(appts, options);
    return s;
}

bool ApptViewBook::DayLocked(int column) {
    // With day locking off, no lock file or a column out of range, the day counts as free and the
    // change goes ahead.
    if (!dayLocking || !m_files.ScheduleLock || column < 0 || column >= columns.size())
        return false;
    const db::Status s =
        HoldDay(*m_files.ScheduleLock, columns[column].employee, columns[column].date);
    if (s) return false;
    ReleaseDayHold(*m_files.ScheduleLock);
    // A day held elsewhere gets its own message; any other failure shows the engine's text.
    Messages::error(s.kind() == db::ErrorKind::Locked ? kScheduleDayInUseMessage
                                                      : QString::fromStdString(s.message()));
    return true;
}

void ApptViewBook::ReleaseDay() {
    if (m_files.ScheduleLock) ReleaseDayHold(*m_files.ScheduleLock);
}

bool ApptViewBook::gotoCell(int column, int row) {
    if (column < 0 || column >= m_grid.columnCount() || row < 0 || row >= m_grid.rowCount() ||
        !m_files.Appt)
        return false;
    const uint32_t recno = m_grid.cell(column, row).recno;
    // An empty cell has recno 0 and is refused, as is a record the cursor cannot reach.
    return recno != 0 && m_files.Appt->goTo(recno);
}

namespace {

// A row held elsewhere by its message; anything else as Messages::statusError shows it (damage
// offers the repair).
void showFailure(const db::Status& s) {
    if (s.kind() == db::ErrorKind::Locked)
        Messages::error(kApptRecordInUseMessage);
    else
        Messages::statusError(s);
}

}  // namespace

ApptViewBook::StatusResult ApptViewBook::SetStatus(int column, int row, int status) {
    if (!gotoCell(column, row)) return StatusResult::Refused;
    db::Cursor& appt = *m_files.Appt;
    // A series goes to the dialog before any lock is taken.
    if (int(appt.asNumber("REPEAT")) > 0) return StatusResult::NeedsDialog;
    if (DayLocked(column)) return StatusResult::Refused;
    // The record is sought again once the day is held; the chain stops at the first failing step,
    // and any failure cancels the edit.
    db::Status s = appt.goTo(m_grid.cell(column, row).recno);
    if (s) s = appt.edit();
    if (s) s = SetApptStatus(appt, status);
    if (s) s = appt.post();
    if (!s) appt.cancel();
    // The hold is released whatever the outcome, before any message is shown.
    ReleaseDay();
    if (!s) {
        showFailure(s);
        return StatusResult::Refused;
    }
    // On success only this cell's status changes; the grid is not reread.
    m_grid.columns[column][row].status = status;
    return StatusResult::Done;
}

void ApptViewBook::Copy(int column, int row) {
    if (!gotoCell(column, row)) return;
    db::Cursor& appt = *m_files.Appt;
    // Clearing first stops notes from an earlier copy staying when this appointment has none.
    clipboard.clear();
    clipboard.record = SlotFromAppt(appt);
    auto notes = appt.memoText("NOTES");
    // A memo that cannot be read, or is empty, leaves the notes unset; the copy is still valid.
    if (notes && !notes->empty()) clipboard.notes = QString::fromStdString(*notes);
    clipboard.valid = true;
}

bool ApptViewBook::Cut(int column, int row) {
    if (!gotoCell(column, row)) return false;
    Copy(column, row);
    // If the delete is refused, the clipboard still holds the copy.
    return Delete(column, row, false);
}

db::Status ApptViewBook::pasteRow(const ViewColumn& column, int time) {
    const ApptSlot& c = clipboard.record;
    RepeatRule rule;
    rule.kind = c.repeat;
    rule.start = column.date;
    rule.frequency = c.frequency;
    rule.repeatOn = c.repeatOn;
    // The rule is rebuilt at the target column's date to test whether the copied series is still
    // valid there.
    rule.weekdays = ParseWeekdays(c.weekdays);
    // An occurrence copied without its rule becomes a single appointment, never a series no
    // view would show.
    const bool series = c.repeat > 0 && RepeatRuleProblem(rule).isEmpty();
    db::Cursor& appt = *m_files.Appt;
    db::Status s = appt.append();
    if (s) s = appt.setString("EMPLOYEE", column.employee.toStdString());
    if (s) s = appt.setDate("DATE", JulianOfYmd(column.date));
    // END_DATE is written only when the copy had one; a series pasted as a single ends on its own
    // date.
    if (s && c.endDate > 0) s = appt.setDate("END_DATE", JulianOfYmd(series ? c.endDate : column.date));
    if (s) s = appt.setNumber("TIME", time);
    if (s) s = appt.setNumber("LENGTH", c.length);
    if (s) s = SetApptStatus(appt, c.status);
    if (s) s = appt.setNumber("COLOR", c.color);
    if (s) s = appt.setString("DESC", c.desc.toStdString());
    if (s) s = appt.setString("PATIENT", c.patient.toStdString());
    if (s) s = appt.setString("PROCEDURE", c.procedure.toStdString());
    if (s) s = appt.setBool("ALARM", c.alarm);
    if (s) s = appt.setNumber("ALARM_LEAD", c.alarmLead);
    if (s) s = appt.setNumber("ALARM_UNIT", c.alarmUnit);
    if (s) s = appt.setNumber("REPEAT", series ? c.repeat : 0);
    if (s && series) s = appt.setNumber("FREQUENCY", c.frequency);
    if (s && series) s = appt.setNumber("REPEAT_ON", c.repeatOn);
    if (s && series) s = appt.setString("DAY_OF_WK", c.weekdays.toStdString());
    if (s && clipboard.notes) s = appt.setMemoText("NOTES", clipboard.notes->toStdString());
    // The patient's client is copied onto the row, and a failure here stops the paste.
    if (s && !c.patient.trimmed().isEmpty()) s = CopyPatientClient(m_files, appt, c.patient).status();
    if (s) s = appt.post();
    // Cancelling on failure leaves no half-written row.
    if (!s) appt.cancel();
    return s;
}

bool ApptViewBook::Paste(int column, int row) {
    if (!clipboard.valid || clipboard.record.desc.trimmed().isEmpty() || !m_files.Appt) return false;
    if (column < 0 || column >= columns.size() || row < 0 || row >= m_grid.rowCount()) return false;
    if (DayLocked(column)) return false;
    const db::Status s = pasteRow(columns[column], m_grid.rowTimes[row]);
    // Read before the clipboard is cleared, since clear() empties the record.
    const bool series = clipboard.record.repeat > 0;
    // One copy is pasted once.
    clipboard.clear();
    ReleaseDay();
    if (!s) {
        showFailure(s);
        return false;
    }
    // The series are reloaded only after a series paste; ReportFailure gets the load failure if
    // there was one, else the read's status.
    const db::Status loaded = series ? LoadRepeatAppts() : db::Status();
    const db::Status read = ReadAppts();
    ReportFailure(loaded ? read : loaded);
    return true;
}

db::Status ApptViewBook::deleteCell(int column, bool* changed) {
    *changed = false;
    db::Cursor& appt = *m_files.Appt;
    // A single appointment is deleted or marked without a further question.
    if (int(appt.asNumber("REPEAT")) <= 0) {
        if (db::Status s = DeleteOrMark(appt); !s) return s;
        *changed = true;
        return {};
    }
    const MessageAnswer answer =
        Messages::confirm(kDeleteSeriesQuestion, MessageButtons::YesNoCancel);
    // Cancel changes nothing and is not an error; `changed` stays false.
    if (answer == MessageAnswer::Cancel) return {};
    if (answer == MessageAnswer::Yes) {
        if (db::Status s = DeleteOrMark(appt); !s) return s;
        *changed = true;
        return {};
    }
    // A list that could not be read is not replaced by the one new date.
    auto memo = appt.memoText("EXCEPTIONS");
    if (!memo) return memo.status();
    const QString list = QString::fromStdString(*memo).trimmed();
    db::Status s = appt.edit();
    // No adds the column's date to the series' exception list, so only that occurrence disappears.
    if (s) s = appt.setMemoText("EXCEPTIONS", AddException(list, columns[column].date).toStdString());
    if (s) s = appt.post();
    if (!s) appt.cancel();
    *changed = bool(s);
    return s;
}

bool ApptViewBook::Delete(int column, int row, bool ask) {
    if (!gotoCell(column, row)) return false;
    // Any answer but Yes leaves the appointment.
    if (ask && Messages::confirm(kDeleteApptQuestion, MessageButtons::YesNoCancel) !=
                   MessageAnswer::Yes)
        return false;
    if (DayLocked(column)) return false;
    // The cell is positioned again once the day is held; if that fails, the hold is released
    // before returning.
    if (!gotoCell(column, row)) {
        ReleaseDay();
        return false;
    }
    bool changed = false;
    const db::Status s = deleteCell(column, &changed);
    ReleaseDay();
    if (!s) {
        showFailure(s);
        return false;
    }
    // A cancelled series question returns false without rereading.
    if (!changed) return false;
    const db::Status loaded = LoadRepeatAppts();
    const db::Status read = ReadAppts();
    ReportFailure(loaded ? read : loaded);
    return true;
}

}  // namespace tolvenix
