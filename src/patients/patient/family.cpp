/*
 * Lists and updates the members of a patient's family: the guarantor contact when the patient's
 * CLIENTTYPE is G, and every patient whose CLIENT key matches. forEachMember gathers member record
 * numbers under a range on the shared patient cursor's CLIENT tag, clears the range, visits each
 * member by record number and ends on the CODE tag. The contact look-ups keep the contact cursor's
 * order with KeptOrder. Failures go to FirstFailure or ReportFailure so that they are reported,
 * not dropped.
 */
#include "patients/patient/family.h"

#include "core/data/engine_failure.h"
#include "core/data/row_text.h"
#include "core/shell/clock.h"
#include "core/text/currency_text.h"
#include "core/text/field_text.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/patient/patient_texts.h"
#include "patients/records/party_completion.h"

namespace tolvenix {

namespace {

// The fields UpdateFamilyAddress takes as the family address.
constexpr const char* kAddressFields[] = {"ADDRESS1", "ADDRESS2", "CITY",
                                          "STATE",    "ZIP",      "PHONE_HOME"};

bool hiddenForHandHeld(db::Cursor& row) {
    // A table without PILOT_STAT hides no rows.
    const int field = row.fieldIndex("PILOT_STAT");
    return field >= 0 && int(row.asNumber(field)) == 2;
}

FamilyRow rowOf(db::Cursor& person, const QString& recordType, const QDate& today) {
    FamilyRow row;
    row.code = RowText(person, "CODE").trimmed();
    row.name = RowText(person, "LASTNAME") + ", " + RowText(person, "FIRSTNAME") + " " +
               RowText(person, "MIDDLE");
    row.recordType = recordType;
    // An empty birth date (0) leaves both the birth date and the age blank.
    if (const int32_t birth = person.asDate("BIRTHDATE"); birth != 0) {
        row.birthDate = dateText(birth);
        row.age = FamilyAgeText(QDate::fromJulianDay(birth), today);
    }
    const QString sex = RowText(person, "SEX").trimmed();
    // Any code other than M or F, blank included, shows as empty.
    row.sex = sex == QLatin1String("M")   ? QStringLiteral("Male")
              : sex == QLatin1String("F") ? QStringLiteral("Female")
                                          : QString();
    row.record = person.recordNumber();
    return row;
}

// The family's rows on the shared patient cursor, put back on CODE afterwards.
template <class Each>
db::Status forEachMember(TFileForm& files, const QString& client, Each each) {
    db::Cursor* patients = files.Patient.get();
    // With no patient table there is nothing to walk, and a success status is returned.
    if (!patients) return {};
    if (db::Status s = patients->setIndex("CLIENT"); !s) return s;
    KeyBuilder key;
    // The family code at full width is the prefix, so family "1" takes its own rows but not those
    // of "10".
    key.code(client.toStdString());
    // SetKeyRange already moves to the first row, so the loop reads without calling first().
    db::Status s = SetKeyRange(*patients, key);
    std::vector<uint32_t> members;
    while (s && !patients->eof() && !patients->isEmpty()) {
        members.push_back(patients->recordNumber());
        s = patients->next();
    }
    // The range is cleared before any member is visited, so each callback works on a cursor with
    // no range.
    if (db::Status cleared = patients->clearRange(); !cleared) return cleared;
    for (uint32_t record : members) {
        // A member gone meanwhile is no longer of the family; one that could not be read is
        // reported with the walk.
        if (db::Status at = patients->goTo(record); !at) {
            if (s && at.kind() != db::ErrorKind::NotFound) s = at;
            continue;
        }
        each(*patients);
    }
    // CODE is set again even after a failed walk; a walk error is returned ahead of a failure to
    // restore.
    const db::Status restored = patients->setIndex("CODE");
    return s ? restored : s;
}

}  // namespace

QList<FamilyRow> FamilyRows(TFileForm& files, db::Cursor& patient) {
    QList<FamilyRow> rows;
    // Ages are taken against one date from the clock for the whole list.
    const QDate today = Clock::instance().now().date();
    const QString client = RowText(patient, "CLIENT").trimmed();
    // A family shown short is reported (its rows would read as the whole family), once.
    FirstFailure failures;
    // Only a G family has a guarantor contact row, and that row always shows a balance of 0.
    if (RowText(patient, "CLIENTTYPE").trimmed() == QLatin1String("G") && files.Contact) {
        KeptOrder kept(files.Contact.get());
        if (failures.found(FindCode(*files.Contact, "CODE", "CODE", client)) &&
            !hiddenForHandHeld(*files.Contact)) {
            FamilyRow row = rowOf(*files.Contact, QStringLiteral("Guarantor"), today);
            row.balance = CurrencyText(0);
            rows.append(row);
        }
        failures.failed(kept.restore());
    }
    failures.failed(forEachMember(files, client, [&](db::Cursor& member) {
        // Members kept only for the hand-held are left out, as the guarantor is.
        if (hiddenForHandHeld(member)) return;
        FamilyRow row = rowOf(member, QStringLiteral("Patient"), today);
        // A balance whose bytes are not a number shows blank, never $0.00, and is told.
        const std::optional<double> balance = StoredAmountShown(member, "BALANCE", failures);
        row.balance = balance ? CurrencyText(*balance) : QString();
        rows.append(row);
    }));
    failures.report();
    return rows;
}

namespace {

// Copies the address into a row and posts it; false when it is held elsewhere or refused.
bool takeAddress(db::Cursor& row, db::Cursor& from) {
    if (!row.edit()) return false;
    // Fields are copied one by one from the current row of `from`; the first refusal cancels the
    // whole edit, so a row never gets half an address.
    for (const char* field : kAddressFields)
        if (!row.setString(field, from.asString(field))) {
            row.cancel();
            return false;
        }
    if (!row.post()) {
        row.cancel();
        return false;
    }
    return true;
}

}  // namespace

int UpdateFamilyAddress(TFileForm& files, db::Cursor& patient) {
    int notUpdated = 0;
    const QString client = RowText(patient, "CLIENT").trimmed();
    const QString own = RowText(patient, "CODE").trimmed();
    // Only a guarantor contact shares the family's address; patient codes are not contacts.
    if (RowText(patient, "CLIENTTYPE").trimmed() == QLatin1String("G") && files.Contact) {
        KeptOrder kept(files.Contact.get());
        auto found = FindCode(*files.Contact, "CODE", "CODE", client);
        // A guarantor contact that is not on file is not counted.
        if (ReportFailure(found)) ++notUpdated;
        else if (*found && !takeAddress(*files.Contact, patient)) ++notUpdated;
        // The order is put back here only when the look-up succeeded; otherwise KeptOrder's
        // destructor restores it without a report.
        if (found) ReportFailure(kept.restore());
    }
    // Members a failed walk never reached are reported, not counted as updated.
    ReportFailure(forEachMember(files, client, [&](db::Cursor& member) {
        // The patient whose address is being copied is skipped, matched by trimmed code.
        if (RowText(member, "CODE").trimmed() == own) return;
        if (!takeAddress(member, patient)) ++notUpdated;
    }));
    // Example: a guarantor held elsewhere and one member that refuses the edit give 2.
    return notUpdated;
}

db::Status FillNewFamilyMember(db::Cursor& row, db::Cursor& familyPatient) {
    const QString type = RowText(familyPatient, "CLIENTTYPE").trimmed();
    // A family patient whose type is neither P nor G starts a family of its own: the new row's
    // CLIENT is that patient's CODE and its type is P.
    const bool self = type != QLatin1String("P") && type != QLatin1String("G");
    db::Status s = row.setString("CLIENT", self ? familyPatient.asString("CODE")
                                                : familyPatient.asString("CLIENT"));
    if (s) s = row.setString("CLIENTTYPE", self ? std::string("P") : type.toStdString());
    // Each copy runs only while every earlier step succeeded, so the first failure is the one
    // returned.
    for (const char* field : {"LASTNAME", "ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP",
                              "PHONE_HOME"})
        if (s) s = row.setString(field, familyPatient.asString(field));
    if (s) s = CopyFamilyInsurance(row, familyPatient);
    return s;
}

}  // namespace tolvenix
