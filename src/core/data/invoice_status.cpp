/*
 * Recomputes a bill row's derived status fields and copies a patient's insurance data into a bill.
 * UpdateInvoiceStatus works in a fixed order: it sets BALANCE, clears the claim flags of insurers
 * without a code, derives PENDING and the _MED flags, and finally sets aging. Aging reads the
 * BALANCE and the flags set just before it, so reordering the steps changes the result.
 * CopyInsuranceFields copies the matching "INS" fields by name, then a fixed claim-form list.
 */
#include "core/data/invoice_status.h"

#include <QString>
#include <array>
#include <cmath>
#include <string>

#include "core/data/field_copy.h"
#include "core/data/money_field.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

// The claim-form fields a new bill takes from its patient besides the insurance blocks.
constexpr std::array<const char*, 15> kClaimFormFields = {
    "RADIOGRPHS", "RADIO_NO",  "ACC_OCCUP",  "ACC_AUTO",  "ACC_OTHER",
    "ACC_DESC1",  "ACC_DESC2", "ACC_DESC3",  "PROS_INIT", "PROS_DATE",
    "PROS_REAS",  "ORTHO",     "ORTHO_DATE", "ORTHO_MOS", "LOCATION"};

// The insurance type as a whole number, 0 when it is not one.
int typeNumber(db::Cursor& bill, int n) {
    bool ok = false;
    // A blank or non-numeric type reads as 0, so its _MED flag becomes false.
    int value =
        QString::fromStdString(bill.asString(InsuranceField(n, "_TYPE"))).trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool billedAndUnpaid(const db::Cursor& bill, int n) {
    return bill.asBool(InsuranceField(n, "_BILL")) && !bill.asBool(InsuranceField(n, "_PAID"));
}

db::Status setAging(db::Cursor& bill, const char* type, const std::string& insurer,
                    const std::string& code) {
    if (db::Status s = bill.setString("AGING_TYPE", type); !s) return s;
    if (db::Status s = bill.setString("AGING_INS", insurer); !s) return s;
    if (db::Status s = bill.setString("AGING_CODE", code); !s) return s;
    // AGING_SUB takes the patient for both insurer and patient aging.
    return bill.setString("AGING_SUB", bill.asString("PATIENT"));
}

// The order of checks is the aging priority: insurer 1, then the BILL_PAT flag, then insurers 2
// and 3, else the client. For example, with INS1 paid, BILL_PAT false and INS2 billed and unpaid,
// the bill ages as "I", "2" with INS2_CODE.
db::Status updateAging(db::Cursor& bill) {
    // BALANCE has just been set from the bill's totals.
    if (IsZeroMoney(bill.asNumber("BALANCE"))) {
        // A settled bill is aged against nobody; the insurer number stays as it was.
        for (const char* name : {"AGING_TYPE", "AGING_CODE", "AGING_SUB"})
            if (db::Status s = bill.setBlank(name); !s) return s;
        // A settled bill returns here, so AGING_INS is never touched on it.
        return {};
    }
    if (billedAndUnpaid(bill, 1)) return setAging(bill, "I", "1", bill.asString("INS1_CODE"));
    if (bill.asBool("BILL_PAT")) return setAging(bill, "P", "", bill.asString("CLIENT"));
    if (billedAndUnpaid(bill, 2)) return setAging(bill, "I", "2", bill.asString("INS2_CODE"));
    if (billedAndUnpaid(bill, 3)) return setAging(bill, "I", "3", bill.asString("INS3_CODE"));
    return setAging(bill, "P", "", bill.asString("CLIENT"));
}

}  // namespace

std::string InsuranceField(int n, const char* suffix) {
    return "INS" + std::to_string(n) + suffix;
}

db::Status UpdateInvoiceStatus(db::Cursor& bill) {
    // Browse means the row is neither in edit nor in insert.
    if (bill.state() == db::CursorState::Browse)
        return {db::ErrorKind::Invalid, "The bill row is not being edited"};
    // PAYMENTS is added, not subtracted, so its stored sign decides its effect on the balance.
    const db::Result<double> balance = SumOfFields(bill, {"CHARGES", "TAX", "PAYMENTS"});
    if (!balance) return balance.status();
    // The balance is rounded here, before updateAging tests it for zero.
    if (db::Status s = SetMoney(bill, "BALANCE", *balance); !s) return s;

    // An insurer without a code cannot be billed, so it leaves no claim pending either.
    for (int n = 1; n <= 3; ++n) {
        // Clearing these flags before PENDING is derived means a code-less insurer never makes a
        // claim pending.
        if (QString::fromStdString(bill.asString(InsuranceField(n, "_CODE"))).trimmed().isEmpty()) {
            if (db::Status s = bill.setBool(InsuranceField(n, "_BILL"), false); !s) return s;
            if (db::Status s = bill.setBool(InsuranceField(n, "_RESUB"), false); !s) return s;
        }
    }
    bool pending = false;
    // A claim is pending when a block is flagged for resubmission, or is billed and unpaid with no
    // _DATE.
    for (int n = 1; n <= 3; ++n) {
        if (bill.asBool(InsuranceField(n, "_RESUB")) ||
            (billedAndUnpaid(bill, n) && bill.isBlank(InsuranceField(n, "_DATE"))))
            pending = true;
    }
    if (db::Status s = bill.setString("PENDING", pending ? "Y" : "N"); !s) return s;

    for (int n = 1; n <= 3; ++n) {
        // Any nonzero type sets _MED.
        if (db::Status s = bill.setBool(InsuranceField(n, "_MED"), typeNumber(bill, n) != 0); !s)
            return s;
    }
    return updateAging(bill);
}

db::Status CopyInsuranceFields(db::Cursor& bill, db::Cursor& patient) {
    for (int field = 0; field < bill.fieldCount(); ++field) {
        const std::string& name = bill.fieldDef(field).name;
        // Only the first three characters are upper-cased for the test, so "ins1_code" matches as
        // well.
        if (!QString::fromStdString(name.substr(0, 3)).toUpper().startsWith(QLatin1String("INS")))
            continue;
        const int source = patient.fieldIndex(name);
        // An "INS" field the patient lacks is skipped, unlike the claim-form fields below.
        if (source < 0) continue;
        if (db::Status s = CopyFieldValue(bill, field, patient, source); !s) return s;
    }
    for (const char* name : kClaimFormFields) {
        const int destination = bill.fieldIndex(name);
        const int source = patient.fieldIndex(name);
        // A missing claim-form field stops the copy. Fields already copied stay in the row.
        if (destination < 0 || source < 0)
            return {db::ErrorKind::NotFound, std::string("Field ") + name + " not found"};
        if (db::Status s = CopyFieldValue(bill, destination, patient, source); !s) return s;
    }
    return {};
}

}  // namespace tolvenix
