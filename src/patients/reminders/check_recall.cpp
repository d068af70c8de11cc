/*
 * Finds a patient's due reminders and shows them one at a time, deleting each one the viewer
 * removes. DueAlerts walks the shared Recall cursor over a key range and collects only record
 * numbers. CheckRecall then reads each record with readAlert, hands it to the callback and deletes
 * it if asked. Because the list is complete before any delete, a delete cannot disturb the walk.
 */
#include "patients/reminders/check_recall.h"

#include "core/shell/clock.h"
#include "patients/keys/key_builder.h"
#include "patients/reminders/reminder_record.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

// Moves the Recall cursor to the record and joins DESC and NOTES with CR LF. When the Patient
// table is open and holds the code, the name is filled from it; a patient not found leaves the
// name blank.
db::Result<PatientAlert> readAlert(TFileForm& files, uint32_t record) {
    db::Cursor& recalls = *files.Recall;
    if (db::Status s = recalls.goTo(record); !s) return s;
    PatientAlert alert;
    alert.record = record;
    alert.code = QString::fromStdString(recalls.asString("PATIENT"));
    auto notes = recalls.memoText("NOTES");
    if (!notes) return notes.status();
    alert.text = QString::fromStdString(recalls.asString("DESC")) + QStringLiteral("\r\n") +
                 QString::fromStdString(*notes);
    if (files.Patient) {
        auto found = FindCode(*files.Patient, "CODE", "CODE", alert.code);
        if (!found) return found.status();
        if (*found)
            alert.name = QString::fromStdString(files.Patient->asString("LASTNAME") + ", " +
                                                files.Patient->asString("FIRSTNAME") + " " +
                                                files.Patient->asString("MIDDLE"));
    }
    return alert;
}

}  // namespace

db::Result<std::vector<uint32_t>> DueAlerts(TFileForm& files, const QString& patient,
                                            const QString& kind, int32_t today) {
    std::vector<uint32_t> due;
    db::Cursor* recalls = files.Recall.get();
    // A missing reminder table or a blank patient code gives an empty list, not an error.
    if (!recalls || patient.trimmed().isEmpty()) return due;
    if (db::Status s = recalls->setIndex("PATIENT"); !s) return s;
    KeyBuilder low;
    low.code(patient.trimmed().toStdString());
    // The range runs from the patient's code alone up to the code followed by today's date, so
    // reminders dated later fall outside it.
    KeyBuilder high = low;
    high.date(today);
    if (db::Status s = SetKeyRange(*recalls, low, high); !s) return s;
    db::Status walked;
    for (walked = recalls->first(); walked && !recalls->eof() && !recalls->isEmpty();
         walked = recalls->next())
        if (AlertShownFor(QString::fromStdString(recalls->asString("RCL_TYPE")), kind))
            due.push_back(recalls->recordNumber());
    // The range is cleared before either status is checked, so even a failed walk leaves the
    // cursor unfiltered; a walk error is reported ahead of a clearing error.
    const db::Status cleared = recalls->clearRange();
    if (!walked) return walked;
    if (!cleared) return cleared;
    return due;
}

db::Status CheckRecall(TFileForm& files, const QString& patient, const QString& kind,
                       const std::function<bool(const PatientAlert&)>& show) {
    const QDate today = Clock::instance().now().date();
    auto due =
        DueAlerts(files, patient, kind, db::julianDay(today.year(), today.month(), today.day()));
    if (!due) return due.status();
    for (uint32_t record : *due) {
        auto alert = readAlert(files, record);
        if (!alert) return alert.status();
        // An alert that is not removed stays on file.
        if (!show(*alert)) continue;
        // Places the cursor on the record again, so the delete hits this alert wherever the
        // callback left the shared cursor.
        if (db::Status s = files.Recall->goTo(record); !s) return s;
        if (db::Status s = files.Recall->deleteRecord(); !s) return s;
    }
    return {};
}

}  // namespace tolvenix
