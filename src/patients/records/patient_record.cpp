// New patients, the checks and completions on post, and the Default Patient Settings mode.
#include "patients/records/patient_record.h"

#include <QFile>
#include <array>

#include "core/data/data_dictionary.h"
#include "core/data/field_copy.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "core/text/money.h"
#include "patients/keys/code_lookup.h"
#include "patients/keys/key_builder.h"
#include "patients/records/person_code.h"
#include "patients/records/photo_fit.h"

namespace tolvenix {

namespace {

constexpr std::array<const char*, 3> kBlocks = {"INS1_", "INS2_", "INS3_"};

// `n` must be 0 to 2. For example, block(1, "GUAR") gives "INS2_GUAR".
std::string block(int n, const char* field) {
    return std::string(kBlocks[size_t(n)]) + field;
}

db::Status setText(db::Cursor& row, std::string_view field, const QString& value) {
    return row.setString(field, value.toStdString());
}

// Running totals a new patient never inherits from the template.
db::Status zeroTotals(db::Cursor& row) {
    // Money totals become 0, their dates blank and the balance flag off.
    for (const char* field :
         {"CHARGES", "PAYMENTS", "BALANCE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL", "LAST_PMT"})
        if (db::Status s = row.setNumber(field, 0); !s) return s;
    for (const char* field : {"LAST_PDATE", "FIRST_DATE", "LAST_DATE"})
        if (db::Status s = row.setBlank(field); !s) return s;
    return row.setBool("BAL_FLAG", false);
}

db::Status builtInDefaults(db::Cursor& row) {
    // Every logical field is cleared first, so the BILL and BILL_PAT boxes set true below must
    // come after this loop.
    for (int f = 0; f < row.fieldCount(); ++f)
        if (row.fieldDef(f).type == db::FieldType::Logical)
            if (db::Status s = row.setBool(f, false); !s) return s;
    // CLIENT is left as it is; `complete` later sets it to the patient's own code for an "S" row.
    if (db::Status s = row.setString("CLIENTTYPE", "S"); !s) return s;
    for (int n = 0; n < 3; ++n) {
        if (db::Status s = row.setString(block(n, "TYPE"), "6"); !s) return s;
        if (db::Status s = row.setBool(block(n, "BILL"), true); !s) return s;
        if (db::Status s = row.setString(block(n, "GTYPE"), "S"); !s) return s;
    }
    if (db::Status s = row.setBool("BILL_PAT", true); !s) return s;
    if (db::Status s = row.setString("FEE_CODE", "0"); !s) return s;
    return zeroTotals(row);
}

// Whether a visible row of a shared cursor has the code; a closed cursor finds nothing.
db::Result<bool> onShared(db::Cursor* cursor, const char* tag, const char* field,
                          const QString& code) {
    // A closed cursor yields false, so `checkReference` refuses any non-blank code whose table is
    // not open.
    if (!cursor) return false;
    return FindCode(*cursor, tag, field, code);
}

// The first refusal among the checks, and the values the completions then write.
struct Checked {
    RuleOutcome refusal;
    QString code;
    QString feeCode;
};

RuleOutcome refusalOf(const db::Status& s) {
    return RuleOutcome::failed(s);
}

// A blank code is numbered from the last name. NewPersonCode returns an empty code when
// auto-numbering is off or every candidate is taken, and that empty code then ends in "Missing
// patient code." A code is refused when it is on the patient file or on the contact file, so one
// code never names both a patient and a guarantor.
RuleOutcome checkCode(TFileForm& files, db::Cursor& row, bool defaultSettings, QString* code) {
    *code = Text(row, "CODE");
    if (code->isEmpty()) {
        auto made = NewPersonCode(files, Text(row, "LASTNAME"), PersonFile::Patients);
        if (!made) return refusalOf(made.status());
        *code = *made;
    }
    if (code->isEmpty()) return RuleOutcome::refuse(kMissingPatientCodeMessage, "CODE");
    // The template's code belongs to the template alone, also while no template exists yet.
    if (*code == kDefaultPatientCode && !defaultSettings)
        return RuleOutcome::refuse(kPatientCodeOnFileMessage, "CODE");
    auto patient = CodeLookup(files, TableNo::Patient, "CODE").onFile(*code);
    if (!patient) return refusalOf(patient.status());
    if (*patient) return RuleOutcome::refuse(kPatientCodeOnFileMessage, "CODE");
    auto contact = CodeLookup(files, TableNo::Contact, "CODE").onFile(*code);
    if (!contact) return refusalOf(contact.status());
    if (*contact) return RuleOutcome::refuse(kPatientCodeInGuarantorsMessage, "CODE");
    return {};
}

// A code field that, when not blank, must name a row of a shared cursor.
RuleOutcome checkReference(db::Cursor* cursor, const char* tag, const char* field,
                           const QString& code, const QString& message, const QString& focus) {
    if (code.isEmpty()) return {};
    auto found = onShared(cursor, tag, field, code);
    if (!found) return refusalOf(found.status());
    return *found ? RuleOutcome{} : RuleOutcome::refuse(message, focus);
}

// Whether another patient names `code` as its responsible patient.
db::Result<bool> hasDependants(TFileForm& files, const QString& code, uint32_t ownRecord) {
    db::Cursor* patients = files.Patient.get();
    if (!patients || code.isEmpty()) return false;
    KeyBuilder key;
    key.field(*patients, "CLIENT", code.toStdString());
    auto found = SeekKey(*patients, "CLIENT", key);
    bool dependant = false;
    db::Status s;
    for (; found && *found && s && !patients->eof(); s = patients->next()) {
        if (QString::fromStdString(patients->asString("CLIENT")) != code) break;
        if (patients->recordNumber() != ownRecord && patients->asString("CLIENTTYPE") == "P") {
            dependant = true;
            break;
        }
    }
    if (!found) return found.status();
    if (!s) return s;  // a walk that broke off has not seen every dependant
    if (db::Status s = patients->setIndex("CODE"); !s) return s;
    return dependant;
}

// For "P", files.Patient is known to be open once `found` is true, because onShared returns false
// on a null cursor. The CLIENTTYPE read then comes from the row the search landed on, which must
// itself be "S".
RuleOutcome checkResponsibleParty(TFileForm& files, db::Cursor& row, const QString& code) {
    const std::string type = row.asString("CLIENTTYPE");
    const QString client = Text(row, "CLIENT");
    if (type == "G") {
        if (client.isEmpty()) return RuleOutcome::refuse(kInvalidGuarantorCodeMessage);
        auto found = onShared(files.Contact.get(), "CODE", "CODE", client);
        if (!found) return refusalOf(found.status());
        if (!*found) return RuleOutcome::refuse(kInvalidGuarantorCodeMessage);
    } else if (type == "P") {
        if (client.isEmpty()) return RuleOutcome::refuse(kInvalidGuarantorCodeMessage);
        auto found = onShared(files.Patient.get(), "CODE", "CODE", client);
        if (!found) return refusalOf(found.status());
        if (!*found) return RuleOutcome::refuse(kInvalidGuarantorCodeMessage);
        if (files.Patient->asString("CLIENTTYPE") != "S")
            return RuleOutcome::refuse(kGuarantorHasGuarantorMessage);
    } else {
        // Any other type, such as "S" or blank, skips the dependant test, so a self-responsible
        // patient may answer for others.
        return {};
    }
    // A patient given a party may not answer for others itself. For example, if B names A with
    // "P", then giving A the party C is refused.
    auto dependants = hasDependants(files, code, row.recordNumber());
    if (!dependants) return refusalOf(dependants.status());
    return *dependants ? RuleOutcome::refuse(kGuarantorOfOthersMessage) : RuleOutcome{};
}

// Runs the checks in order and stops at the first refusal. The code is checked only on insert, and
// `c.code` then holds the numbered code that `complete` writes.
Checked check(TFileForm& files, db::Cursor& row, bool newRow, bool defaultSettings) {
    Checked c;
    c.code = Text(row, "CODE");
    // In Default Patient Settings the template may have no last name.
    if (!defaultSettings && Text(row, "LASTNAME").isEmpty()) {
        c.refusal = RuleOutcome::refuse(kMissingLastNameMessage, "LASTNAME");
        return c;
    }
    if (newRow)
        if (c.refusal = checkCode(files, row, defaultSettings, &c.code); !c.refusal) return c;
    if (c.refusal = checkReference(files.Employee.get(), "EMPLOYEE", "EMPLOYEE",
                                   Text(row, "PROVIDER"), kInvalidProviderMessage, "PROVIDER");
        !c.refusal)
        return c;
    // REF_TYPE "P" looks the referral up among patients; any other type looks it up among
    // contacts.
    const bool patientReferral = row.asString("REF_TYPE") == "P";
    if (c.refusal =
            checkReference(patientReferral ? files.Patient.get() : files.Contact.get(), "CODE",
                           "CODE", Text(row, "REF_CODE"), kInvalidReferralMessage, "REF_CODE");
        !c.refusal)
        return c;
    c.feeCode = Text(row, "FEE_CODE");
    if (c.refusal = checkReference(files.FeeSchedule.get(), "CODE", "FEE_CODE", c.feeCode,
                                   kInvalidFeeScheduleMessage, "FEE_CODE");
        !c.refusal)
        return c;
    // A blank fee schedule passes the check above and is then stored as "0".
    if (c.feeCode.isEmpty()) c.feeCode = QStringLiteral("0");
    for (int n = 0; n < 3; ++n) {
        const std::string field = block(n, "CODE");
        if (c.refusal = checkReference(files.Contact.get(), "CODE", "CODE", Text(row, field),
                                       kInvalidInsuranceMessage, QString::fromStdString(field));
            !c.refusal)
            return c;
    }
    c.refusal = checkResponsibleParty(files, row, c.code);
    return c;
}

// Runs only after every check has passed, so a refusal leaves the row untouched.
db::Status complete(TFileForm& files, db::Cursor& row, bool newRow, const Checked& c) {
    if (newRow)
        if (db::Status s = setText(row, "CODE", c.code); !s) return s;
    if (db::Status s = setText(row, "FEE_CODE", c.feeCode); !s) return s;
    const std::string type = row.asString("CLIENTTYPE");
    // Any type other than "G" or "P" becomes self-responsible. For example, a blank CLIENTTYPE
    // becomes "S" with CLIENT set to the own code.
    if (type != "G" && type != "P") {
        if (db::Status s = setText(row, "CLIENT", c.code); !s) return s;
        if (db::Status s = row.setString("CLIENTTYPE", "S"); !s) return s;
    }
    for (int n = 0; n < 3; ++n) {
        // A new patient is its own insured party, unless it came with the family's policy
        // holder (a new member): that stays, so no block names it under another's ID.
        const std::string insured = row.asString(block(n, "GTYPE"));
        if (newRow && insured != "P" && insured != "G") {
            if (db::Status s = setText(row, block(n, "GUAR"), c.code); !s) return s;
            if (db::Status s = row.setString(block(n, "GTYPE"), "S"); !s) return s;
        }
        // MED is on only when TYPE reads as a nonzero whole number. "6" turns it on, while "0", a
        // blank and "A" turn it off.
        bool whole = false;
        const int insuranceType = Text(row, block(n, "TYPE")).toInt(&whole);
        if (db::Status s = row.setBool(block(n, "MED"), whole && insuranceType != 0); !s) return s;
        // A block without a company code is never billed.
        if (row.isBlank(block(n, "CODE")) || Text(row, block(n, "CODE")).isEmpty())
            if (db::Status s = row.setBool(block(n, "BILL"), false); !s) return s;
    }
    // CONT_BAL is the contract amount less what has been billed. For example, 500 and 120 give
    // 380.
    double contract[2] = {};  // CONT_AMT, CONT_BILL
    if (db::Status s = ReadNumbers(row, {"CONT_AMT", "CONT_BILL"}, contract); !s) return s;
    if (db::Status s = SetMoney(row, "CONT_BAL", contract[0] - contract[1]); !s) return s;
    for (const char* field : {"TYPE1", "TYPE2"})
        if (db::Status s = setText(row, field, Text(row, field)); !s) return s;
    // Blank parts leave only trimmed edges. "Smith", "John" and a blank middle give "Smith, John";
    // a last name alone gives "Smith,".
    const QString fullName = (QString::fromStdString(row.asString("LASTNAME")) + ", " +
                              QString::fromStdString(row.asString("FIRSTNAME")) + " " +
                              QString::fromStdString(row.asString("MIDDLE")))
                                 .trimmed();
    if (db::Status s = setText(row, "FULLNAME", fullName); !s) return s;
    if (db::Status s = FitPhotoOnPost(row); !s) return s;
    // Balances, balance flag and the zip list: the data module's own rule for patients.
    return PatientBeforePost(files, row);
}

}  // namespace

// The template is searched on a separate read-only cursor, so `row` keeps its insert. Fields are
// copied by name, and a field the template lacks keeps its value.
db::Status FillNewPatient(TFileForm& files, db::Cursor& row) {
    auto opened =
        db::Cursor::open(QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(),
                         db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    db::Cursor& patients = **opened;
    auto found = FindCode(patients, "CODE", "CODE", kDefaultPatientCode);
    if (!found) return found.status();
    if (!*found) return builtInDefaults(row);
    for (int f = 0; f < row.fieldCount(); ++f) {
        const int source = patients.fieldIndex(row.fieldDef(f).name);
        if (source < 0) continue;
        if (db::Status s = CopyFieldValue(row, f, patients, source); !s) return s;
    }
    if (db::Status s = row.setBlank("CODE"); !s) return s;
    return zeroTotals(row);
}

// Only a row in insert counts as new; an edited row keeps its code.
RuleOutcome PatientPostRules(TFileForm& files, db::Cursor& row, bool defaultSettings) {
    const bool newRow = row.state() == db::CursorState::Insert;
    const Checked c = check(files, row, newRow, defaultSettings);
    if (!c.refusal) return c.refusal;
    return RuleOutcome::failed(complete(files, row, newRow, c));
}

RuleOutcome PostPatient(TFileForm& files, db::Cursor& row, bool defaultSettings) {
    // A row in browse has nothing pending, so nothing is checked or posted.
    if (row.state() == db::CursorState::Browse) return {};
    if (RuleOutcome o = PatientPostRules(files, row, defaultSettings); !o) return o;
    return RuleOutcome::failed(row.post());
}

// If the template is found, the cursor stays on it. Otherwise a row is appended and filled:
// FillNewPatient finds no template here, so the built-in defaults are used, and the code is set to
// "0". A failure cancels the append. The post runs in defaultSettings mode, which lets code "0"
// and a blank last name through.
RuleOutcome OpenDefaultPatientRecord(TFileForm& files, db::Cursor& patients) {
    if (db::Status cleared = patients.clearFilter(); !cleared) return RuleOutcome::failed(cleared);
    auto found = FindCode(patients, "CODE", "CODE", kDefaultPatientCode);
    if (!found) return RuleOutcome::failed(found.status());
    if (*found) return {};
    if (db::Status s = patients.append(); !s) return RuleOutcome::failed(s);
    db::Status filled = FillNewPatient(files, patients);
    if (filled) filled = setText(patients, "CODE", kDefaultPatientCode);
    if (!filled) {
        patients.cancel();
        return RuleOutcome::failed(filled);
    }
    return PostPatient(files, patients, true);
}

}  // namespace tolvenix
