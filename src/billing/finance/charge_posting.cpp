/*
 * Builds the pieces of a billing run: staging of charge totals on patient and responsible-party
 * rows, staging of a new charge line, the check for a line an earlier run already wrote, and the
 * walk over the selected patients. The staging functions only hand edits and appends to a
 * WholePost, which writes them when its post() is called, so the rows each one reads are read at
 * staging time. ForEachPatient moves the patient cursor to each selected row and calls the run's
 * step, which in turn uses the other functions on that row.
 */
#include "billing/finance/charge_posting.h"

#include "billing/ledger/bill_session_detail.h"
#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// Stages FAMILY totals on whatever row `party` is on now, keyed by its record number; the callers
// move the cursor to the responsible party first.
db::Status RaiseFamily(WholePost& post, db::Cursor& party, double amount) {
    return post.edit(party, party.recordNumber(), [amount](db::Cursor& row) {
        return AddToFamily(row, MoneyTotal::Charges, amount);
    });
}

}  // namespace

db::Status ChargePatient(WholePost& post, db::Cursor& patients, double amount) {
    return post.edit(patients, patients.recordNumber(), [amount](db::Cursor& row) {
        return AddToPatient(row, MoneyTotal::Charges, amount);
    });
}

db::Status ChargeResponsibleParty(WholePost& post, TFileForm& files, db::Cursor& patients,
                                  double amount) {
    const QString type = Text(patients, "CLIENTTYPE");
    const QString client = Text(patients, "CLIENT");
    // A self-responsible patient ("S") carries the family totals on its own row.
    if (type == QLatin1String("S")) return RaiseFamily(post, patients, amount);
    if (type == QLatin1String("G")) {
        db::Cursor* contacts = files.Contact.get();
        // A closed Contact component or a blank CLIENT stages nothing and is not a failure.
        if (!contacts || client.isEmpty()) return {};
        auto found = SeekKey(*contacts, "CODE", TextKey(client));
        if (!found) return found.status();
        return *found ? RaiseFamily(post, *contacts, amount) : db::Status{};
    }
    // Any type other than S, G or P stages nothing.
    if (type != QLatin1String("P")) return {};
    // FindCode moves `patients` to the CLIENT row, so the patient's own record number is kept to
    // return to.
    const uint32_t own = patients.recordNumber();
    db::Status s;
    auto found = FindCode(patients, "CODE", "CODE", client);
    if (!found)
        s = found.status();
    else if (!client.isEmpty() && *found)
        s = RaiseFamily(post, patients, amount);
    // The cursor goes back even when the search or staging failed; a failed return is reported
    // ahead of that earlier status.
    if (db::Status back = patients.goTo(own); !back) return back;
    return s;
}

db::Status AppendChargeLine(WholePost& post, db::Cursor& lines, db::Cursor& patients,
                            const ChargeLine& line) {
    // The next item number of the bill: one past the last on tag ITEM, and free.
    if (db::Status s = lines.setIndex("ITEM"); !s) return s;
    // The item is one past the last ITEM within this bill's key range, e.g. items 1, 2 and 5 give
    // 6.
    KeyBuilder bill;
    bill.number(line.invoice);
    if (db::Status s = SetKeyRange(lines, bill); !s) return s;
    auto next = NumberAfterLast(lines, "ITEM");
    if (!next) return next.status();
    const double item = *next;
    // The range is cleared before the free check, which looks up the full invoice-and-item key.
    if (db::Status cleared = lines.clearRange(); !cleared) return cleared;
    KeyBuilder key;
    key.number(line.invoice).number(item);
    if (db::Status s = NumberIsFree(
            lines, "ITEM", key.indexKey(),
            QStringLiteral("item %1 of bill %2").arg(item, 0, 'f', 0).arg(line.invoice, 0, 'f', 0));
        !s)
        return s;

    // Read once so USER_DATE and USER_TIME come from the same moment.
    const QDateTime now = Clock::instance().now();
    const QString patient = Text(patients, "CODE");
    const QString client = Text(patients, "CLIENT");
    const QString clientType = Text(patients, "CLIENTTYPE");
    return post.append(lines, [&](db::Cursor& row) {
        db::Status s = PutRowText(row, "PATIENT", patient);
        if (s) s = PutRowText(row, "CLIENT", client);
        if (s) s = PutRowText(row, "CLIENTTYPE", clientType);
        if (s) s = row.setNumber("INVOICE", line.invoice);
        if (s) s = PutRowText(row, "EMPLOYEE", line.employee);
        if (s) s = row.setDate("DATE", line.date);
        // The aging date starts as the line's own date.
        if (s) s = row.setDate("AGE_DATE", line.date);
        if (s) s = PutRowText(row, "CODE", line.code);
        if (s) s = PutRowText(row, "CODE_TYPE", line.codeType);
        if (s) s = PutRowText(row, "DESC", line.description);
        if (s) s = SetMoney(row, "AMOUNT", line.amount);
        if (s) s = row.setNumber("UNITS", 1);
        // With one unit, EXTENDED equals AMOUNT.
        if (s) s = SetMoney(row, "EXTENDED", line.amount);
        if (s) s = row.setNumber("ITEM", item);
        if (s) s = PutRowText(row, "USER_CODE", LogonEmployee());
        if (s) s = row.setDate("USER_DATE", bill_detail::JulianOf(now.date()));
        if (s) s = PutRowText(row, "USER_TIME", bill_detail::ClockText(now.time()));
        for (const char* field : {"TAXABLE", "POSTED", "INV_POSTED"})
            if (s) s = row.setBool(field, false);
        return s;
    });
}

