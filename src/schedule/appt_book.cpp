/*
 * Holds one employee's day as a list of slots read from the appointment cursor, plus that
 * employee's loaded series, a clipboard and, under day locking, a hold on the day taken through
 * the schedule lock cursor. LoadRepeatAppts has to run before ReadAppts, because the day list is
 * built from the series it stored. Under day locking, grid edits only change the list and mark
 * rows changed; WriteAppts writes them, and only while the held day is still the one the lock
 * covers. Without day locking, status changes and pastes write the record at once. Delete and
 * paste each end by reading the day again.
 */
#include "schedule/appt_book.h"


#include "core/data/cursor_seek.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/currency_text.h"
#include "core/text/money.h"
#include "schedule/appt_rows.h"

namespace tolvenix {

// An invalid working date means none is set, so the clock's date is used instead.
QDate BookToday() {
    const QDate working = SystemDate().date();
    return working.isValid() ? working : Clock::instance().now().date();
}

bool DayLockingOf(const QString& firmOptions) {
    // Pads to 80 characters and cuts anything longer, so a short or empty option string gives a
    // space at index 53 and reads as day locking.
    const QString padded = firmOptions.leftJustified(80, QLatin1Char(' '), true);
    return padded.at(53) != QLatin1Char('A');
}

QString CopayNote(double copay) {
    return kCopayNote.arg(CurrencyText(copay));
}

// Each step runs only if the one before succeeded, and the first failure is returned. A status of
// 0 or less blanks STATUS and clears both flags.
db::Status SetApptStatus(db::Cursor& appt, int status) {
    db::Status s = status > 0 ? appt.setNumber("STATUS", status) : appt.setBlank("STATUS");
    if (s) s = appt.setBool("CANCEL", status == StatusCancelled);
    if (s) s = appt.setBool("MISSED", status == StatusMissed);
    return s;
}

// With no Patient cursor the answer is false and the row is not touched. A patient that is not
// found leaves CLIENT and CLIENTTYPE as they were.
db::Result<bool> CopyPatientClient(TFileForm& files, db::Cursor& appt, const QString& patient) {
    auto found = files.Patient
                     ? SeekKey(*files.Patient, "CODE", TextKey(patient), OrderAfterSeek::Kept)
                     : db::Result<bool>(false);
    if (!found || !*found) return found;
    db::Status s = appt.setString("CLIENT", files.Patient->asString("CLIENT"));
    if (s) s = appt.setString("CLIENTTYPE", files.Patient->asString("CLIENTTYPE"));
    if (!s) return s;
    return true;
}

ApptBook::ApptBook(TFileForm& files) : m_files(files) {}

ApptBook::~ApptBook() {
    ReleaseDay();
}

// A hold on another employee or date counts as not held. This is the case when the book has been
// pointed at a new day but has not read it yet.
bool ApptBook::dayHeld() const {
    return dayLocking && m_files.ScheduleLock && DayHeld(*m_files.ScheduleLock) &&
           m_heldEmployee == employee && m_heldDate == date;
}

bool ApptBook::refuseUnheld(const QString& message) const {
    // Without day locking nothing is ever refused.
    if (!dayLocking || dayHeld()) return false;
    Messages::error(message);
    return true;
}

void ApptBook::ReleaseDay() {
    if (m_files.ScheduleLock) ReleaseDayHold(*m_files.ScheduleLock);
    // The held employee and date are cleared even when there is no lock cursor. A zero held date
    // makes WriteAppts write nothing.
    m_heldEmployee.clear();
    m_heldDate = 0;
}

db::Status ApptBook::LoadRepeatAppts() {
    // The series is cleared first, so a failed load leaves no series rather than the previous
    // employee's.
    m_series.clear();
    if (!m_files.Appt) return {};
    auto loaded = LoadSeries(*m_files.Appt, employee);
    if (!loaded) return loaded.status();
    m_series = std::move(*loaded);
    return {};
}

db::Status ApptBook::ReadAppts() {
    // Whatever asks for the read, the rows typed so far are not lost with the old list.
    const db::Status written = WriteAppts();
    m_readOnlyText.clear();
    // A day that cannot be read shows no rows, never those of the day read before.
    m_slots.clear();
    m_capped = false;
    // The day is taken before it is read, so what is shown is what the hold protects.
    if (dayLocking && takesHold && m_files.ScheduleLock && !dayHeld()) {
        // Any older hold is let go before the new day is taken, so this workstation never holds
        // two days.
        ReleaseDay();
        const db::Status s = HoldDay(*m_files.ScheduleLock, employee, date);
        if (s) {
            m_heldEmployee = employee;
            m_heldDate = date;
        } else if (s.kind() == db::ErrorKind::Locked) {
            // A day held elsewhere is still read and shown. The held fields stay cleared, so
            // dayHeld is false and edits are refused.
            m_readOnlyText = kDayReadOnlyText;
        } else {
            // Any other hold failure returns before reading, which leaves the list empty.
            return s;
        }
    } else if (!dayLocking || !takesHold) {
        // With locking off, or while the view is hidden, any hold is dropped.
        ReleaseDay();
    }
    if (!m_files.Appt) return {};
    auto singles = ReadDaySingles(*m_files.Appt, m_files.Code.get(), employee, date);
    if (!singles) return singles.status();
    db::Cursor& appt = *m_files.Appt;
    // Exceptions are read on demand by record number through the same cursor.
    auto day = BuildDaySlots(*singles, m_series, date, settings, statusFilter,
                             [&appt](uint32_t recno) { return ReadExceptions(appt, recno); });
    if (!day) return day.status();
    m_slots = std::move(day->rows);
    m_capped = day->capped;
    // A successful read still returns the earlier write's failure, so it is reported after the new
    // day is shown.
    return written;
}

void ApptBook::setDescription(int row, const QString& text) {
    ApptSlot& s = m_slots[row];
    // Text is cut to 40 characters before comparing. An unchanged text does not mark the row, so
    // nothing is written for it.
    if (s.occurrence || s.desc == text.left(40)) return;
    s.desc = text.left(40);
    s.changed = true;
}

void ApptBook::setRowStatus(int row, int status) {
    ApptSlot& s = m_slots[row];
    if (s.occurrence) return;
    s.status = status;
    s.changed = true;
}

// Needs a non-null appointment cursor. DATE and END_DATE are both the given day and REPEAT is 0,
// so the record is always a single appointment.
db::Status ApptBook::appendAppt(const ApptSlot& row, const QString& onEmployee, int onDate,
                                const std::optional<QString>& notes, bool pilotStat,
                                uint32_t* recno) {
    db::Cursor& appt = *m_files.Appt;
    db::Status s = appt.append();
    if (s) s = appt.setString("EMPLOYEE", onEmployee.toStdString());
    if (s) s = appt.setDate("DATE", JulianOfYmd(onDate));
    if (s) s = appt.setDate("END_DATE", JulianOfYmd(onDate));
    if (s) s = appt.setNumber("TIME", row.time);
    if (s) s = appt.setNumber("LENGTH", row.length);
    if (s) s = SetApptStatus(appt, row.status);
    if (s) s = appt.setNumber("COLOR", row.color);
    if (s) s = appt.setString("DESC", row.desc.toStdString());
    if (s) s = appt.setString("PATIENT", row.patient.toStdString());
    if (s) s = appt.setString("PROCEDURE", row.procedure.toStdString());
    if (s) s = appt.setBool("ALARM", row.alarm);
    if (s) s = appt.setNumber("ALARM_LEAD", row.alarmLead);
    if (s) s = appt.setNumber("ALARM_UNIT", row.alarmUnit);
    if (s) s = appt.setNumber("REPEAT", 0);
    if (s && pilotStat) s = appt.setNumber("PILOT_STAT", 1);
    if (s && notes) s = appt.setMemoText("NOTES", notes->toStdString());
    if (!s) {
        // Cancelling drops the half-filled appended record.
        appt.cancel();
        return s;
    }
    // A patient who is not found still lets the record be posted.
    if (!row.patient.isEmpty()) {
        // Stored without its patient's party only when the patient is surely not on file.
        auto copied = CopyPatientClient(m_files, appt, row.patient);
        if (!copied) {
            appt.cancel();
            return copied.status();
        }
    }
    if (s = appt.post(); !s) {
        appt.cancel();
        return s;
    }
    *recno = appt.recordNumber();
    return {};
}

db::Status ApptBook::writeRow(ApptSlot& row) {
    db::Cursor& appt = *m_files.Appt;
    // A stored row with a description is updated. A stored row whose description was emptied is
    // deleted. A new row with a description is appended.
    if (row.recno != 0 && !row.desc.isEmpty()) {
        if (db::Status s = appt.goTo(row.recno); !s) return s;
        // When neither DESC nor STATUS differs, the record is left alone and not edited.
        if (QString::fromStdString(appt.asString("DESC")) == row.desc &&
            int(appt.asNumber("STATUS")) == row.status)
            return {};
        db::Status s = appt.edit();
        if (s) s = appt.setString("DESC", row.desc.toStdString());
        if (s) s = SetApptStatus(appt, row.status);
        if (s) s = appt.setNumber("PILOT_STAT", 1);
        if (s) s = appt.post();
        if (!s) appt.cancel();
        return s;
    }
    if (row.recno != 0) {
        const uint32_t recno = row.recno;
        // The row drops its record number before the delete is tried.
        row.recno = 0;
        if (db::Status s = appt.goTo(recno); !s) return s;
        return DeleteOrMark(appt);
    }
    if (row.desc.isEmpty()) return {};
    // The row goes onto the held employee and date, not the book's current ones.
    return appendAppt(row, m_heldEmployee, m_heldDate, std::nullopt, false, &row.recno);
}

db::Status ApptBook::WriteAppts() {
    // The list shows the day held (it was read under that hold), even when the book has
    // already been pointed at another day: its rows are written there.
    if (!dayLocking || m_heldDate == 0 || !m_files.ScheduleLock || !m_files.Appt ||
        !DayHeld(*m_files.ScheduleLock) ||
        YmdOfJulian(m_files.ScheduleLock->asDate("DATE")) != m_heldDate)
        return {};
    // Starts as success, and the condition keeps only the first failure. Later rows are still
    // written.
    db::Status first;
    for (ApptSlot& row : m_slots) {
        // Rows shown from a series are changed through the appointment dialog, never from here.
        if (!row.changed || row.occurrence) continue;
        const db::Status s = writeRow(row);
        // Rows that fail stay marked changed, so the next write tries them again.
        if (s) row.changed = false;
        if (!s && first) first = s;
    }
    return first;
}

int ApptBook::InsertRow(int row) {
    if (refuseUnheld(kApptDayInUseMessage)) return -1;
    // Both an out-of-range row and a full list return the row unchanged, with nothing inserted.
    // Only a refusal gives -1.
    if (row < 0 || row >= rowCount()) return row;
    // The list grows only while the new count stays below kMaxDayRows. With n rows, an insert is
    // allowed only when n + 1 is less than kMaxDayRows.
    if (rowCount() + 1 >= kMaxDayRows) return row;
    ApptSlot free;
    free.time = m_slots[row].time;
    m_slots.insert(row, free);
    return row;
}

bool ApptBook::DeleteRow(int row, bool ask) {
    if (refuseUnheld(kApptDayInUseMessage)) return false;
    // The question comes before the range checks. A row with no stored record returns false even
    // after the user answers Yes.
    if (ask && Messages::confirm(kDeleteApptQuestion, MessageButtons::YesNoCancel) !=
                   MessageAnswer::Yes)
        return false;
    if (row < 0 || row >= rowCount() || m_slots[row].recno == 0 || !m_files.Appt) return false;
    db::Cursor& appt = *m_files.Appt;
    // Taken as a copy, because ReadAppts later replaces the list.
    const ApptSlot s = m_slots[row];
    db::Status result = appt.goTo(s.recno);
    if (ReportFailure(result)) return false;
    if (s.occurrence) {
        const MessageAnswer answer =
            Messages::confirm(kDeleteSeriesQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel) return false;
        // No keeps the series and adds the shown date to its exceptions. Yes deletes or marks the
        // whole series record.
        if (answer == MessageAnswer::No) {
            // A list that could not be read is not replaced by the one new date.
            auto memo = appt.memoText("EXCEPTIONS");
            result = memo.status();
            // When the memo read fails, the result is already a failure, so the edit is never
            // started.
            const QString list = memo ? QString::fromStdString(*memo).trimmed() : QString();
            if (result) result = appt.edit();
            if (result) result = appt.setMemoText("EXCEPTIONS", AddException(list, date).toStdString());
            if (result) result = appt.post();
            if (!result) appt.cancel();
        } else {
            result = DeleteOrMark(appt);
        }
    } else {
        result = DeleteOrMark(appt);
    }
    if (!result) {
        if (result.kind() == db::ErrorKind::Locked)
            Messages::error(kApptRecordInUseMessage);
        else
            Messages::statusError(result);  // damage offers the repair
        return false;
    }
    // Both are reloaded because a whole series may have gone. Only one failure is reported: the
    // read's when the load succeeded, otherwise the load's. The answer stays true because the
    // record did change.
    const db::Status loaded = LoadRepeatAppts();
    const db::Status read = ReadAppts();
    ReportFailure(loaded ? read : loaded);
    return true;
}

ApptBook::StatusResult ApptBook::ChooseStatus(int row, int status) {
    if (refuseUnheld(kScheduleDayInUseMessage)) return StatusResult::Refused;
    if (row < 0 || row >= rowCount()) return StatusResult::Refused;
    ApptSlot& s = m_slots[row];
    // A series row is changed only through the appointment dialog.
    if (s.repeat != 0) return StatusResult::NeedsDialog;
    if (dayLocking) {
        // Under day locking the status stays in the list until the next write.
        setRowStatus(row, status);
        return StatusResult::Done;
    }
    if (s.recno == 0 || !m_files.Appt) return StatusResult::Done;
    db::Cursor& appt = *m_files.Appt;
    db::Status r = appt.goTo(s.recno);
    if (r) r = appt.edit();
    if (r) r = SetApptStatus(appt, status);
    if (r) r = appt.post();
    if (!r) {
        appt.cancel();
        Messages::error(r.kind() == db::ErrorKind::Locked ? kApptRecordInUseMessage
                                                          : QString::fromStdString(r.message()));
        return StatusResult::Refused;
    }
    // The list takes the new status only after the post succeeded.
    s.status = status;
    return StatusResult::Done;
}

void ApptBook::EmptyClipboard() {
    // The callback fires only when a valid clipboard was emptied.
    if (!clipboard.valid) return;
    clipboard.clear();
    if (clipboardEmptied) clipboardEmptied();
}

void ApptBook::Copy(int row) {
    // The clipboard is emptied first, so a refused copy leaves it empty.
    EmptyClipboard();
    if (dayLocking && !dayHeld()) return;
    if (row < 0 || row >= rowCount()) return;
    clipboard.valid = true;
    clipboard.record = m_slots[row];
    clipboard.record.changed = false;
    // Notes are copied only when the record can be reached and they read back non-empty.
    if (clipboard.record.recno != 0 && m_files.Appt && m_files.Appt->goTo(clipboard.record.recno)) {
        auto notes = m_files.Appt->memoText("NOTES");
        if (notes && !notes->empty()) clipboard.notes = QString::fromStdString(*notes);
    }
}

bool ApptBook::Cut(int row) {
    if (refuseUnheld(kApptDayInUseMessage)) return false;
    Copy(row);
    // The row is deleted without asking. A row never stored is not deleted, but it stays copied.
    return DeleteRow(row, false);
}

void ApptBook::FillFromPatient(const QString& code, const QString& first, const QString& middle,
                               const QString& last) {
    clipboard.clear();
    // Only the description and patient are set, so a paste makes a new appointment for that
    // patient.
    clipboard.record.desc = PatientApptName(first, middle, last);
    clipboard.record.patient = code;
    clipboard.valid = true;
}

db::Status ApptBook::addCopayNote(uint32_t recno) {
    db::Cursor& appt = *m_files.Appt;
    if (db::Status s = appt.goTo(recno); !s) return s;
    // A note that could not be read is never written over.
    auto notes = appt.memoText("NOTES");
    if (!notes) return notes.status();
    if (!QString::fromStdString(*notes).trimmed().isEmpty()) return {};
    const QString patient = QString::fromStdString(appt.asString("PATIENT"));
    auto found = m_files.Patient
                     ? SeekKey(*m_files.Patient, "CODE", TextKey(patient), OrderAfterSeek::Kept)
                     : db::Result<bool>(false);
    // A patient who is not found returns the search's success, and no note is written.
    if (!found || !*found) return found.status();
    const db::Result<double> stored = m_files.Patient->number("COPAY");
    if (!stored) return stored.status();  // damage, never noted as no co-pay
    const double copay = *stored;
    // A zero co-pay leaves the notes empty.
    if (IsZeroMoney(copay)) return {};
    db::Status s = appt.edit();
    if (s) s = appt.setMemoText("NOTES", CopayNote(copay).toStdString());
    if (s) s = appt.post();
    if (!s) appt.cancel();
    return s;
}

int ApptBook::Paste(int row) {
    if (refuseUnheld(kApptDayInUseMessage)) return -1;
    if (!clipboard.valid || row < 0 || row >= rowCount() || !m_files.Appt) return -1;
    // The series fields are cleared so the paste is always a single appointment, on the row's time
    // and the book's date.
    ApptSlot pasted = clipboard.record;
    pasted.time = m_slots[row].time;
    pasted.recno = 0;
    pasted.occurrence = false;
    pasted.repeat = 0;
    pasted.frequency = 0;
    pasted.repeatOn = 0;
    pasted.weekdays.clear();
    pasted.within = false;
    pasted.endDate = date;
    uint32_t recno = 0;
    db::Status s;
    if (dayLocking) {
        // An occupied row gets a free row inserted before it, and the paste fills that new row.
        if (!m_slots[row].isFree()) row = InsertRow(row);
        if (row < 0) return -1;
        pasted.changed = true;
        m_slots[row] = pasted;
        // WriteAppts writes every changed row, and this gives the pasted row its record number.
        s = WriteAppts();
        recno = m_slots[row].recno;
        // The notes go into the row just written, never into an older row that looks the same.
        if (s && recno != 0 && clipboard.notes) {
            db::Cursor& appt = *m_files.Appt;
            s = appt.goTo(recno);
            if (s) s = appt.edit();
            if (s) s = appt.setMemoText("NOTES", clipboard.notes->toStdString());
            if (s) s = appt.post();
            if (!s) appt.cancel();
        }
    } else {
        // Without day locking the record is appended at once, with its notes and PILOT_STAT 1.
        s = appendAppt(pasted, employee, date, clipboard.notes, true, &recno);
    }
    if (s && recno != 0) s = addCopayNote(recno);
    if (!s) Messages::statusError(s);
    // The day is always read again. Its failure is reported only when the paste succeeded, so at
    // most one message shows.
    if (const db::Status read = ReadAppts(); s) ReportFailure(read);
    // The pasted row is found again by record number, since the new read may order rows
    // differently. Otherwise the requested row is kept.
    const int at = rowOfRecord(recno);
    return at >= 0 ? at : row;
}

int ApptBook::rowOfRecord(uint32_t recno) const {
    // Record number 0 marks an unwritten row and never matches.
    if (recno == 0) return -1;
    for (int i = 0; i < rowCount(); ++i)
        if (m_slots[i].recno == recno) return i;
    return -1;
}

}  // namespace tolvenix
