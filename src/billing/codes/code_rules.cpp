/*
 * Holds the billing code window's rules. CodeWindowBeforePost normalizes and checks a code row
 * before it is posted and keeps one fee row per schedule for it, first creating the standard
 * schedule when the schedule file is empty. AddMissingFeeRows gives the fee page a bare row per
 * schedule. Both walk the schedules with forEachSchedule and wrap the fee cursor work in
 * KeptOrder, restoring that cursor afterwards. StepAppointmentLength is separate: arithmetic on an
 * HHMM length.
 */
#include "billing/codes/code_rules.h"

#include <QFile>
#include <cmath>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/money_field.h"
#include "core/data/rules/fee_rows.h"
#include "core/data/rules/rules_on_post.h"
#include "core/text/money.h"
#include "core/text/typed_number.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"

namespace tolvenix {

namespace {

constexpr char kStandardSchedule[] = "0";
constexpr char kStandardScheduleName[] = "Standard Fee Schedule";

// Uses a read-only cursor of its own, so the duplicate check does not move the window's cursor on
// the code being posted.
db::Result<bool> codeOnFile(TFileForm& files, const QString& code) {
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(TableNo::Code)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    return FindCode(**opened, "CODE", "CODE", code);
}

// The code's row under one schedule, completed or added (rule 6 of the code window).
db::Status keepFeeRow(db::Cursor& details, db::Cursor& code, const std::string& feeCode) {
    const std::string adaCode = code.asString("ADA_CODE");
    auto row = ReadFeeRow(details, code.asString("CODE"), feeCode);
    if (!row) return row.status();
    const bool hasAda = !QString::fromStdString(adaCode).trimmed().isEmpty();
    // An existing row takes the code's ADA code only when its own is blank; a new row takes it
    // only when the code has one.
    if (row->exists ? row->noAda : hasAda) row->adaCode = adaCode;
    // The fee is copied only into a new row or one without a fee, so a schedule's own price is
    // kept.
    if (!row->exists || row->noFee) {
        const db::Result<double> fee = code.number("FEE");
        if (!fee) return fee.status();  // damage, never a fee of 0 on the schedule
        row->amount = *fee;
    }
    // The deductible is on for procedure codes (CH) and off for other types, again only where it
    // is unset.
    if (!row->exists || row->noDeduct) row->deduct = code.asString("CODE_TYPE") == "CH";
    return KeepFeeRow(details, *row);
}

db::Status forEachSchedule(db::Cursor& schedules,
                           const std::function<db::Status(const std::string&)>& act) {
    db::Status walked;
    // Stops at a failing first() or next(), or at the end; for an empty file act never runs.
    for (walked = schedules.first(); walked && !schedules.eof() && !schedules.isEmpty();
         walked = schedules.next()) {
        // The first failing action ends the walk, and later schedules are left untouched.
        if (db::Status done = act(schedules.asString("FEE_CODE")); !done) return done;
    }
    if (!walked) return walked;
    return {};
}

}  // namespace

db::Status SetNewCodeDefaults(db::Cursor& code) {
    if (db::Status s = code.setString("CODE_TYPE", "CH"); !s) return s;
    for (const char* flag : {"TAXABLE", "INVENTORY", "RECALL", "BILL_INS", "BILL_PAT",
                             "BILL_NEVER", "COMPOUND", "INS1_PMT", "INS2_PMT", "INS3_PMT",
                             "PAT_STMT"})
        if (db::Status s = code.setBool(flag, false); !s) return s;
    return {};
}

db::Status EnsureStandardFeeSchedule(db::Cursor& schedules) {
    if (db::Status s = schedules.first(); !s) return s;
    // Only a file with no row at all gets the standard schedule; any schedule already present,
    // even one without code 0, leaves the file as it is.
    auto none = HoldsNoRow(schedules);
    if (!none) return none.status();
    if (!*none) return {};
    db::Status s = schedules.append();
    if (s) s = schedules.setString("FEE_CODE", kStandardSchedule);
    if (s) s = schedules.setString("DESC", kStandardScheduleName);
    if (s) s = schedules.post();
    // A failed append or field cancels the new row, so no partial row is left in edit.
    if (!s) schedules.cancel();
    return s;
}

db::Status AddMissingFeeRows(db::Cursor& schedules, db::Cursor& feeDetails,
                             const std::string& billCode) {
    KeptOrder kept(&feeDetails);
    if (db::Status s = EnsureStandardFeeSchedule(schedules); !s) return s;
    db::Status added = forEachSchedule(schedules, [&](const std::string& feeCode) -> db::Status {
        // Keyed by bill code, then schedule, so a row is added only when that pair is absent.
        auto found = SeekKey(feeDetails, "BILL_CODE", KeyBuilder().code(billCode).code(feeCode));
        if (!found) return found.status();
        if (*found) return {};
        db::Status s = feeDetails.append();
        if (s) s = feeDetails.setString("BILL_CODE", billCode);
        if (s) s = feeDetails.setString("FEE_CODE", feeCode);
        // New rows start with the deductible on, unlike keepFeeRow, which sets it from the code
        // type.
        if (s) s = feeDetails.setBool("DEDUCT", true);
        if (s) s = feeDetails.post();
        if (!s) feeDetails.cancel();
        return s;
    });
    if (!added) return added;
    return kept.restore();
}

RuleOutcome CodeWindowBeforePost(TFileForm& files, db::Cursor& code, db::Cursor& feeDetails,
                                 bool isNew) {
    if (isNew) {
        // The trimmed code is stored back before the checks, so a refused code stays trimmed in
        // the edit.
        const QString trimmed = QString::fromStdString(code.asString("CODE")).trimmed();
        if (db::Status s = code.setString("CODE", trimmed.toStdString()); !s)
            return RuleOutcome::failed(s);
        if (trimmed.isEmpty()) return RuleOutcome::refuse(kMissingCodeMessage, "CODE");
        auto onFile = codeOnFile(files, trimmed);
        if (!onFile) return RuleOutcome::failed(onFile.status());
        if (*onFile) return RuleOutcome::refuse(kCodeOnFileMessage, "CODE");
    }
    // Damage in the code's numbers is told, never stored over as blank or 0.
    double numbers[2] = {};  // graph category, code category
    // Both numbers are read before any other field changes, and a read failure returns with those
    // fields untouched.
    db::Status s = ReadNumbers(code, {"GRAPH_CAT", "CODE_CAT"}, numbers);
    if (!s) return RuleOutcome::failed(s);
    const double graph = numbers[0];
    // Graph categories run from 1 to 20, so 0 or 21 blanks the field.
    if (graph < 1 || graph > 20) s = code.setBlank("GRAPH_CAT");
    // The code TAX is forced to a patient charge with taxable, inventory and recall off.
    if (s && code.asString("CODE") == "TAX") {
        s = code.setString("CODE_TYPE", "PC");
        for (const char* flag : {"TAXABLE", "INVENTORY", "RECALL"})
            if (s) s = code.setBool(flag, false);
    }
    // A procedure with a blank ADA code takes its own code: CODE 110 stores ADA_CODE 110.
    if (s && code.asString("CODE_TYPE") == "CH" &&
        QString::fromStdString(code.asString("ADA_CODE")).trimmed().isEmpty())
        s = code.setString("ADA_CODE", code.asString("CODE"));
    if (!s) return RuleOutcome::failed(s);

    // Without a schedule cursor in the form, no fee rows are touched.
    if (db::Cursor* schedules = files.FeeSchedule.get()) {
        KeptOrder kept(&feeDetails);
        s = EnsureStandardFeeSchedule(*schedules);
        if (s) s = forEachSchedule(*schedules, [&](const std::string& feeCode) {
            return keepFeeRow(feeDetails, code, feeCode);
        });
        // A failure to restore the fee cursor also fails the post.
        if (s) s = kept.restore();
        if (!s) return RuleOutcome::failed(s);
    }

    // The category is truncated toward zero, and a class of 0 or less blanks CODE_CAT1.
    const int category = int(numbers[1]);
    const int copayClass = MainCodeCategoryOf(category);
    s = copayClass > 0 ? code.setNumber("CODE_CAT1", copayClass) : code.setBlank("CODE_CAT1");
    // SHORT_LIST holds Y or N, so the SHORT_ tags, whose range keys on Y, list only the flagged
    // codes.
    if (s) s = code.setString("SHORT_LIST", code.asBool("SHORT_FLAG") ? "Y" : "N");
    // Never-bill overrides both bill flags.
    if (s && code.asBool("BILL_NEVER")) {
        s = code.setBool("BILL_INS", false);
        if (s) s = code.setBool("BILL_PAT", false);
    }
    // PMT_TYPE Y puts a code that is not a charge into the Y range of the PMT_ tags; charge types
    // get N.
    if (s)
        s = code.setString("PMT_TYPE",
                           IsChargeCodeType(code.asString("CODE_TYPE"))
                               ? "N"
                               : "Y");
    return RuleOutcome::failed(s);
}

std::optional<int> StepAppointmentLength(const QString& shown, int minutes) {
    // Colons are dropped, so 1:30 and 130 both read as HHMM 130.
    QString digits = shown;
    digits.remove(u':');
    // A blank display counts as 0:00.
    if (digits.trimmed().isEmpty()) digits = QStringLiteral("0");
    for (QChar c : digits)
        if (!c.isDigit()) return std::nullopt;
    const TypedNumber typed = ReadTypedNumber(digits, TypedDecimals::Whole);
    // More than four digits, or minutes above 59, are refused rather than carried into the hours.
    if (!typed.ok() || digits.size() > 4 || int(typed.value) % 100 > 59) return std::nullopt;
    const int hhmm = int(typed.value);
    // For example, 1:45 stepped by 30 is 105 + 30 = 135 minutes, returned as 215; 0:10 stepped by
    // -15 clamps to 0.
    const int total = std::max(0, (hhmm / 100) * 60 + hhmm % 100 + minutes);
    return (total / 60) * 100 + total % 60;
}

}  // namespace tolvenix
