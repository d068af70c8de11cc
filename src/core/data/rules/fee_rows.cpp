/*
 * Reads and writes fee detail rows for a billing code under a schedule, either directly through a
 * cursor or through the innermost living FeeRowPlan. Constructing a plan makes it the innermost
 * one through livingPlan, and destroying it restores the outer one, so plans must be destroyed in
 * reverse order of creation. While a plan lives, KeepFeeRow records the row in the plan and
 * ReadFeeRow answers from the plan first, so a later read sees an earlier keep. stageInto then
 * turns the plan's rows into edits or appends of one WholePost.
 */
#include "core/data/rules/fee_rows.h"

#include <QString>

#include "core/data/rules/rules_on_post_seek.h"
#include "core/data/whole_post.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

FeeRowPlan* livingPlan = nullptr;

// The key of FeeDetail's BILL_CODE tag: the billing code and the schedule, ten characters each.
std::string feeDetailKey(const std::string& billCode, const std::string& feeCode) {
    // Example: billCode "D1110" becomes "D1110" followed by five blanks, then the schedule code,
    // which is cut to ten characters but not padded.
    std::string key = billCode.substr(0, 10);
    key.resize(10, ' ');
    return key + feeCode.substr(0, 10);
}

bool setsNothing(const FeeRow& row) {
    return !row.adaCode && !row.amount && !row.deduct;
}

db::Status fillFeeRow(db::Cursor& details, const FeeRow& row) {
    db::Status s;
    // Key fields are set only on new rows; a row on file keeps its key.
    if (row.recno == 0) {
        s = details.setString("BILL_CODE", row.billCode);
        if (s) s = details.setString("FEE_CODE", row.feeCode);
    }
    if (s && row.adaCode) s = details.setString("ADA_CODE", *row.adaCode);
    if (s && row.amount) s = details.setNumber("AMOUNT", *row.amount);
    if (s && row.deduct) s = details.setBool("DEDUCT", *row.deduct);
    return s;
}

}  // namespace

FeeRowPlan::FeeRowPlan() : m_outer(livingPlan) {
    livingPlan = this;
}

FeeRowPlan::~FeeRowPlan() {
    livingPlan = m_outer;
}

db::Status FeeRowPlan::stageInto(WholePost& post, db::Cursor& details) const {
    for (const FeeRow& row : m_rows) {
        if (setsNothing(row)) continue;
        const auto set = [&row](db::Cursor& c) { return fillFeeRow(c, row); };
        // A row with a record number edits that row; one without is appended, and this includes
        // rows that were added earlier in the plan.
        db::Status s = row.recno ? post.edit(details, row.recno, set) : post.append(details, set);
        if (!s) return s;
    }
    return {};
}

db::Result<FeeRow> ReadFeeRow(db::Cursor& details, const std::string& billCode,
                              const std::string& feeCode) {
    if (livingPlan)
        for (const FeeRow& row : livingPlan->m_rows)
            if (row.billCode == billCode && row.feeCode == feeCode) return row;
    FeeRow row;
    row.billCode = billCode;
    row.feeCode = feeCode;
    auto found = rules_detail::FindByText(details, "BILL_CODE", feeDetailKey(billCode, feeCode));
    if (!found) return found.status();
    if (*found == 0) return row;
    row.recno = *found;
    row.exists = true;
    row.noAda = QString::fromStdString(details.asString("ADA_CODE")).trimmed().isEmpty();
    const db::Result<double> amount = details.number("AMOUNT");
    if (!amount) return amount.status();  // damage, never a fee to fill in again
    row.noFee = IsZeroMoney(*amount);
    row.noDeduct = details.isBlank("DEDUCT");
    return row;
}

db::Status KeepFeeRow(db::Cursor& details, const FeeRow& row) {
    if (setsNothing(row)) return {};
    if (livingPlan) {
        FeeRow kept = row;
        // The no* flags are recomputed from what the row sets, so a later ReadFeeRow from the plan
        // sees the row as filled.
        if (kept.adaCode) kept.noAda = QString::fromStdString(*kept.adaCode).trimmed().isEmpty();
        if (kept.amount) kept.noFee = IsZeroMoney(*kept.amount);
        if (kept.deduct) kept.noDeduct = false;
        kept.exists = true;
        // Read from the plan when it is there, `row` carries what the plan set before.
        for (FeeRow& planned : livingPlan->m_rows) {
            if (planned.billCode != row.billCode || planned.feeCode != row.feeCode) continue;
            planned = std::move(kept);
            return {};
        }
        livingPlan->m_rows.push_back(std::move(kept));
        return {};
    }
    db::Status s;
    if (row.exists) {
        s = details.goTo(row.recno);
        if (s) s = details.edit();
    } else {
        s = details.append();
    }
    if (s) s = fillFeeRow(details, row);
    if (s) s = details.post();
    if (!s) details.cancel();
    return s;
}

}  // namespace tolvenix