db::Result<bool> AlreadyCharged(db::Cursor& lines, const QString& patient, const QString& code,
                                int32_t date) {
    if (db::Status s = lines.setIndex("PATIENT"); !s) return s;
    KeyBuilder key;
    // The range covers only this patient's lines on this one date, so the walk reads a single
    // day's lines.
    key.code(patient.toStdString()).date(date);
    if (db::Status s = SetKeyRange(lines, key); !s) return s;
    bool found = false;
    db::Status walked;
    for (walked = lines.first(); walked && !lines.eof(); walked = lines.next()) {
        // The stored code is compared with the trimmed argument.
        found = Text(lines, "CODE") == code.trimmed();
        if (found) break;
    }
    if (!walked) return walked;
    // Tag PATIENT stays selected; a caller that walks by another tag must set it again.
    if (db::Status cleared = lines.clearRange(); !cleared) return cleared;
    return found;
}

QString AlreadyChargedReason(const QString& code, int32_t date) {
    return QStringLiteral("they already have a %1 line dated %2")
        .arg(code, shortDateText(QDate::fromJulianDay(date)));
}

QString RunSummaryText(const RunOutcome& outcome) {
    // No text at all when nobody was passed over.
    if (outcome.passedOver == 0) return {};
    const QString who =
        outcome.passedOver == 1
            ? QStringLiteral("1 patient was passed over")
            : QStringLiteral("%1 patients were passed over").arg(outcome.passedOver);
    // E.g. 3 passed over gives "3 patients were passed over: " followed by the reason and a full
    // stop.
    return who + QStringLiteral(": ") + outcome.passedOverReason + QLatin1Char('.');
}

RunOutcome ForEachPatient(db::Cursor& patients, const PatientSelection& selection,
                          RunProgress& progress, const PatientStep& step) {
    RunOutcome outcome;
    auto fail = [&](const QString& who, const db::Status& s) {
        outcome.kind = RunOutcome::Kind::Failed;
        outcome.stoppedAt = who;
        outcome.message = QString::fromStdString(s.message());
        return outcome;
    };
    auto selected = SelectPatients(patients, selection);
    if (!selected) return fail({}, selected.status());
    // Progress is started with the number of selected rows.
    progress.start(int(selected->size()));
    for (size_t i = 0; i < selected->size(); ++i) {
        db::Status s = patients.goTo((*selected)[i]);
        const QString code = s ? Text(patients, "CODE") : QString();
        // Progress is told before the cancel check, so a cancel stops at the patient just shown,
        // before its step runs.
        progress.step(int(i), code);
        if (progress.cancelled()) {
            outcome.kind = RunOutcome::Kind::Cancelled;
            outcome.stoppedAt = code;
            return outcome;
        }
        // A failed move is reported only after the cancel check, naming a blank patient code.
        if (!s) return fail(code, s);
        auto done = step(code);
        if (!done) return fail(code, done.status());
        if (done->passedOver) ++outcome.passedOver;
        if (!done->written) continue;
        ++outcome.written;
        // The running total is rounded to money after each charge is added.
        outcome.total = RoundMoney(outcome.total + done->amount);
    }
    return outcome;
}

}  // namespace tolvenix
