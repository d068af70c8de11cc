#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/data/file_form.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// One alert as the "Patient Alert" dialog shows it.
struct PatientAlert {
    uint32_t record = 0;  // the reminder's record number
    QString code;         // PATIENT
    QString name;         // LASTNAME + ", " + FIRSTNAME + " " + MIDDLE; blank when not on file
    QString text;         // DESC + CR LF + NOTES
};

// The record numbers of the patient's alerts of `kind` that are due on `today` (a Julian day):
// reminders dated up to today or undated, in date order (undated first), whose kind is `kind`
// or "T" unless `kind` is "L". Read from the shared reminder cursor, left in PATIENT order.
db::Result<std::vector<uint32_t>> DueAlerts(TFileForm& files, const QString& patient,
                                            const QString& kind, int32_t today);

// TAlertForm.CheckRecall without its dialog: collects the due alerts first, then hands each to
// `show` (the modal dialog; it answers whether "Remove Alert" was ticked) and deletes the ones
// removed. Deleting one never skips the next. Today comes from the program's clock.
db::Status CheckRecall(TFileForm& files, const QString& patient, const QString& kind,
                       const std::function<bool(const PatientAlert&)>& show);

}  // namespace tolvenix
