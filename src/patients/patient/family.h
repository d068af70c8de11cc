#pragma once

#include <QList>
#include <QString>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// One row of the family page.
struct FamilyRow {
    QString code;
    QString name;        // LASTNAME, FIRSTNAME MIDDLE
    QString recordType;  // "Guarantor" or "Patient"
    QString birthDate;
    QString age;
    QString sex;  // "Male", "Female" or empty
    QString balance;
    uint32_t record = 0;
};

// The family of the patient `patient` is on: its guarantor contact first (when the party is a
// guarantor on file, balance 0), then every patient that shares its responsible party, this
// patient included. Rows marked deleted for the hand-held (PILOT_STAT 2) are left out.
QList<FamilyRow> FamilyRows(TFileForm& files, db::Cursor& patient);

// "Update A&ddress": every other member of the family (the guarantor contact too, when the
// party is a guarantor) takes the patient's address and home phone, each posted through the
// data module's rules. The number of rows that could not be changed (held on another
// workstation or refused on post); those keep what they had.
int UpdateFamilyAddress(TFileForm& files, db::Cursor& patient);

// "&New Member": a new patient row (in insert on `row`) takes the family patient's party
// ("P" and its own code when it answers for itself), last name, address, home phone and its
// insurance blocks that name a company, with the relationship "Other" and the policy holder as
// the insured party (CopyFamilyInsurance); its empty blocks leave the new row's own.
db::Status FillNewFamilyMember(db::Cursor& row, db::Cursor& familyPatient);

}  // namespace tolvenix
