#pragma once

#include <QString>

namespace tolvenix {

// Warnings of the bill-line rule when a party of the line cannot be found: the line is still
// posted, and that party's totals are left as they are.
inline const QString TranPatientNotOnFileText = QStringLiteral(
    "Patient %1 is not on file: the line of bill %2 did not change the patient's totals.");
inline const QString TranBillNotOnFileText =
    QStringLiteral("Bill %1 is not available: its line did not change the bill's totals.");
inline const QString TranPartyNotOnFileText = QStringLiteral(
    "Responsible party %1 is not on file: the line of bill %2 did not change the family "
    "totals.");
// When a line that was not written could not take its totals back out again.
inline const QString TranTotalsNotTakenBackText = QStringLiteral(
    "The line of bill %1 was not saved, and the totals it had changed could not be put back. "
    "Run Reset Balances to correct the totals.");

// One summary for a run that posts many lines (the balance reset): a line per kind with the
// number of bill lines and the first few codes.
inline const QString MissingRowsSummaryTitle = QStringLiteral(
    "Some bill lines did not change every total because a row they name is not on file:");
inline const QString MissingPatientsSummaryText =
    QStringLiteral("%1 line(s) of patients not on file: %2");
inline const QString MissingBillsSummaryText =
    QStringLiteral("%1 line(s) of bills not available: %2");
inline const QString MissingPartiesSummaryText =
    QStringLiteral("%1 line(s) of responsible parties not on file: %2");

}  // namespace tolvenix
