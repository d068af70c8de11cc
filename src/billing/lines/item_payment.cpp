// Pay Item: the charge line's aging date and share, its payment line, the payment's automatic
// write-off and every row the line rules add or change for them, staged first and written as
// one whole post.
#include "billing/ledger/bill_session.h"
#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_texts.h"
#include "billing/lines/pending_post.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/rules/fee_rows.h"
#include "core/data/whole_post.h"
#include "core/shell/messages.h"
#include "core/text/typed_number.h"

namespace tolvenix {

using bill_detail::JulianOf;

bool BillSession::PayItem(const ItemPayment& payment, PayField* focus) {
    if (focus) *focus = PayField::None;
    if (!m_open) return false;
    const TypedNumber amount = ReadTypedNumber(payment.amountText, TypedDecimals::Cents);
    if (!amount.ok()) {
        Messages::error(amount.refusal);
        if (focus) *focus = PayField::Amount;
        return false;
    }
    // A compound code would become several lines, none of them this payment.
    if (!findCode(payment.code) || m_codes->asBool("COMPOUND")) {
        Messages::error(BillText::kInvalidPaymentCode);
        if (focus) *focus = PayField::Code;
        return false;
    }
    if (!isEmployee(payment.provider)) {
        Messages::error(BillText::kInvalidProvider);
        if (focus) *focus = PayField::Provider;
        return false;
    }
    if (!SettleLine()) return false;
    if (!m_estimate && m_postedBill && !m_editPostedRight) {
        Messages::error(BillText::kNoEditRight);
        return false;
    }
    WholePost post;
    StagedLines lines;
    const int32_t lineDate = m_lineDate;
    m_staging = &post;
    const bool staged = stagePayment(post, payment, amount.value, &lines);
    m_staging = nullptr;
    if (!staged || ReportFailure(post.post())) {
        m_lineDate = lineDate;
        return false;
    }
    for (const std::shared_ptr<PendingPost>& line : lines) noteStored(*line);
    m_lineDate = lines.back()->date;
    CalcBalances();
    return true;
}

bool BillSession::stagePayment(WholePost& post, const ItemPayment& payment, double amount,
                               StagedLines* lines) {
    // The audit row of the charge line's edit, from the line as it is stored.
    if (ReportFailure(m_tran->goTo(payment.chargeRecord))) return false;
    if (m_auditOn && m_files.Audit &&
        ReportFailure(post.append(*m_files.Audit, [&](db::Cursor& audit) {
            return fillAudit(audit, BillText::kAuditEdited);
        })))
        return false;
    const auto charge = [&](db::Cursor& row) {
        db::Status s = row.setDate("AGE_DATE", JulianOf(payment.agingDate));
        if (s && payment.fullPayment) s = row.setNumber("PAT_RESP", row.asNumber("EXTENDED"));
        return s;
    };
    if (!stageLine(post, lines, [&] { return post.edit(*m_tran, payment.chargeRecord, charge); }))
        return false;
    const auto paid = [&](db::Cursor& row) {
        db::Status s = row.setNumber("ITEM", payment.item);
        if (s) s = row.setDate("DATE", JulianOf(payment.paymentDate));
        if (s) s = row.setString("EMPLOYEE", payment.provider.trimmed().toUpper().toStdString());
        if (s) s = row.setString("CODE", payment.code.trimmed().toUpper().toStdString());
        if (s) s = row.setNumber("AMOUNT", amount);
        if (s && !payment.notes.isEmpty()) s = row.setMemoText("NOTES", payment.notes.toStdString());
        return s;
    };
    if (!stageLine(post, lines, [&] { return post.append(*m_tran, paid); })) return false;

    const PendingPost& paidLine = *lines->back();
    QString writeOff;
    double writeOffAmount = 0;
    if (!writeOffOf(paidLine.code, paidLine.extended, &writeOff, &writeOffAmount)) return false;
    if (writeOff.isEmpty()) return true;
    // The write-off line follows the payment's date, as after a line typed into the bill.
    m_lineDate = paidLine.date;
    const auto written = [&](db::Cursor& row) {
        db::Status s = row.setNumber("AMOUNT", writeOffAmount);
        if (s) s = row.setString("CODE", writeOff.toStdString());
        return s;
    };
    return stageLine(post, lines, [&] { return post.append(*m_tran, written); });
}

bool BillSession::stageLine(WholePost& post, StagedLines* lines,
                            const std::function<db::Status()>& stage) {
    m_lastPost.reset();
    const db::Status s = stage();
    const std::shared_ptr<PendingPost> pending = m_lastPost;
    if (!s || !pending) {
        if (pending) releaseStock(*pending);
        // The rules told their refusal; a compound code has no line of its own here.
        if (pending && pending->compound) Messages::error(BillText::kInvalidBillingCode);
        else if (!pending || !pending->refused) ReportFailure(s);
        return false;
    }
    lines->push_back(pending);
    // The post holds the code rows it stages; the rules' own holds go.
    const db::Status followed = stageFollowUps(post, *pending);
    releaseStock(*pending);
    return !ReportFailure(followed);
}

db::Status BillSession::stageFollowUps(WholePost& post, const PendingPost& pending) {
    if (taxCodeMissing(pending)) {
        // The code's rules put its fee rows into the plan, staged with it.
        FeeRowPlan plan;
        db::Status s = post.append(*m_files.Code, fillTaxCode);
        if (s && m_fees) s = plan.stageInto(post, *m_fees);
        if (!s) return s;
    }
    for (const PendingPost::Stock& each : pending.stock) {
        if (each.change == 0) continue;
        const double change = each.change;
        if (db::Status s = post.edit(*m_codes, each.record,
                                     [change](db::Cursor& code) { return addOnHand(code, change); });
            !s)
            return s;
    }
    if (pending.recall && m_files.Recall)
        return post.append(*m_files.Recall,
                           [&](db::Cursor& recall) { return fillRecall(recall, pending); });
    return {};
}

}  // namespace tolvenix
