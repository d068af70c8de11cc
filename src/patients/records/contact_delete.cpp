/*
 * Decides whether a contact may be deleted by searching the files that can refer to its code, in a
 * fixed order. It stops at the first reference, returning that reference's message as a refusal,
 * or returns any read failure. The table-driven index searches (kSearches and kPartySearches
 * through FirstReference) run around three other kinds of scan. Patients' insured-guarantor fields
 * and other contacts' EMPLOYER are scanned with anyRow's own read-only cursor. Bills and estimates
 * are scanned by billOfGuarantor on their shared cursors, keeping those cursors' order. When every
 * check passes, the contacts cursor is returned to the contact's record.
 */
#include "patients/records/contact_delete.h"

#include <QFile>
#include <functional>

#include "core/data/data_dictionary.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

// In the order the checks run; the first hit refuses.
const CodeReference kSearches[] = {
    {TableNo::Patient, "CLIENT", kContactIsPatientGuarantorMessage},
    {TableNo::Patient, "INSURANCE1", kContactIsPatientInsuranceMessage},
    {TableNo::Patient, "INSURANCE2", kContactIsPatientInsuranceMessage},
    {TableNo::Patient, "INSURANCE3", kContactIsPatientInsuranceMessage},
    {TableNo::Patient, "FACILITY", kContactIsPatientFacilityMessage},
    {TableNo::Invoice, "INSURANCE1", kContactIsPatientInsuranceMessage},
    {TableNo::Invoice, "INSURANCE2", kContactIsPatientInsuranceMessage},
    {TableNo::Invoice, "INSURANCE3", kContactIsPatientInsuranceMessage},
    {TableNo::Invoice, "FACILITY", kContactIsPatientFacilityMessage},
    {TableNo::Estimate, "INSURANCE1", kContactIsPatientInsuranceMessage},
    {TableNo::Estimate, "INSURANCE2", kContactIsPatientInsuranceMessage},
    {TableNo::Estimate, "INSURANCE3", kContactIsPatientInsuranceMessage},
    {TableNo::Estimate, "FACILITY", kContactIsPatientFacilityMessage},
    {TableNo::Patient, "EMPLOYER", kContactIsPatientEmployerMessage},
    {TableNo::Patient, "ATTORNEY", kContactIsPatientAttorneyMessage},
    {TableNo::Patient, "SCHOOL", kContactIsPatientSchoolMessage},
    {TableNo::Contact, "SCHOOL", kContactIsGuarantorSchoolMessage},
    {TableNo::Patient, "REFERRAL", kContactIsPatientReferralMessage, " "},
    {TableNo::Patient, "REFERRAL", kContactIsPatientReferralMessage, "D"},
    {TableNo::Patient, "REFERRAL", kContactIsPatientReferralMessage, "O"},
};

// Responsible-party searches of the rows that carry the party's kind in their key.
const CodeReference kPartySearches[] = {
    {TableNo::Tran, "CLIENT", kContactIsTransactionGuarantorMessage, "G"},
    {TableNo::Recall, "CLIENT", kContactIsReminderGuarantorMessage, "G"},
    {TableNo::Task, "CLIENT", kContactIsTaskGuarantorMessage, "G"},
};

// Bills and estimates: the key holds the party's code but not its kind.
db::Result<bool> billOfGuarantor(TFileForm& files, int table, const std::string& code) {
    TableOpenedForUse opened(files, table);
    if (!opened.status()) return opened.status();
    db::Cursor* bills = opened.cursor();
    // A table that yields no cursor counts as having no guarantor bill.
    if (!bills) return false;
    KeptOrder kept(bills);
    // Patients and guarantors can share a code in the CLIENT key, so each row in range is checked
    // for CLIENTTYPE "G".
    if (db::Status s = bills->setIndex("CLIENT"); !s) return s;
    KeyBuilder prefix;
    prefix.code(code);
    if (db::Status s = SetKeyRange(*bills, prefix); !s) return s;
    bool hit = false;
    db::Status walked;
    for (walked = bills->first(); walked && !bills->eof() && !bills->isEmpty();
         walked = bills->next()) {
        if (bills->asString("CLIENTTYPE") == "G") {
            hit = true;
            break;
        }
    }
    if (!walked) return walked;
    // The break on a hit also reaches here, so the range is cleared and the order restored
    // whenever the walk did not fail.
    if (db::Status cleared = bills->clearRange(); !cleared) return cleared;
    if (db::Status back = kept.restore(); !back) return back;
    return hit;
}

