#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/data/file_form.h"
#include "schedule/appt_slot.h"
#include "schedule/day_lock.h"
#include "schedule/day_slots.h"

namespace tolvenix {

inline const QString kDeleteApptQuestion = QStringLiteral("Delete appointment?");
inline const QString kDeleteSeriesQuestion = QStringLiteral(
    "You have chosen to delete a repeating appointment.  Do you wish to delete all instances "
    "of this repeating appointment?  Choose 'Yes' to delete all instances; 'No' to delete only "
    "this appointment");
inline const QString kApptRecordInUseMessage =
    QStringLiteral("Appointment in use on another workstation.");
inline const QString kCopayNote = QStringLiteral("Co-pay of %1");

// Today for the book: the working date (the clock's date when none is set).
QDate BookToday();
// Firm.OPTIONS character 54: "A" appointment locking, anything else day locking.
bool DayLockingOf(const QString& firmOptions);
// "Co-pay of %m" with the amount as money.
QString CopayNote(double copay);
// STATUS with the flags that follow it: CANCEL for Cancelled, MISSED for Missed.
db::Status SetApptStatus(db::Cursor& appt, int status);
// CLIENT and CLIENTTYPE of the patient into the row; whether the patient was found (the
// shared Patient cursor is then on it), or the failure of the search or of the copy.
db::Result<bool> CopyPatientClient(TFileForm& files, db::Cursor& appt, const QString& patient);

// The appointment book's day: one employee's date as the day list, the loaded series, the
// copied appointment and, under day locking, the hold on the day. The day view window owns
// one and draws it; the other views and searches read it.
class ApptBook {
public:
    explicit ApptBook(TFileForm& files);
    ~ApptBook();

    TFileForm& files() { return m_files; }

    QString employee;
    int date = 0;  // YYYYMMDD
    bool dayLocking = true;
    DaySettings settings;
    int statusFilter = 0;  // 0 all, else the one STATUS kept
    // Whether reading a day takes its hold under day locking: off while the day view is
    // hidden, so a closed book holds no day for good.
    bool takesHold = true;

    const QList<ApptSlot>& rows() const { return m_slots; }
    ApptSlot& row(int index) { return m_slots[index]; }
    int rowCount() const { return int(m_slots.size()); }
    bool capped() const { return m_capped; }
    const QList<RepeatAppt>& series() const { return m_series; }
    ApptClipboard clipboard;
    // Called when a valid clipboard is emptied (the paste window closes).
    std::function<void()> clipboardEmptied;

    // Empty, or the refusal text of a day held elsewhere.
    const QString& readOnlyText() const { return m_readOnlyText; }
    // Under day locking, whether this workstation holds the shown day (the grid may be typed in).
    bool dayHeld() const;
    // Under day locking without the day held: shows the message and answers true.
    bool refuseUnheld(const QString& message) const;

    db::Status LoadRepeatAppts();
    // Writes the rows typed into the list shown so far, then, under day locking, takes the day
    // and builds the day list.
    db::Status ReadAppts();
    // Under day locking and while the day is held, writes the rows the grid changed, on the day
    // they were typed into.
    db::Status WriteAppts();
    // Lets go of the shown day (the book closes, the midnight roll-over).
    void ReleaseDay();

    // Grid edits kept in the list until written.
    void setDescription(int row, const QString& text);
    void setRowStatus(int row, int status);

    // Inserts a free row before `row` at its time; the row to make current, or -1 when refused.
    int InsertRow(int row);
    // Deletes the row's appointment (after "Delete appointment?" when `ask`); an occurrence
    // asks whether the whole series goes or only the shown date. Whether anything changed.
    bool DeleteRow(int row, bool ask);

    enum class StatusResult { Done, Refused, NeedsDialog };
    StatusResult ChooseStatus(int row, int status);

    void Copy(int row);
    bool Cut(int row);
    // Pastes the copied appointment at the row's time; the row to make current, or -1.
    int Paste(int row);
    void EmptyClipboard();
    void FillFromPatient(const QString& code, const QString& first, const QString& middle,
                         const QString& last);

    // The first row showing the record, -1 when none.
    int rowOfRecord(uint32_t recno) const;

private:
    db::Status writeRow(ApptSlot& row);
    db::Status appendAppt(const ApptSlot& row, const QString& onEmployee, int onDate,
                          const std::optional<QString>& notes, bool pilotStat, uint32_t* recno);
    db::Status addCopayNote(uint32_t recno);

    TFileForm& m_files;
    QString m_heldEmployee;
    int m_heldDate = 0;
    QList<ApptSlot> m_slots;
    bool m_capped = false;
    QList<RepeatAppt> m_series;
    QString m_readOnlyText;
};

}  // namespace tolvenix
