#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/rules/bill_line.h"
#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"
#include "tolvenix/db/file_swap.h"

namespace tolvenix {

// What the "Warning!" dialog answers about one doubled bill number.
struct DuplicateBillAnswer {
    bool correct = false;       // "Correct"; false is "Cancel" (ends the duplicate check)
    bool stopWarnings = false;  // "Do not show this warning again (correct all duplicates)"
};
// Shown with "Billing: %d, Patient: %s" for the earlier bill and for the doubled one.
using DuplicateBillQuestion =
    std::function<DuplicateBillAnswer(const QString& earlier, const QString& later)>;

// "Billing: %d, Patient: %s".
QString DuplicateBillLine(long long invoice, const QString& patient);
// The sales tax of a bill: Round(TAX_RATE x TAXABLE) / 100, halves to even.
double BillTax(double taxRate, double taxable);

struct BalanceTotals;
class TableRewrite;

// `TMainForm.ResetBalances`: rebuilds the guarantor, patient and bill totals from the bill
// lines. Repairs doubled bill numbers, adds every line up in one pass as the shared component's
// rule on post would add it into zeroed totals (bills a line names but that are not on file are
// made), then writes each bill with its tax and tax line, each patient and each guarantor once
// through its shared cursor (whose rule derives the balances and aging). Address, patient and
// bill files are held exclusively throughout. A bill that ends settled keeps its aging insurer
// (AGING_INS), which the bill's status rule leaves alone at a zero balance.
class BalanceReset {
public:
    BalanceReset(PracticeTables& tables, MaintenanceProgress& progress,
                 DuplicateBillQuestion question);
    ~BalanceReset();

    // With `ask` the run first asks "Reset patient and bill balances?". True when it ran through
    // and changed every row; a row it could not change (held elsewhere, a failed write) is
    // named in an error at the end and the run reports failure, as does a table it could not
    // open again afterwards.
    bool Run(bool ask);
    // The question alone: true on OK.
    static bool Confirm();

private:
    // The reset itself, after the question.
    bool reset();
    bool openExclusive();
    // The table is held by this program's own windows (not by another workstation).
    bool heldByThisProgram(int table);
    // False when a table could not be opened again (told).
    bool restore();
    // Opens a table shared again as it was before the reset; a failure is told, and gives false.
    bool reopenShared(int table);
    void checkDuplicates();
    // Gives the lines of each moved bill its new number, in one pass over the lines.
    void moveLines();
    void addUpLines();
    // The bill row the line added to, 0 when its bill is not on file.
    uint32_t addLine(const BillLine& line);
    void writeBills();
    void writePeople(int table, const QString& step);
    // The bills, patients and guarantors are rewritten as one set of files swapped in together
    // (each all old or all new after a crash): each is staged, then all are put in place.
    bool stage(int table, std::unique_ptr<TableRewrite> rewrite);
    // Fails when the set did not go in (nothing of it did).
    db::Status putRewritesInPlace();
    // A cursor of the bill lines of its own (no rules on post), through the tables' files.
    db::Result<std::unique_ptr<db::Cursor>> ownLines();
    // The row of `table` whose CODE is `code` (0: none), remembered per run.
    uint32_t findCode(int table, const std::string& code);
    uint32_t findOrMakeBill(const BillLine& line, bool* onFile);
    bool isPayment(const std::string& code, double amount);
    void showCount(int position, int count);
    // Counts a row of `table` (0: a new row) that could not be changed when `status` failed.
    void failed(int table, uint32_t recno, const db::Status& status);
    // A read (or the sync of the changes in place) the totals depend on failed: no table is put
    // in place, for this reason.
    void readFailed(const db::Status& status);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
    DuplicateBillQuestion m_question;
    bool m_wasOpen[3] = {};
    bool m_codeWasOpen = false;
    bool m_tranWasOpen = false;
    // Every table was opened again as it was: otherwise the run did not finish.
    bool m_reopened = true;
    static constexpr int kFailuresShown = 5;
    int m_failedRows = 0;
    bool m_diskFull = false;  // some row failed for want of room
    QStringList m_firstFailures;
    // (old bill number, patient) -> new number of the doubled bills moved.
    std::map<std::pair<long long, std::string>, double> m_moves;
    std::unique_ptr<BalanceTotals> m_totals;
    struct StagedRewrite;
    std::vector<StagedRewrite> m_rewrites;
    db::SwapSet m_swap;
    db::Status m_stageFailure;
    ProgressPace m_pace;
};

// Lets the maintenance runs and the menu reach the balance reset, asking `question` about
// doubled bill numbers.
void InstallBalanceReset(DuplicateBillQuestion question);

}  // namespace tolvenix
