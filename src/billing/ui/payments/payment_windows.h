#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline constexpr int kApplyPaymentsWindowNumber = 85;

// Gives the main window's items their windows: "&Batch Payments" (and its speed button),
// "&Generate Finance Charges", "Generate &Contract Payments", "Post to &QuickBooks",
// "Receive I&nventory", the inventory "&Item List" and "&Reorder Report", and "&Bank Deposit
// Sheet". The menu asks the rights first.
void InstallPaymentWindows(TFileForm& files);

}  // namespace tolvenix::ui
