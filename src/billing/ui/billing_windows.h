#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TBillingForm;

// The openers other windows use (the patient window's "Edit Item", "New Bill" and "New Plan";
// later the claims and batch payment windows): each makes a billing window of its own, which
// frees itself when closed and then calls `returned`.
// Opens the bill (or estimate) and, when `line` is a record number, moves to that line.
TBillingForm* OpenBillingForBill(TFileForm& files, bool estimate, double bill, uint32_t line,
                                 std::function<void()> returned = {});
// Starts a new bill (or estimate) for the patient: the header is filled, and the bill is made
// when the user enters the grid.
TBillingForm* StartBillingForPatient(TFileForm& files, bool estimate, const QString& patient,
                                     const QDate& date, std::function<void()> returned = {});

// Gives the other subsystems' windows the billing windows through the shell's links: a bill
// opened or started (the patient window, the appointment dialog's Billing button), the billing
// code list and the code window (the appointment dialog's code pick). The installation below
// does this too.
void LinkBillingWindows();

// Makes the billing windows of the main window (the numbered one and those made per use) and
// the calculator, and gives them to its menu items.
void InstallBillingWindows(TFileForm& files);

}  // namespace tolvenix::ui
