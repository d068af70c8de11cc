// Billing an estimate: its done lines become lines of the open bill and are marked billed,
// staged first and written as one whole post, so a line is never copied without its mark (and
// copied again later) nor marked without its copy.
#include <algorithm>

#include "billing/ledger/bill_session.h"
#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_texts.h"
#include "billing/lines/compound_codes.h"
#include "billing/lines/pending_post.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/field_copy.h"
#include "core/data/row_text.h"
#include "core/data/whole_post.h"
#include "core/shell/messages.h"

namespace tolvenix {

namespace {

const char* const kPartDefaultsNotTaken = "The compound code's part did not take its defaults.";

}  // namespace

bool BillSession::CopyEstimateLines(double estimateNumber, QStringList* leftUnbilled) {
    if (!m_open || m_estimate) return false;
    auto estimate = bill_detail::OpenOwn(m_files, TableNo::EstimateDetail, "ITEM");
    if (!estimate) return false;
    const std::string prefix = bill_detail::Str10(estimateNumber).toStdString();
    // Without its range the copy would take every estimate's lines.
    if (db::Status s = estimate->setRange(db::IndexKey::text(prefix), db::IndexKey::text(prefix));
        !s) {
        Messages::statusError(s);
        return false;
    }
    std::vector<uint32_t> rows;
    // A walk that stops early would leave lines uncopied without a word.
    db::Status walk = estimate->first();
    for (; walk && !estimate->eof(); walk = estimate->next()) {
        if (estimate->asBool("EST_DONE") && !estimate->asBool("EST_BILLED") &&
            Text(*estimate, "TAXFLAG") != QLatin1String("Y"))
            rows.push_back(estimate->recordNumber());
    }
    if (ReportFailure(walk)) return false;
    QStringList left;
    // A line that cannot be read again is still left unbilled: the failure is told.
    FirstFailure unread;
    auto leave = [&](uint32_t recno) {
        if (unread.failed(estimate->goTo(recno)))
            left << QStringLiteral("row %1").arg(recno);
        else
            left << QStringLiteral("item %1 (%2)")
                        .arg(estimate->asNumber("ITEM"), 0, 'f', 0)
                        .arg(Text(*estimate, "CODE"));
    };

    // A refused line is left unbilled and the later ones go on; a failure after part of a line
    // was staged, or of the post, leaves every line unbilled and nothing written.
    bool whole = SettleLine();
    WholePost post;
    StagedLines lines;
    const int32_t lineDate = m_lineDate;
    double lastItem = 0;
    m_staging = &post;
    for (size_t i = 0; whole && i < rows.size(); ++i) {
        const EstimateCopy copy = stageEstimateLine(post, *estimate, rows[i], &lastItem, &lines);
        if (copy == EstimateCopy::Left) leave(rows[i]);
        if (copy == EstimateCopy::Broken) whole = false;
    }
    m_staging = nullptr;
    if (whole && !post.empty()) whole = !ReportFailure(post.post());
    if (whole) {
        for (const std::shared_ptr<PendingPost>& line : lines) noteStored(*line);
        if (!lines.empty()) m_lineDate = lines.back()->date;
        m_lastItem = std::max(m_lastItem, lastItem);
    } else {
        m_lineDate = lineDate;
        left.clear();
        for (uint32_t recno : rows) leave(recno);
    }
    unread.report();
    CalcBalances();
    if (leftUnbilled) *leftUnbilled = left;
    return left.isEmpty();
}

BillSession::EstimateCopy BillSession::stageEstimateLine(WholePost& post, db::Cursor& estimate,
                                                         uint32_t recno, double* lastItem,
                                                         StagedLines* lines) {
    if (ReportFailure(estimate.goTo(recno))) return EstimateCopy::Left;
    const size_t before = lines->size();
    auto outcome = [&] {
        return lines->size() == before ? EstimateCopy::Left : EstimateCopy::Broken;
    };
    // Staged lines are not yet in the table its highest item is read from: each takes the
    // next number after the one staged before it.
    auto numbered = [&](db::Cursor& row) {
        const double item = row.asNumber("ITEM");
        if (item == 0) return db::Status{};
        *lastItem = std::max(item, *lastItem + 1);
        return row.setNumber("ITEM", *lastItem);
    };
    const QString code = Text(estimate, "CODE");
    if (findCode(code) && m_codes->asBool("COMPOUND")) {
        // A compound code is billed as its parts, each with its code's defaults, as typed.
        const auto parts = compoundParts(code);
        if (!parts) return EstimateCopy::Left;
        const int32_t date = estimate.asDate("DATE");
        const QString provider = Text(estimate, "EMPLOYEE");
        for (const CompoundPart& part : *parts) {
            // The line is staged in m_tran, where the part's fields and defaults go.
            const auto fill = [&](db::Cursor& row) {
                db::Status s = numbered(row);
                bool defaultsTaken = false;
                if (s) s = setPartFields(part, date, provider, &defaultsTaken);
                if (s && !defaultsTaken) s = {db::ErrorKind::Invalid, kPartDefaultsNotTaken};
                return s;
            };
            if (!stageLine(post, lines, [&] { return post.append(*m_tran, fill); }))
                return outcome();
        }
    } else {
        const auto copied = [&](db::Cursor& row) {
            db::Status s = numbered(row);
            for (int f = 0; s && f < row.fieldCount(); ++f) {
                const std::string name = row.fieldDef(f).name;
                if (name == "INVOICE" || name == "ITEM") continue;
                const int source = estimate.fieldIndex(name);
                if (source >= 0) s = CopyFieldValue(row, f, estimate, source);
            }
            // The estimate took no stock: the bill's line takes it.
            if (s) s = row.setNumber("INVENTORY", 0);
            if (s) s = row.setBool("INV_POSTED", false);
            if (s) s = row.setBool("EST_DONE", false);
            if (s) s = row.setBool("EST_BILLED", false);
            return s;
        };
        // A refused line (one stored without a date, or not copied whole) stays unbilled.
        if (!stageLine(post, lines, [&] { return post.append(*m_tran, copied); }))
            return outcome();
    }
    const db::Status marked = post.edit(estimate, recno, [](db::Cursor& row) {
        return row.setBool("EST_BILLED", true);
    });
    return ReportFailure(marked) ? EstimateCopy::Broken : EstimateCopy::Staged;
}

}  // namespace tolvenix
