/*
 * Checks and stores what the appointment dialog holds. ApptDetailProblem returns the first message
 * that stops a save. StoreApptDetail fills a row already in edit or insert and posts it. Lookups
 * of the procedure and patient run first, so a failed lookup stops the save before any field is
 * written. ExceptAndCopy adds the shown date to a series' exceptions, posts the series and leaves
 * the cursor on an appended row.
 */
#include "schedule/appt_detail_save.h"

#include "core/data/cursor_seek.h"
#include "core/data/money_field.h"
#include "core/text/date_helpers.h"
#include "core/text/money.h"
#include "core/text/typed_number.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/schedule_time.h"

namespace tolvenix {

// Checks run in order, and only the first problem is returned.
QString ApptDetailProblem(const ApptDetailValues& values) {
    if (!YmdToDate(values.date)) return InvalidDateEncodeText;
    if (!FromTwelveHour(values.timeDigits, values.pm)) return kInvalidTimeMessage;
    // The last two digits are minutes. For example, 130 (1:30) passes, while 175 or any negative
    // length is refused.
    if (values.lengthHhmm < 0 || values.lengthHhmm % 100 > 59) return kInvalidTimeMessage;
    if (const TypedNumber lead = ReadTypedNumber(values.alarmLead, TypedDecimals::Whole); !lead.ok())
        return lead.refusal;
    return RepeatRuleProblem(values.rule);
}

db::Status StoreApptDetail(TFileForm& files, db::Cursor& row, const ApptDetailValues& v) {
    int length = LengthMinutes(v.lengthHhmm);
    int color = 0;
    QString procedure;
    // A procedure or patient that could not be looked up is not stored as missing.
    auto onCode = files.Code
                      ? SeekKey(*files.Code, "CODE", TextKey(v.procedure), OrderAfterSeek::Kept)
                      : db::Result<bool>(false);
    // A failed procedure lookup returns before anything is written.
    if (!onCode) return onCode.status();
    if (*onCode) {
        procedure = v.procedure.trimmed();
        // The code's color and length are copied: damage is told, never stored as 0.
        double stored[2] = {};
        if (db::Status s = ReadNumbers(*files.Code, {"APPT_COLOR", "APPT_LEN"}, stored); !s)
            return s;
        color = int(stored[0]);
        // The code's length is used only when the dialog gave no length. The code's colour always
        // applies unless the dialog gives one.
        if (length == 0) length = int(stored[1]);
    }
    if (v.color > 0) color = v.color;
    const bool series = v.rule.kind != RepeatNone;

    db::Status s = row.setString("EMPLOYEE", v.employee.toStdString());
    if (s) s = row.setDate("DATE", JulianOfYmd(v.date));
    if (s) s = row.setNumber("TIME", FromTwelveHour(v.timeDigits, v.pm).value_or(0));
    if (s) s = row.setNumber("LENGTH", length);
    if (s) s = row.setString("DESC", v.desc.left(40).toStdString());
    // The patient fields are blanked first, so an unknown patient leaves them empty. A found
    // patient gets CLIENT and CLIENTTYPE copied.
    if (s) s = row.setString("PATIENT", "");
    if (s) s = row.setString("CLIENT", "");
    if (s) s = row.setString("CLIENTTYPE", "");
    auto copied = s ? CopyPatientClient(files, row, v.patient) : db::Result<bool>(false);
    if (!copied) s = copied.status();
    const bool patientFound = s && *copied;
    // The patient code is stored only for a patient who was found.
    if (s && patientFound) s = row.setString("PATIENT", v.patient.trimmed().toStdString());
    if (s) s = row.setString("PROCEDURE", procedure.toStdString());
    if (s) s = row.setBool("NEW_PAT", v.newPatient);
    if (s) s = SetApptStatus(row, v.status);
    // A colour of 0 is stored blank.
    if (s) s = color > 0 ? row.setNumber("COLOR", color) : row.setBlank("COLOR");
    if (s) s = row.setString("LOCATION", v.location.trimmed().toStdString());
    if (s) s = row.setBool("ALARM", v.alarm);
    if (s) s = row.setNumber("ALARM_LEAD", ReadTypedNumber(v.alarmLead, TypedDecimals::Whole).value);
    // Index -1 (no unit) stores 0, and 0 to 2 store 1 to 3.
    if (s) s = row.setNumber("ALARM_UNIT", v.alarmUnitIndex + 1);
    if (s) s = row.setNumber("REPEAT", v.rule.kind);
    if (s) s = row.setDate("END_DATE", JulianOfYmd(v.rule.end));
    // A single appointment clears its exceptions. A series with an unreadable list keeps the
    // stored one.
    if (s && !series) s = row.setMemoText("EXCEPTIONS", "");
    if (s && series && v.exceptions) s = row.setMemoText("EXCEPTIONS", v.exceptions->toStdString());
    if (s) s = row.setNumber("FREQUENCY", v.rule.frequency);
    if (s) s = row.setNumber("REPEAT_ON", v.rule.repeatOn);
    if (s) s = row.setString("DAY_OF_WK", WeekdaysText(v.rule.weekdays).toStdString());
    if (v.notes) {
        QString notes = *v.notes;
        // After CopyPatientClient found the patient, the Patient cursor is on that patient, so its
        // COPAY is the one read.
        if (s && notes.trimmed().isEmpty() && patientFound) {
            // A co-pay whose bytes are not a number is told, never noted as none.
            const db::Result<double> copay = files.Patient->number("COPAY");
            if (!copay) s = copay.status();
            if (s && !IsZeroMoney(*copay)) notes = CopayNote(*copay);
        }
        if (s) s = row.setMemoText("NOTES", notes.toStdString());
    }
    if (s) s = row.post();
    return s;
}

db::Status ExceptAndCopy(db::Cursor& series, int bookDate) {
    // A list that could not be read is not replaced by the one new date.
    auto memo = series.memoText("EXCEPTIONS");
    if (!memo) return memo.status();
    const QString list = QString::fromStdString(*memo).trimmed();
    // The bookDate joins the trimmed stored list. The series is posted, then a new row is
    // appended.
    db::Status s = series.setMemoText("EXCEPTIONS", AddException(list, bookDate).toStdString());
    if (s) s = series.post();
    if (s) s = series.append();
    return s;
}

}  // namespace tolvenix
