/*
 * Carries the appointment book's "Go to Patient" from an appointment's patient code to an open
 * patient window. When a clearance test is given, it first checks the patients right. It then
 * seeks the code in the patient cursor, asks ensureForm for the patient window, sets that window
 * up and sends it to the found record.
 */
#include "schedule/ui/patient_handoff.h"

#include <QLineEdit>

#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/security/practice_clearance.h"
#include "core/security/rights.h"
#include "core/shell/messages.h"
#include "patients/ui/record_window.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/schedule_form.h"

namespace tolvenix::ui {

bool OpenAppointmentPatient(TFileForm& files, const QString& patient,
                            const std::function<Clearance(int right)>& hasClearance,
                            const std::function<QWidget*(int)>& ensureForm) {
    // Without a way to make the window there is nothing to open; a missing clearance test only
    // skips the rights check.
    if (!ensureForm) return false;
    if (hasClearance && !ClearedOrTold(hasClearance(kBookPatientsRight))) return false;
    db::Cursor* patients = files.Patient.get();
    // With no patient cursor the lookup counts as not found, and the flow ends in the information
    // message.
    auto found = patients ? SeekKey(*patients, "CODE", TextKey(patient), OrderAfterSeek::Kept)
                          : db::Result<bool>(false);
    if (ReportFailure(found)) return false;
    if (!*found) {
        // A hint about the row, not a failure: shown as information.
        Messages::information(kNoPatientSelectedMessage);
        return false;
    }
    // The record number is taken before the window is made and set up, so the window is sent to
    // the found record whatever those steps do.
    const uint32_t recno = patients->recordNumber();
    // Held until the function returns, covering the window's making and setup.
    HourglassCursor hourglass;
    auto* window = dynamic_cast<RecordWindow*>(ensureForm(kBookPatientFormNumber));
    if (!window) return false;
    window->FormSetup();
    // The result is whether the window reached the record.
    return window->GotoRecord(recno);
}

}  // namespace tolvenix::ui
