/*
 * Collects the cash, the bank name and account, and the deposit date, then builds the deposit work
 * table and hands it to the Built callback or else to the shell's printDeposit hook. The
 * constructor fills the bank details from the practice record and the date from the shared clock.
 * showEvent enables OK only when one of the two receivers exists, and accept checks the same
 * condition again before doing anything.
 */
#include "billing/ui/deposit/bank_deposit_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/deposit/deposit_table.h"
#include "billing/ui/finance/charge_run_fields.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/paths.h"
#include "core/data/row_text.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/typed_number_edit.h"
#include "core/ui/shell/window_links.h"

namespace tolvenix::ui {
TBankDepositForm::TBankDepositForm(TFileForm& files, QWidget* parent)
    : ResultDialog(parent), m_files(files) {
    setWindowTitle(kBankDepositCaption);
    setObjectName(QStringLiteral("TBankDepositForm"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditCash = new QLineEdit(this);
    EditCash->setObjectName(QStringLiteral("EditCash"));
    EditBankName = new QLineEdit(this);
    EditBankName->setObjectName(QStringLiteral("EditBankName"));
    EditBankName->setMaxLength(40);
    EditAccount = new QLineEdit(this);
    EditAccount->setObjectName(QStringLiteral("EditAccount"));
    EditAccount->setMaxLength(40);
    EditDate = new DateEdit(this);
    EditDate->setObjectName(QStringLiteral("EditDate"));
    form->addRow(QStringLiteral("Cash &To Deposit"), EditCash);
    form->addRow(QStringLiteral("&Bank Name"), EditBankName);
    form->addRow(QStringLiteral("&Account Number"), EditAccount);
    form->addRow(QStringLiteral("&Deposit Date"), EditDate);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TBankDepositForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBankDepositForm::reject);
    layout->addWidget(buttons);
    // A failed read of the practice record is reported, and a read that finds no record also
    // leaves both bank boxes empty.
    if (auto firm = PracticeRecord(files); !ReportFailure(firm) && *firm) {
        EditBankName->setText(Text(**firm, "BANK_NAME"));
        EditAccount->setText(Text(**firm, "BANK_ACCT"));
    }
    EditDate->setDateText(shortDateText(Clock::instance().now().date()));
    EditCash->setFocus();
}

void TBankDepositForm::showEvent(QShowEvent* event) {
    // Checked on every show, so a Built callback or hook set after construction still enables OK.
    const bool canUse = Built || windowLinks().printDeposit;
    m_ok->setEnabled(canUse);
    m_ok->setToolTip(canUse ? QString()
                            : QStringLiteral("Printing the deposit sheet is not available yet."));
    ResultDialog::showEvent(event);
}

void TBankDepositForm::accept() {
    // Repeats the showEvent check so a direct call does nothing without a receiver.
    if (!Built && !windowLinks().printDeposit) return;
    // The bank details are stored before the date and cash are checked, so they are kept even when
    // the entry is then rejected.
    StoreBankDetails(m_files, EditBankName->text(), EditAccount->text());
    if (!DateEditsValid({EditDate}, false)) return;
    const QDate date = DateOfEdit(EditDate);
    // A cash text that TypedNumberOf rejects yields no value, and the dialog stays open.
    const std::optional<double> cash = TypedNumberOf(EditCash, TypedDecimals::Cents);
    if (!cash) return;
    // A failed build is shown and the dialog stays open with nothing handed on.
    auto table = BuildDepositTable(m_files, {*cash, date, DataDir()});
    if (!table) {
        Messages::statusError(table.status());
        return;
    }
    // Built wins when both Built and the print hook are set.
    if (Built) {
        Built(*table);
    } else {
        // The run reads the table shared, so this exclusive cursor goes first.
        table->cursor.reset();
        windowLinks().printDeposit(table->path, date);
    }
    // Calls the base QDialog::accept directly so this override is not re-entered.
    QDialog::accept();
}

}  // namespace tolvenix::ui
