#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The choices of the ledger page.
struct LedgerOptions {
    bool paymentsOnly = false;
    bool unpaidOnly = false;
    bool family = false;
    bool estimates = false;
    QString fromText;  // the "From:" and "To:" date edits' texts
    QString toText;
};

// The widths of the lines grid's 11 columns, for the grid's client width and the reference
// scroll-bar width: in the estimates view "Done" and "Billed" have widths of their own; in the
// bills view "Done" is hidden and "Billed" has none. "Description" takes what the others leave.
QList<int> LedgerLineWidths(int clientWidth, int scrollBarWidth, bool estimates);

// The date range of the page: From is no bound when empty or no date; To is 12/31/9999 when
// empty and no bound when it is no date. Julian days.
struct LedgerDates {
    std::optional<int32_t> from;
    std::optional<int32_t> to;
};
LedgerDates ReadLedgerDates(const QString& fromText, const QString& toText);

// The lines the ledger shows, in order: `lines` is the window's cursor on the line file (bill
// lines, or estimate lines in the estimates view), ranged here by the patient (or its family)
// and the dates. A line of another family member always shows; the patient's own lines are
// limited to payments ("IP", "PP") and to lines of unpaid bills when asked, the bill looked up
// in the bill file of the view (bills or estimate headers). Record numbers, the cursor left on
// the last line.
db::Result<std::vector<uint32_t>> LedgerLineRecords(TFileForm& files, db::Cursor& lines,
                                                    db::Cursor& patient,
                                                    const LedgerOptions& options);

// The bills of the billing summary: `bills` is the window's cursor on the bill file of the view,
// ranged to the patient, less those outside readable dates and, when asked, the paid ones.
db::Result<std::vector<uint32_t>> LedgerBillRecords(db::Cursor& bills, db::Cursor& patient,
                                                    const LedgerOptions& options);

}  // namespace tolvenix
