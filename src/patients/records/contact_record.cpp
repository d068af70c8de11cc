// New contacts, the checks and completions on post, and the delete of the contact windows.
#include "patients/records/contact_record.h"

#include "core/data/data_dictionary.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "patients/keys/code_lookup.h"
#include "patients/records/contact_delete.h"
#include "patients/records/person_code.h"
#include "patients/records/photo_fit.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

// These fields are references to the inline message constants, which outlive every use.
struct CodeMessages {
    const QString& missing;
    const QString& onFile;
    const QString& inPatients;
};

// Insurance companies get their own three messages; every other kind uses the contact ones.
CodeMessages messagesOf(ContactKind kind) {
    if (kind == ContactKind::InsuranceCompany)
        return {kMissingInsuranceCodeMessage, kInsuranceCodeOnFileMessage,
                kInsuranceCodeInPatientsMessage};
    return {kMissingContactCodeMessage, kContactCodeOnFileMessage, kContactCodeInPatientsMessage};
}

// The code a new row is posted with, or the refusal.
RuleOutcome checkCode(TFileForm& files, db::Cursor& row, ContactKind kind, QString* code) {
    const CodeMessages messages = messagesOf(kind);
    *code = Text(row, "CODE");
    // A blank code is generated by NewPersonCode from the last name, or from COMPANY when the last
    // name is blank.
    if (code->isEmpty()) {
        const QString lastName = Text(row, "LASTNAME");
        auto made = NewPersonCode(files, lastName.isEmpty() ? Text(row, "COMPANY") : lastName,
                                  PersonFile::Contacts);
        if (!made) return RuleOutcome::failed(made.status());
        *code = *made;
    }
    // Generation can still give an empty code, which is refused with CODE as the field.
    if (code->isEmpty()) return RuleOutcome::refuse(messages.missing, "CODE");
    // The code must be new to both contacts and patients, so one code never names two people
    // across the two files.
    auto contact = CodeLookup(files, TableNo::Contact, "CODE").onFile(*code);
    if (!contact) return RuleOutcome::failed(contact.status());
    if (*contact) return RuleOutcome::refuse(messages.onFile, "CODE");
    auto patient = CodeLookup(files, TableNo::Patient, "CODE").onFile(*code);
    if (!patient) return RuleOutcome::failed(patient.status());
    if (*patient) return RuleOutcome::refuse(messages.inPatients, "CODE");
    return {};
}

db::Status complete(TFileForm& files, db::Cursor& row, ContactKind kind) {
    const QString lastName = Text(row, "LASTNAME");
    const QString company = Text(row, "COMPANY");
    // Without a last name the contact is not an individual, and without a company it is. When both
    // are blank the second rule wins, giving true.
    bool individual = row.asBool("INDIVIDUAL");
    if (lastName.isEmpty()) individual = false;
    if (company.isEmpty()) individual = true;
    if (db::Status s = row.setBool("INDIVIDUAL", individual); !s) return s;
    // For example, LASTNAME "Ray", FIRSTNAME "Al" and a blank MIDDLE give "Ray, Al" once trimmed;
    // a non-individual's full name is its COMPANY.
    const QString fullName =
        individual ? (lastName + ", " + QString::fromStdString(row.asString("FIRSTNAME")) + " " +
                      QString::fromStdString(row.asString("MIDDLE")))
                         .trimmed()
                   : company;
    if (db::Status s = row.setString("FULLNAME", fullName.toStdString()); !s) return s;
    // A row already at 2 keeps it; any other value becomes 1.
    if (row.asNumber("PILOT_STAT") != 2)
        if (db::Status s = row.setNumber("PILOT_STAT", 1); !s) return s;
    if (kind == ContactKind::Address) {
        // A blank TITLE is filled from the first, middle and last names joined by single blanks,
        // even when a part is empty.
        if (Text(row, "TITLE").isEmpty()) {
            const std::string title = row.asString("FIRSTNAME") + " " + row.asString("MIDDLE") +
                                      " " + row.asString("LASTNAME");
            if (db::Status s = row.setString("TITLE", title); !s) return s;
        }
        if (db::Status s = FitPhotoOnPost(row); !s) return s;
    }
    // Full-time flag, family balance and the zip list: the data module's rule for contacts.
    return ContactBeforePost(files, row);
}

}  // namespace

db::Status FillNewContact(db::Cursor& row, ContactKind kind) {
    // New rows start as individuals. Guarantors also get TYPE "G" and are not full time, and
    // insurance companies get TYPE "I".
    if (db::Status s = row.setBool("INDIVIDUAL", true); !s) return s;
    if (kind == ContactKind::Guarantor) {
        if (db::Status s = row.setString("TYPE", "G"); !s) return s;
        return row.setBool("FULL_TIME", false);
    }
    if (kind == ContactKind::InsuranceCompany) return row.setString("TYPE", "I");
    return {};
}

RuleOutcome ContactPostRules(TFileForm& files, db::Cursor& row, ContactKind kind) {
    // The code is checked and set only on insert, so an edit keeps the row's existing code.
    if (row.state() == db::CursorState::Insert) {
        QString code;
        if (RuleOutcome o = checkCode(files, row, kind, &code); !o) return o;
        if (db::Status s = row.setString("CODE", code.toStdString()); !s)
            return RuleOutcome::failed(s);
    }
    return RuleOutcome::failed(complete(files, row, kind));
}

RuleOutcome PostContact(TFileForm& files, db::Cursor& row, ContactKind kind) {
    // A cursor in browse has nothing to post, so the outcome passes.
    if (row.state() == db::CursorState::Browse) return {};
    if (RuleOutcome o = ContactPostRules(files, row, kind); !o) return o;
    return RuleOutcome::failed(row.post());
}

RuleOutcome DeleteContactRecord(TFileForm& files, db::Cursor& contacts) {
    if (RuleOutcome o = DeleteContact(files, contacts); !o) return o;
    // When the checks pass but there is no current row, nothing is removed and the outcome passes.
    if (contacts.isEmpty() || contacts.eof()) return {};
    return RemoveFreeRecord(contacts);
}

}  // namespace tolvenix
