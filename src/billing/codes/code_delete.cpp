/*
 * Deletes a billing code or refuses to. The checks run in order: the keyed references in kUses
 * through FirstReference, then a full physical scan of the code file for compound parts and
 * followups, then one of the fee file for write-offs. Only when all of them pass are the code's
 * fee rows deleted by the BILL_CODE key, and then the code row itself. A refusal carries the first
 * message found, and nothing is deleted.
 */
#include "billing/codes/code_delete.h"

#include <QFile>
#include <functional>

#include "core/data/data_dictionary.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

const CodeReference kUses[] = {
    {TableNo::Tran, "CODE", kCodeUsedInTransactionMessage},
    {TableNo::EstimateDetail, "CODE", kCodeUsedInEstimateMessage},
    {TableNo::Recall, "PROCEDURE", kCodeUsedInReminderMessage},
    {TableNo::Appt, "PROCEDURE", kCodeUsedInAppointmentMessage},
};

// The first row of a file (in physical order) for which `refers` gives a message.
RuleOutcome firstReferringRow(TFileForm& files, int table,
                              const std::function<QString(db::Cursor&)>& refers) {
    // Opens its own read-only cursor, so the scan moves no cursor that the window holds.
    auto opened = db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (!opened) return RuleOutcome::failed(opened.status());
    db::Cursor& rows = **opened;
    // Runs until a row fails, the end is reached or the file is empty; a failing first() or next()
    // enters the body only so its status is reported.
    for (db::Status s = rows.first(); !s || (!rows.eof() && !rows.isEmpty()); s = rows.next()) {
        if (!s) return RuleOutcome::failed(s);
        if (QString message = refers(rows); !message.isEmpty())
            return RuleOutcome::refuse(message);
    }
    return {};
}

}  // namespace

RuleOutcome DeleteBillingCode(TFileForm& files, db::Cursor& codes) {
    // With no current row there is nothing to delete, and the outcome is empty.
    if (codes.isEmpty() || codes.eof()) return {};
    const std::string code = codes.asString("CODE");
    const uint32_t own = codes.recordNumber();
    if (RuleOutcome o = FirstReference(files, kUses, code); !o) return o;

    RuleOutcome o = firstReferringRow(files, TableNo::Code, [&](db::Cursor& other) -> QString {
        // The code's own row is skipped, so a code naming itself as a part or followup does not
        // block its deletion.
        if (other.recordNumber() == own) return {};
        const QString name = QString::fromStdString(other.asString("CODE"));
        for (const char* part : {"CODE1", "CODE2", "CODE3", "CODE4", "CODE5"})
            if (other.asString(part) == code) return kCodeInCompoundMessage.arg(name);
        if (other.asString("RCL_CODE") == code) return kCodeIsFollowupMessage.arg(name);
        return {};
    });
    if (!o) return o;
    o = firstReferringRow(files, TableNo::FeeDetail, [&](db::Cursor& fee) -> QString {
        // A fee row whose write-off code equals its own bill code does not count; only another
        // code's write-off blocks.
        if (fee.asString("WO_CODE") != code || fee.asString("BILL_CODE") == code) return {};
        return kCodeIsWriteOffCodeMessage.arg(QString::fromStdString(fee.asString("BILL_CODE")));
    });
    if (!o) return o;

    // The searches may have moved the caller's cursor when it is the shared one.
    if (db::Status s = codes.goTo(own); !s) return RuleOutcome::failed(s);
    if (db::Status s = DeleteRowsWithKey(files, TableNo::FeeDetail, "BILL_CODE",
                                         KeyBuilder().code(code));
        !s)
        return RuleOutcome::failed(s);
    // Returns to the code's row once more before deleting it, so the delete removes the code found
    // at the start.
    if (db::Status s = codes.goTo(own); !s) return RuleOutcome::failed(s);
    return RuleOutcome::failed(codes.deleteRecord());
}

}  // namespace tolvenix
