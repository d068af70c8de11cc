#pragma once

#include <QString>
#include <optional>

#include "core/data/file_form.h"
#include "schedule/repeat_rule.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kModifySeriesQuestion = QStringLiteral(
    "You have chosen to modify a repeating appointment.  Do you wish to modify the details for "
    "all instances of this repeating appointment?  Choose 'Yes' to modify all instances; 'No' "
    "to modify only this appointment");

// What the appointment dialog stores, as its controls hold it.
struct ApptDetailValues {
    QString employee;
    QString desc;
    QString patient;
    QString procedure;
    QString location;
    int date = 0;  // YYYYMMDD
    QString timeDigits;  // 12-hour HHMM digits
    bool pm = false;
    int lengthHhmm = 0;
    bool alarm = false;
    QString alarmLead;
    int alarmUnitIndex = -1;  // 0 minutes, 1 hours, 2 days; -1 none
    bool newPatient = false;
    int status = 0;
    int color = 0;
    // None when the stored notes could not be read, which a save then keeps as they are.
    std::optional<QString> notes = QString();
    RepeatRule rule;  // kind 0 for a single appointment
    // The series' exception list; none when the stored one could not be read, which a save
    // then keeps as it is.
    std::optional<QString> exceptions = QString();
};

// Why the values cannot be stored (the message to show), empty when they can: a date that is
// none, a time off the 12-hour clock, a series that would show nowhere.
QString ApptDetailProblem(const ApptDetailValues& values);

// Writes the values into the row, which is in edit or insert, and posts it: the patient's
// guarantor is copied, unknown patient and procedure codes are stored empty, a procedure gives
// its colour and length when the row has none, the status sets CANCEL and MISSED, and empty
// notes of a patient with a co-pay get the co-pay note (notes that could not be read stay).
db::Status StoreApptDetail(TFileForm& files, db::Cursor& row, const ApptDetailValues& values);

// The "No" of the series question: the shown date joins the series' exceptions and the series
// row (current, in edit) is posted; the cursor then holds a new row for the one-off copy.
db::Status ExceptAndCopy(db::Cursor& series, int bookDate);

}  // namespace tolvenix
