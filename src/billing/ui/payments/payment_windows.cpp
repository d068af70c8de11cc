/*
 * Wires the main window's payment, finance charge, contract payment, export posting, inventory and
 * bank deposit commands to their windows. The batch payment window is registered with the main
 * form's factory under window number 85. It is made once, and later commands reuse it. Every other
 * command builds a new window and passes it to ShowOnce, which deletes it on close and shows it
 * either window-modal or modeless. If there is no main form, no handler is installed, and `files`
 * must outlive the handlers that capture it by reference.
 */
#include "billing/ui/payments/payment_windows.h"

#include <QDialog>

#include "billing/ui/contracts/contract_form.h"
#include "billing/ui/deposit/bank_deposit_form.h"
#include "billing/ui/export/quickbooks_post_form.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "billing/ui/inventory/item_list_form.h"
#include "billing/ui/inventory/receive_inventory_form.h"
#include "billing/ui/payments/apply_payments_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

namespace {

// Shows a window made for this one use; it frees itself when closed.
void ShowOnce(QDialog* window, bool modal) {
    // Deleting on close is what lets each handler call new on every command without keeping the
    // pointer, so no pointer to the window may be kept after it closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        // open() shows the dialog modal but returns at once, so the command handler finishes
        // before the user closes it.
        window->open();
    } else {
        window->show();
        // raise() puts the new window above its siblings.
        window->raise();
    }
}

}  // namespace

void InstallPaymentWindows(TFileForm& files) {
    TMainForm* main = MainForm();
    // Without a main form the commands keep no handler and do nothing.
    if (!main) return;
    // The batch payment window stays once made; closing it only hides it.
    main->factory().setCreator(kApplyPaymentsWindowNumber,
                               [&files, main] { return new TApplyPaymentsForm(files, main); });
    // EnsureForm makes window 85 through the creator above only when it does not exist yet.
    main->setCommandHandler(Command::BatchPayments, [main] {
        auto* form =
            qobject_cast<TApplyPaymentsForm*>(main->EnsureForm(kApplyPaymentsWindowNumber));
        // qobject_cast gives null when the form under that number is not a TApplyPaymentsForm.
        if (!form) return;
        // FormSetup runs only the first time, so a window that was hidden keeps its state when it
        // is shown again.
        if (!form->started()) form->FormSetup();
        form->show();
        form->raise();
    });
    main->setCommandHandler(Command::GenerateFinanceCharges, [&files, main] {
        ShowOnce(new TFinanceChargeForm(files, main), false);
    });
    main->setCommandHandler(Command::GenerateContractPayments,
                            [&files, main] { ShowOnce(new TContractForm(files, main), false); });
    main->setCommandHandler(Command::PostToQuickBooks, [&files, main] {
        // Export posting and the bank deposit sheet are the two modal windows; the rest are
        // modeless.
        ShowOnce(new TQuickBooksPostForm(files, main), true);
    });
    main->setCommandHandler(Command::ReceiveInventory, [&files, main] {
        ShowOnce(new TReceiveInventoryForm(files, main), false);
    });
    main->setCommandHandler(Command::InventoryItemList, [&files, main] {
        // The item list and the reorder report are the same form class, told apart by the mode
        // constant passed in.
        ShowOnce(new TItemListForm(files, kItemListMode, main), false);
    });
    main->setCommandHandler(Command::InventoryReorderReport, [&files, main] {
        ShowOnce(new TItemListForm(files, kReorderMode, main), false);
    });
    main->setCommandHandler(Command::BankDepositSheet,
                            [&files, main] { ShowOnce(new TBankDepositForm(files, main), true); });
}

}  // namespace tolvenix::ui
