/*
 * Registers the billing code, invoice list, claims management and fee adjustment windows with the
 * main window: creators that build forms by number, handlers for the menu commands, and the
 * pickers the record windows call. Every lambda here captures the main window and the file form by
 * reference, so both must outlive the factory, the command handlers and the record window links.
 * The claims window is made new for each command and given a bill opener that rebuilds it through
 * a guarded pointer, while the code window is reached through EnsureForm.
 */
#include "billing/ui/codes/billing_code_commands.h"

#include <QMdiArea>
#include <QPointer>

#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/claims/bill_status_form.h"
#include "billing/ui/codes/code_form.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/fees/fee_adjust_form.h"
#include "billing/ui/fees/fee_list.h"
#include "core/data/file_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

namespace {

// The code window on a new code (recno 0) or on a row of the code file.
void OpenCodeForm(TMainForm& main, uint32_t recno) {
    // When EnsureForm gives no form, or one that is not a TCodeForm, the cast yields null and
    // nothing opens.
    auto* form = qobject_cast<TCodeForm*>(main.EnsureForm(TCodeForm::FormNumber));
    if (!form) return;
    // FormSetup runs before the new record or the jump so the window's cursors are open; if a
    // pending edit of an open window is refused it returns early and the code window stays on its
    // row.
    form->FormSetup();
    if (recno == 0) form->BitBtnNewClick();
    else form->GotoRecNo(recno);
}

}  // namespace

ListChoice ChooseBillingCode(TFileForm& files, QWidget* parent, const QString& start,
                             bool selectMode) {
    TCodeList list(files, parent);
    list.SelectMode = selectMode;
    list.StartText = start;
    list.exec();
    // The choice takes the dialog's result and chosen record; the code text is added only on
    // accept, read from the shared code cursor the list left on the chosen row, and stays empty
    // when that cursor is missing or has no rows.
    ListChoice choice{list.ResultCode(), QString(), list.ChosenRecord()};
    if (choice.result == ResultDialog::kAccept && files.Code && !files.Code->isEmpty())
        choice.code = QString::fromStdString(files.Code->asString("CODE")).trimmed();
    return choice;
}

void LinkBillingPickers(TFileForm& files) {
    recordWindowLinks().chooseBillingCode = [&files](QWidget* parent, const QString& start) {
        return ChooseBillingCode(files, parent, start, false);
    };
    // Unlike the code picker, this also reports the fee schedule's record number; on cancel only
    // the result is set.
    recordWindowLinks().chooseFeeSchedule = [&files](QWidget* parent) {
        TFeeList list(files, parent);
        list.exec();
        ListChoice choice;
        choice.result = list.ResultCode();
        if (choice.result == ResultDialog::kAccept && files.FeeSchedule) {
            choice.code = QString::fromStdString(files.FeeSchedule->asString("FEE_CODE")).trimmed();
            choice.recno = files.FeeSchedule->recordNumber();
        }
        return choice;
    };
}

void InstallBillingCodeCommands(TMainForm& main, TFileForm& files) {
    LinkBillingPickers(files);
    main.factory().setCreator(TCodeList::FormNumber,
                              [&main, &files] { return new TCodeList(files, &main); });
    // The invoice list is opened by the billing and batch payment windows.
    main.factory().setCreator(TInvoiceList::FormNumber,
                              [&main, &files] { return new TInvoiceList(files, &main); });
    main.factory().setCreator(TCodeForm::FormNumber, [&main, &files] {
        auto* form = new TCodeForm(files);
        main.mdiArea()->addSubWindow(form);
        return form;
    });

    // The list runs modal in maintenance mode; its openCodeForm hook lets it open the code window
    // on a row or a new code, and is cleared once exec returns so the list holds no callback into
    // this handler.
    main.setCommandHandler(Command::ListBillingCodes, [&main] {
        auto* list = qobject_cast<TCodeList*>(main.EnsureForm(TCodeList::FormNumber));
        if (!list) return;
        list->Maintenance = true;
        list->openCodeForm = [&main](uint32_t recno) { OpenCodeForm(main, recno); };
        list->exec();
        list->openCodeForm = nullptr;
    });
    main.setCommandHandler(Command::ClaimsManagement, [&main, &files] {
        auto* form = new TBillStatusForm(files, BillOpener());
        // QPointer turns null when the claims window is freed on close, so a billing window that
        // closes after it is gone rebuilds nothing.
        QPointer<TBillStatusForm> list(form);
        // "Edit Bill...": a billing window of its own on the bill; the list is built again
        // after each bill it closes and when it closes, so changed balances and claim states
        // show while it is still open.
        form->setBillOpener([&files, list](int invoice, const QString&, db::Cursor*) {
            const auto rebuild = [list] {
                if (list) list->SetData();
            };
            TBillingForm* billing = OpenBillingForBill(files, false, invoice, 0, rebuild);
            // `billing` is null when no billing window opened, and then no refresh is hooked.
            if (billing) billing->SetListToRefresh(rebuild, list);
        });
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
    });
    main.setCommandHandler(Command::AdjustFeeSchedule, [&main, &files] {
        auto* form = new TFeeAdjustForm(files);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
    });
}

}  // namespace tolvenix::ui
