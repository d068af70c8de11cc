/*
 * After a claim run, either marks its flagged bills as claimed or takes their flags off.
 * RunClaimsAndMark runs the ClaimRun, then clears the flags when the run fails or the confirmation
 * says no; otherwise it calls MarkClaimedBills. For each bill still flagged for printing, that
 * function stamps each produced insurer's date, resubmit flag and status. With logging on, it
 * stages one bill-history row per such insurer in the same WholePost as the bill's edit, so the
 * marks and the log rows post together.
 */
#include <QString>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/whole_post.h"
#include "templates/claims/claim_lookup.h"
#include "templates/claims/claim_run.h"

namespace tolvenix {

namespace {

// Stages the log row of the claim of insurer `n` of the bill.
db::Status logBill(WholePost& post, db::Cursor& bill, int n, db::Cursor& contacts, db::Cursor& log,
                   const ClaimRunOptions& options, int32_t today) {
    // A missing insurer logs blank names rather than another insurer's.
    std::string company, code;
    const QString insurer =
        QString::fromStdString(bill.asString(InsuranceField(n, "_CODE"))).trimmed();
    if (!insurer.isEmpty()) {
        // A failed contact search stops the log with that status rather than logging blank names.
        auto found = SeekKey(
            contacts, "", db::IndexKey::text(PaddedField(contacts, "CODE", insurer.toStdString())));
        if (!found) return found.status();
        if (*found) {
            company = contacts.asString("COMPANY");
            code = contacts.asString("CODE");
        }
    }
    // INVOICE is read before append, so a damaged number fails before any row is staged.
    const db::Result<double> invoice = bill.number("INVOICE");
    if (!invoice) return invoice.status();
    // Each setter runs only while the ones before it have succeeded, and the first failure is what
    // the append receives.
    return post.append(log, [&](db::Cursor& row) {
        db::Status s = row.setNumber("INVOICE", *invoice);
        if (s) s = row.setDate("DATE", today);
        if (s) s = row.setString("DESC", company);
        if (s) s = row.setString("BILL_CODE", code);
        if (s) s = row.setString("BILL_TYPE", std::to_string(n));
        if (s)
            s = row.setString("METHOD", options.Type == ClaimType::DentalElectronic
                                            ? "Electronic Claim"
                                            : "Paper Claim");
        return s;
    });
}

// Edits the cursor's current row in place. A failure at the edit, the change or the post cancels
// the edit, so the cursor is not left mid-edit, and that first failure is returned.
db::Status editBill(db::Cursor& bill, const std::function<db::Status()>& change) {
    db::Status s = bill.edit();
    if (s) s = change();
    if (s) s = bill.post();
    if (!s) bill.cancel();
    return s;
}

int billTable(const ClaimRunOptions& options) {
    return options.Estimates ? TableNo::Estimate : TableNo::Invoice;
}

}  // namespace

db::Status MarkClaimedBills(TFileForm& files, const ClaimRunOptions& options,
                            const std::vector<uint32_t>& bills, int32_t today) {
    // The bill cursor has no tag; bills are reached by record number through goTo.
    auto bill = OpenClaimCursor(files, billTable(options), nullptr);
    if (!bill.ok()) return bill.status();
    std::unique_ptr<db::Cursor> contacts, log;
    if (options.Log) {
        auto c = OpenClaimCursor(files, TableNo::Contact, nullptr);
        if (!c.ok()) return c.status();
        contacts = std::move(*c);
        // logBill seeks contacts by a padded CODE key, which needs this index.
        if (db::Status s = contacts->setIndex("CODE"); !s) return s;
        auto l = OpenClaimCursor(files, TableNo::BillHistory, nullptr);
        if (!l.ok()) return l.status();
        log = std::move(*l);
    }
    db::Cursor& b = **bill;
    for (uint32_t recno : bills) {
        if (db::Status s = b.goTo(recno); !s) return s;
        // A bill another run already marked keeps what that run wrote.
        if (b.asString("PRINT_FLAG") != "Y") continue;
        // The FLAG1 to FLAG3 values are captured once before any change, so the log rows and the
        // marks cover the same insurers.
        bool produced[3] = {};
        for (int n = 1; n <= 3; ++n) produced[n - 1] = b.asBool("FLAG" + std::to_string(n));
        // The bill's marks and its log rows go in together.
        WholePost post;
        if (options.Log)
            for (int n = 1; n <= 3; ++n)
                if (produced[n - 1])
                    if (db::Status l = logBill(post, b, n, *contacts, *log, options, today); !l)
                        return l;
        // For each produced insurer the row gets today's date, resubmit off, status "S" and its
        // flag off. The bill then leaves the print queue with PRINT_FLAG "N".
        db::Status s = post.edit(b, recno, [&](db::Cursor& row) -> db::Status {
            for (int n = 1; n <= 3; ++n) {
                if (!produced[n - 1]) continue;
                db::Status f = row.setDate(InsuranceField(n, "_DATE"), today);
                if (f) f = row.setBool(InsuranceField(n, "_RESUB"), false);
                if (f) f = row.setString(InsuranceField(n, "_STAT"), "S");
                if (f) f = row.setBool("FLAG" + std::to_string(n), false);
                if (!f) return f;
            }
            if (db::Status f = row.setString("PRINT_FLAG", "N"); !f) return f;
            // An insurer still due keeps the bill pending.
            return UpdateInvoiceStatus(row);
        });
        // Nothing is posted unless the staged edit succeeded. A failure stops the loop, leaving
        // earlier bills marked and later ones still flagged.
        if (s) s = post.post();
        if (!s) return s;
    }
    return {};
}

// Takes the print flag and all three insurer flags off each listed bill, stamping no date or
// status. It stops at the first bill that fails.
db::Status ClearClaimFlags(TFileForm& files, const ClaimRunOptions& options,
                           const std::vector<uint32_t>& bills) {
    auto bill = OpenClaimCursor(files, billTable(options), nullptr);
    if (!bill.ok()) return bill.status();
    db::Cursor& b = **bill;
    for (uint32_t recno : bills) {
        if (db::Status s = b.goTo(recno); !s) return s;
        db::Status s = editBill(b, [&]() -> db::Status {
            db::Status f = b.setString("PRINT_FLAG", "N");
            // The loop ends at the first setter that fails.
            for (int n = 1; n <= 3 && f; ++n) f = b.setBool("FLAG" + std::to_string(n), false);
            return f;
        });
        if (!s) return s;
    }
    return {};
}

// result must not be null, because it is written and read on every path.
db::Status RunClaimsAndMark(TFileForm& files, const ClaimRunOptions& options, ClaimSink& sink,
                            const std::function<bool()>& confirm, int32_t today,
                            ClaimRunResult* result, InsuranceLabelTable* labels) {
    ClaimRun run(files, options);
    run.setLabels(labels);
    db::Status s = run.run(sink, result);
    if (!s) {
        // A run that broke off leaves no flags behind for a later run to mark; when they cannot
        // be taken off, the caller tells that too.
        result->FlagsLeft = ClearClaimFlags(files, options, result->FlaggedBills);
        return s;
    }
    // A missing confirm callback counts as yes. A no returns the status of clearing the flags, not
    // an error for the refusal itself.
    if (confirm && !confirm()) return ClearClaimFlags(files, options, result->FlaggedBills);
    return MarkClaimedBills(files, options, result->FlaggedBills, today);
}

}  // namespace tolvenix
