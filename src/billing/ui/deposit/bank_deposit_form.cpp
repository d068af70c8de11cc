#include "billing/ui/deposit/bank_deposit_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/deposit/deposit_table.h"
#include "billing/ui/finance/charge_run_fields.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {
namespace {

DepositPrintHook& printHook() {
    static DepositPrintHook hook;
    return hook;
}

}  // namespace

void TBankDepositForm::setPrintHook(DepositPrintHook hook) {
    printHook() = std::move(hook);
}

TBankDepositForm::TBankDepositForm(TFileForm& files, QWidget* parent)
    : QDialog(parent), m_files(files) {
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
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TBankDepositForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBankDepositForm::reject);
    layout->addWidget(buttons);
    if (db::Cursor* firm = files.Firm.get(); firm && firm->first() && !firm->eof()) {
        EditBankName->setText(Text(*firm, "BANK_NAME"));
        EditAccount->setText(Text(*firm, "BANK_ACCT"));
    }
    EditDate->setDateText(shortDateText(Clock::instance().now().date()));
    EditCash->setFocus();
}

void TBankDepositForm::accept() {
    StoreBankDetails(m_files, EditBankName->text(), EditAccount->text());
    if (!DateEditsValid({EditDate}, false)) return;
    const QDate date = DateOfEdit(EditDate);
    auto table = BuildDepositTable(m_files, {StrToAmount(EditCash->text()), date, DataDir()});
    if (!table) {
        Messages::error(QString::fromStdString(table.status().message()));
        return;
    }
    if (Built) {
        Built(*table);
    } else if (printHook()) {
        printHook()(std::move(*table), date);
    }
    QDialog::accept();
}

}  // namespace tolvenix::ui
