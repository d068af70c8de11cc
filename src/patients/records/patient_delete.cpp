/*
 * Deletes the patient row a cursor is on, but only after every reference to its code has been
 * ruled out. `checkReferences` looks in order at the other tables' PATIENT tags, then at what
 * other patients say of it, then at the referral key. `otherPatients` works on a separate
 * read-only cursor, so those rows are read without moving the shared one. Only when nothing
 * refuses are the patient's images removed, and then the caller's cursor is sent back to the saved
 * record number and deleted. A patient with a blank code skips every check and the image removal,
 * but its row is still deleted.
 */
#include "patients/records/patient_delete.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

// Rows of other tables that name the patient, through a tag whose key begins with PATIENT.
const CodeReference kPatientReferences[] = {
    {TableNo::Tran, "PATIENT", kPatientHasTransactionsMessage},
    {TableNo::Invoice, "PATIENT", kPatientHasBillsMessage},
    {TableNo::EstimateDetail, "PATIENT", kPatientHasEstimatesMessage},
    {TableNo::Estimate, "PATIENT", kPatientHasEstimatesMessage},
    {TableNo::Appt, "PATIENT", kPatientHasAppointmentsMessage},
    {TableNo::Recall, "PATIENT", kPatientHasRemindersMessage},
    {TableNo::Task, "PATIENT", kPatientHasTasksMessage},
};

// What other patients say of this one: responsible party or insured party.
struct OtherPatients {
    bool guarantor = false;
    bool insured = false;
};

// The guarantor test counts any other row whose CLIENT is the code and whose CLIENTTYPE is not
// "G", so a "P" or "S" row both count. The patient's own row is skipped by record number, not by
// code.
db::Result<OtherPatients> otherPatients(TFileForm& files, const std::string& code,
                                        uint32_t ownRecord) {
    auto opened =
        db::Cursor::open(QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(),
                         db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    db::Cursor& patients = **opened;
    // The template's values are copied into new patients, not references of its own.
    if (db::Status s = patients.setFilter("CODE <> '0'"); !s) return s;
    OtherPatients found;
    // The condition lets a failed first or next step into the body, where it is returned. Without
    // that, a failure would simply end the scan as if nothing were found.
    for (db::Status s = patients.first(); !s || !patients.eof(); s = patients.next()) {
        if (!s) return s;
        if (patients.recordNumber() == ownRecord) continue;
        if (patients.asString("CLIENT") == code && patients.asString("CLIENTTYPE") != "G")
            found.guarantor = true;
        // Each of the three insurance blocks counts when its insured kind is "P" and its GUAR
        // names the code.
        for (const char* n : {"1", "2", "3"})
            if (patients.asString(std::string("INS") + n + "_GTYPE") == "P" &&
                patients.asString(std::string("INS") + n + "_GUAR") == code)
                found.insured = true;
    }
    return found;
}

// The first hit decides the message: other tables first, then responsible party, insured party,
// referral.
RuleOutcome checkReferences(TFileForm& files, const std::string& code, uint32_t ownRecord) {
    if (RuleOutcome o = FirstReference(files, kPatientReferences, code); !o) return o;
    auto others = otherPatients(files, code, ownRecord);
    if (!others) return RuleOutcome::failed(others.status());
    if (others->guarantor) return RuleOutcome::refuse(kPatientIsGuarantorMessage);
    if (others->insured) return RuleOutcome::refuse(kPatientIsInsuredMessage);
    // Without an open shared patient cursor, the referral test is skipped. The key is the referral
    // type "P" followed by the code.
    if (files.Patient) {
        KeyBuilder referral;
        referral.code("P", 1).code(code);
        auto found = AnyRowWithKey(*files.Patient, "REFERRAL", referral);
        if (!found) return RuleOutcome::failed(found.status());
        if (*found) return RuleOutcome::refuse(kPatientIsReferralMessage);
    }
    return {};
}

}  // namespace

RuleOutcome DeletePatient(TFileForm& files, db::Cursor& patients) {
    // An empty cursor or one past the end returns the default outcome and deletes nothing.
    if (patients.isEmpty() || patients.eof()) return {};
    const std::string code =
        QString::fromStdString(patients.asString("CODE")).trimmed().toStdString();
    const uint32_t own = patients.recordNumber();
    // A blank code deletes only the row.
    if (!code.empty()) {
        if (RuleOutcome o = checkReferences(files, code, own); !o) return o;
        KeyBuilder images;
        images.code(code);
        if (db::Status s = DeleteRowsWithKey(files, TableNo::Images, "KEY", images); !s)
            return RuleOutcome::failed(s);
    }
    // The searches may have moved the caller's cursor when it is the shared one.
    if (db::Status s = patients.goTo(own); !s) return RuleOutcome::failed(s);
    // The status of the delete itself becomes the outcome.
    return RuleOutcome::failed(patients.deleteRecord());
}

}  // namespace tolvenix
