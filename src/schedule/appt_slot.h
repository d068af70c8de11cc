#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "schedule/repeat_rule.h"

namespace tolvenix {

// Appt.STATUS values.
enum ApptStatus { StatusNone = 0, StatusSignedIn = 1, StatusExamRoom = 2, StatusCheckedOut = 3,
                  StatusRescheduled = 4, StatusCancelled = 5, StatusMissed = 6,
                  StatusConfirmed = 7 };
// "Signed In" ... "Confirmed" for 1 to 7, empty otherwise (the printout's status column).
QString StatusName(int status);
// The grid's suffix: " (Signed In)" ...; for the exam room with a location
// " (Exam Room: <location>)".
QString StatusSuffix(int status, const QString& location);

// One row of the day list. A free row has only its time set (and, after the continuation
// marks, possibly the within-appointment flag and a colour).
struct ApptSlot {
    int time = 0;    // HHMM
    int length = 0;  // minutes
    bool within = false;
    QString desc;       // at most 40 characters
    QString patient;    // at most 10
    QString procedure;  // at most 10
    bool occurrence = false;  // made from a series for the shown date
    int endDate = 0;          // YYYYMMDD
    uint32_t recno = 0;       // the Appt row, 0 for a free row or one typed and not yet written
    int color = 0;
    int repeat = 0;
    int frequency = 0;
    int repeatOn = 0;
    QString weekdays;
    int status = 0;
    bool alarm = false;
    int alarmLead = 0;
    int alarmUnit = 0;
    // The grid changed the description or status since the day was read (only such rows are
    // written back).
    bool changed = false;

    bool isFree() const { return desc.isEmpty(); }
};

// One loaded series: its row as the list shows it, its rule, and whether it has exceptions.
struct RepeatAppt {
    ApptSlot slot;
    RepeatRule rule;
    bool hasExceptions = false;
};

// The copied appointment of the day view, shared with the patient window and the other views.
struct ApptClipboard {
    ApptSlot record;
    std::optional<QString> notes;  // absent when the copied row had none
    bool valid = false;

    void clear() { *this = ApptClipboard{}; }
};

// The description the book gives a patient: first name, " " + middle when not blank,
// " " + last name, cut to 40 characters.
QString PatientApptName(const QString& first, const QString& middle, const QString& last);

}  // namespace tolvenix
