#include "billing/finance/charge_posting.h"

#include "billing/ledger/bill_session_detail.h"
#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

db::Status RaiseFamily(db::Cursor& party, double amount) {
    if (db::Status s = party.edit(); !s) return s;
    db::Status s = AddToFamily(party, MoneyTotal::Charges, amount);
    if (s) s = party.post();
    if (!s) party.cancel();
    return s;
}

}  // namespace

db::Status ChargePatient(db::Cursor& patients, double amount) {
    if (db::Status s = patients.edit(); !s) return s;
    db::Status s = AddToPatient(patients, MoneyTotal::Charges, amount);
    if (s) s = patients.post();
    if (!s) patients.cancel();
    return s;
}

db::Status ChargeResponsibleParty(TFileForm& files, db::Cursor& patients, double amount) {
    const QString type = Text(patients, "CLIENTTYPE");
    const QString client = Text(patients, "CLIENT");
    if (type == QLatin1String("S")) return RaiseFamily(patients, amount);
    if (type == QLatin1String("G")) {
        db::Cursor* contacts = files.Contact.get();
        if (!contacts || client.isEmpty()) return {};
        auto found = SeekKey(*contacts, "CODE", TextKey(client));
        if (!found) return found.status();
        return *found ? RaiseFamily(*contacts, amount) : db::Status{};
    }
    if (type != QLatin1String("P")) return {};
    const uint32_t own = patients.recordNumber();
    db::Status s;
    auto found = FindCode(patients, "CODE", "CODE", client);
    if (!found) s = found.status();
    else if (!client.isEmpty() && *found) s = RaiseFamily(patients, amount);
    if (db::Status back = patients.goTo(own); !back) return back;
    return s;
}

db::Status AppendChargeLine(db::Cursor& lines, db::Cursor& patients, const ChargeLine& line) {
    // The next item number of the bill: one past the last on tag ITEM.
    if (db::Status s = lines.setIndex("ITEM"); !s) return s;
    KeyBuilder bill;
    bill.number(line.invoice);
    if (db::Status s = SetKeyRange(lines, bill); !s) return s;
    auto next = NumberAfterLast(lines, "ITEM");
    if (!next) return next.status();
    const double item = *next;
    if (db::Status cleared = lines.clearRange(); !cleared) return cleared;

    const QDateTime now = Clock::instance().now();
    if (db::Status s = lines.append(); !s) return s;
    db::Status s = PutRowText(lines, "PATIENT", Text(patients, "CODE"));
    if (s) s = PutRowText(lines, "CLIENT", Text(patients, "CLIENT"));
    if (s) s = PutRowText(lines, "CLIENTTYPE", Text(patients, "CLIENTTYPE"));
    if (s) s = lines.setNumber("INVOICE", line.invoice);
    if (s) s = PutRowText(lines, "EMPLOYEE", line.employee);
    if (s) s = lines.setDate("DATE", line.date);
    if (s) s = lines.setDate("AGE_DATE", line.date);
    if (s) s = PutRowText(lines, "CODE", line.code);
    if (s) s = PutRowText(lines, "CODE_TYPE", line.codeType);
    if (s) s = PutRowText(lines, "DESC", line.description);
    if (s) s = SetMoney(lines, "AMOUNT", line.amount);
    if (s) s = lines.setNumber("UNITS", 1);
    if (s) s = SetMoney(lines, "EXTENDED", line.amount);
    if (s) s = lines.setNumber("ITEM", item);
    if (s) s = PutRowText(lines, "USER_CODE", LogonEmployee());
    if (s) s = lines.setDate("USER_DATE", bill_detail::JulianOf(now.date()));
    if (s) s = PutRowText(lines, "USER_TIME", bill_detail::ClockText(now.time()));
    for (const char* field : {"TAXABLE", "POSTED", "INV_POSTED"})
        if (s) s = lines.setBool(field, false);
    if (s) s = lines.post();
    if (!s) lines.cancel();
    return s;
}

db::Result<bool> AlreadyCharged(db::Cursor& lines, const QString& patient, const QString& code,
                                int32_t date) {
    if (db::Status s = lines.setIndex("PATIENT"); !s) return s;
    KeyBuilder key;
    key.code(patient.toStdString()).date(date);
    if (db::Status s = SetKeyRange(lines, key); !s) return s;
    bool found = false;
    db::Status walked;
    for (walked = lines.first(); walked && !lines.eof(); walked = lines.next()) {
        found = Text(lines, "CODE") == code.trimmed();
        if (found) break;
    }
    if (!walked) return walked;
    if (db::Status cleared = lines.clearRange(); !cleared) return cleared;
    return found;
}

QString AlreadyChargedReason(const QString& code, int32_t date) {
    return QStringLiteral("they already have a %1 line dated %2")
        .arg(code, shortDateText(QDate::fromJulianDay(date)));
}

QString RunSummaryText(const RunOutcome& outcome) {
    if (outcome.passedOver == 0) return {};
    const QString who = outcome.passedOver == 1
                            ? QStringLiteral("1 patient was passed over")
                            : QStringLiteral("%1 patients were passed over").arg(outcome.passedOver);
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
    progress.start(int(selected->size()));
    for (size_t i = 0; i < selected->size(); ++i) {
        db::Status s = patients.goTo((*selected)[i]);
        const QString code = s ? Text(patients, "CODE") : QString();
        progress.step(int(i), code);
        if (progress.cancelled()) {
            outcome.kind = RunOutcome::Kind::Cancelled;
            outcome.stoppedAt = code;
            return outcome;
        }
        if (!s) return fail(code, s);
        auto done = step(code);
        if (!done) return fail(code, done.status());
        if (done->passedOver) ++outcome.passedOver;
        if (!done->written) continue;
        ++outcome.written;
        outcome.total = RoundMoney(outcome.total + done->amount);
    }
    return outcome;
}

}  // namespace tolvenix
