#include "patients/records/patient_delete.h"

#include <QFile>
#include <vector>

#include "core/data/data_dictionary.h"
#include "patients/keys/shared_cursor_use.h"

namespace tolvenix {

namespace {

struct Reference {
    int table;
    const char* tag;
    const QString& message;
};

// Rows of other tables that name the patient, through a tag whose key begins with PATIENT.
const Reference kReferences[] = {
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

db::Result<OtherPatients> otherPatients(TFileForm& files, const std::string& code,
                                        uint32_t ownRecord) {
    auto opened = db::Cursor::open(
        QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(),
        db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    db::Cursor& patients = **opened;
    // The template's values are copied into new patients, not references of its own.
    if (db::Status s = patients.setFilter("CODE <> '0'"); !s) return s;
    OtherPatients found;
    for (db::Status s = patients.first(); !patients.eof(); s = patients.next()) {
        if (!s) return s;
        if (patients.recordNumber() == ownRecord) continue;
        if (patients.asString("CLIENT") == code && patients.asString("CLIENTTYPE") != "G")
            found.guarantor = true;
        for (const char* n : {"1", "2", "3"})
            if (patients.asString(std::string("INS") + n + "_GTYPE") == "P" &&
                patients.asString(std::string("INS") + n + "_GUAR") == code)
                found.insured = true;
    }
    return found;
}

RuleOutcome checkReferences(TFileForm& files, const std::string& code, uint32_t ownRecord) {
    for (const Reference& r : kReferences) {
        TableOpenedForUse table(files, r.table);
        if (!table.status()) return RuleOutcome::failed(table.status());
        if (!table.cursor()) continue;
        KeyBuilder key;
        key.code(code);
        auto found = AnyRowWithKey(*table.cursor(), r.tag, key);
        if (!found) return RuleOutcome::failed(found.status());
        if (*found) return RuleOutcome::refuse(r.message);
    }
    auto others = otherPatients(files, code, ownRecord);
    if (!others) return RuleOutcome::failed(others.status());
    if (others->guarantor) return RuleOutcome::refuse(kPatientIsGuarantorMessage);
    if (others->insured) return RuleOutcome::refuse(kPatientIsInsuredMessage);
    if (files.Patient) {
        KeyBuilder referral;
        referral.code("P", 1).code(code);
        auto found = AnyRowWithKey(*files.Patient, "REFERRAL", referral);
        if (!found) return RuleOutcome::failed(found.status());
        if (*found) return RuleOutcome::refuse(kPatientIsReferralMessage);
    }
    return {};
}

db::Status deleteImages(TFileForm& files, const std::string& code) {
    TableOpenedForUse images(files, TableNo::Images);
    if (!images.status()) return images.status();
    db::Cursor* cursor = images.cursor();
    if (!cursor) return {};
    KeptOrder kept(cursor);
    if (db::Status s = cursor->setIndex("KEY"); !s) return s;
    KeyBuilder prefix;
    prefix.code(code);
    if (db::Status s = SetKeyRange(*cursor, prefix); !s) return s;
    std::vector<uint32_t> rows;
    for (db::Status s = cursor->first(); !cursor->eof() && !cursor->isEmpty(); s = cursor->next()) {
        if (!s) return s;
        rows.push_back(cursor->recordNumber());
    }
    cursor->clearRange();
    for (uint32_t recno : rows) {
        if (db::Status s = cursor->goTo(recno); !s) return s;
        if (db::Status s = cursor->deleteRecord(); !s) return s;
    }
    return {};
}

}  // namespace

RuleOutcome DeletePatient(TFileForm& files, db::Cursor& patients) {
    if (patients.isEmpty() || patients.eof()) return {};
    const std::string code = QString::fromStdString(patients.asString("CODE")).trimmed().toStdString();
    const uint32_t own = patients.recordNumber();
    if (!code.empty()) {
        if (RuleOutcome o = checkReferences(files, code, own); !o) return o;
        if (db::Status s = deleteImages(files, code); !s) return RuleOutcome::failed(s);
    }
    // The searches may have moved the caller's cursor when it is the shared one.
    if (db::Status s = patients.goTo(own); !s) return RuleOutcome::failed(s);
    return RuleOutcome::failed(patients.deleteRecord());
}

}  // namespace tolvenix
