#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"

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

// `TMainForm.ResetBalances`: rebuilds the guarantor, patient and bill totals from the bill
// lines. Clears every total, repairs doubled bill numbers, posts every line again through the
// shared component (whose rule adds it into the totals) and rebuilds each bill's tax and tax
// line. Address, patient and bill files are held exclusively throughout. A bill that ends
// settled keeps its aging insurer (AGING_INS), which the bill's status rule leaves alone at a
// zero balance.
class BalanceReset {
public:
    BalanceReset(PracticeTables& tables, MaintenanceProgress& progress,
                 DuplicateBillQuestion question);

    // With `ask` the run first asks "Reset patient and bill balances?". True when it ran through
    // and changed every row; a row it could not change (held elsewhere, a failed write) is
    // named in an error at the end and the run reports failure.
    bool Run(bool ask);
    // The question alone: true on OK.
    static bool Confirm();

private:
    bool openExclusive();
    void restore();
    void clearPass(int table, const QString& step);
    void checkDuplicates();
    void moveLines(double from, double to, const QString& patient, const QString& earlierPatient);
    void postLines();
    void billTotals();
    void showCount(int position, int count);
    // Counts a row of `table` (0: a new row) that could not be changed when `status` failed.
    void failed(int table, uint32_t recno, const db::Status& status);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
    DuplicateBillQuestion m_question;
    bool m_wasOpen[3] = {};
    bool m_codeWasOpen = false;
    bool m_tranWasOpen = false;
    static constexpr int kFailuresShown = 5;
    int m_failedRows = 0;
    // AGING_INS of each bill (by record number) before the run.
    std::map<uint32_t, std::string> m_agingInsurer;
    QStringList m_firstFailures;
};

// Lets the maintenance runs and the menu reach the balance reset, asking `question` about
// doubled bill numbers.
void InstallBalanceReset(DuplicateBillQuestion question);

}  // namespace tolvenix