// Walks every row of a file the way its shared cursor shows it, through a cursor of its own.
db::Result<bool> anyRow(TFileForm& files, int table, const char* filter,
                        const std::function<bool(db::Cursor&)>& refers) {
    // The cursor is separate and read-only, so the shared cursor's position and range are
    // untouched.
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    db::Cursor& rows = **opened;
    // An empty filter string means every row is walked.
    if (*filter)
        if (db::Status s = rows.setFilter(filter); !s) return s;
    db::Status walked;
    for (walked = rows.first(); walked && !rows.eof() && !rows.isEmpty(); walked = rows.next()) {
        if (refers(rows)) return true;
    }
    if (!walked) return walked;
    return false;
}

}  // namespace

RuleOutcome DeleteContact(TFileForm& files, db::Cursor& contacts) {
    if (contacts.isEmpty() || contacts.eof()) return {};
    const std::string code =
        QString::fromStdString(contacts.asString("CODE")).trimmed().toStdString();
    const uint32_t own = contacts.recordNumber();
    if (RuleOutcome o = FirstReference(files, kSearches, code); !o) return o;
    // Patient rows whose CODE is '0' are skipped. A hit is any of the three blocks whose
    // INSn_GTYPE is "G" and whose INSn_GUAR equals the code.
    auto insured = anyRow(files, TableNo::Patient, "CODE <> '0'", [&](db::Cursor& p) {
        for (const char* n : {"1", "2", "3"})
            if (p.asString(std::string("INS") + n + "_GTYPE") == "G" &&
                p.asString(std::string("INS") + n + "_GUAR") == code)
                return true;
        return false;
    });
    if (!insured) return RuleOutcome::failed(insured.status());
    if (*insured) return RuleOutcome::refuse(kContactIsInsuredGuarantorMessage);
    // Bills are checked before estimates, each refusing with its own message.
    for (auto [table, message] :
         {std::pair{TableNo::Invoice, &kContactIsBillingGuarantorMessage},
          std::pair{TableNo::Estimate, &kContactIsEstimateGuarantorMessage}}) {
        auto hit = billOfGuarantor(files, table, code);
        if (!hit) return RuleOutcome::failed(hit.status());
        if (*hit) return RuleOutcome::refuse(*message);
    }
    if (RuleOutcome o = FirstReference(files, kPartySearches, code); !o) return o;
    // Rows with PILOT_STAT 2 are skipped. The contact's own row is excluded by record number, so
    // naming itself as employer does not block its delete.
    auto employer = anyRow(files, TableNo::Contact, "PILOT_STAT <> 2", [&](db::Cursor& c) {
        return c.recordNumber() != own && c.asString("EMPLOYER") == code;
    });
    if (!employer) return RuleOutcome::failed(employer.status());
    if (*employer) return RuleOutcome::refuse(kContactIsContactEmployerMessage);
    // Every InsuranceID row is scanned, with no filter.
    auto provider = anyRow(files, TableNo::InsuranceID, "",
                           [&](db::Cursor& id) { return id.asString("INS_CODE") == code; });
    if (!provider) return RuleOutcome::failed(provider.status());
    if (*provider) return RuleOutcome::refuse(kContactIsProviderInsuranceMessage);
    // The searches may have moved the caller's cursor when it is the shared one.
    return RuleOutcome::failed(contacts.goTo(own));
}

}  // namespace tolvenix
