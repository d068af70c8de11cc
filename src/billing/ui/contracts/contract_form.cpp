#include "billing/ui/contracts/contract_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "billing/contracts/contract_run.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "billing/ui/finance/run_progress_dialog.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

namespace {

constexpr int kContractHelp = 7;

}  // namespace

TContractForm::TContractForm(TFileForm& files, QWidget* parent) : QDialog(parent), m_files(files) {
    setWindowTitle(kContractCaption);
    setObjectName(QStringLiteral("TContractForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpContext(this, kContractHelp);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* selection = new QFormLayout;
    Fields.build(this, form, selection);
    const QDate today = SystemDate().date();
    EditEffective = new DateEdit(this);
    EditEffective->setObjectName(QStringLiteral("EditEffective"));
    EditEffective->setDateText(shortDateText(today));
    EditLastCharge = new DateEdit(this);
    EditLastCharge->setObjectName(QStringLiteral("EditLastCharge"));
    EditLastCharge->setDateText(shortDateText(today.addDays(-1)));
    form->addRow(QStringLiteral("&Effective Date"), EditEffective);
    form->addRow(QStringLiteral("&Last Charge Before"), EditLastCharge);
    // Offered but not read by the run: contracts are selected by the other fields.
    EditContractType = NewCodeEdit(this, QStringLiteral("EditContractType"));
    EditContractType->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,10}")), EditContractType));
    selection->addRow(QStringLiteral("Patient C&ontract Type"), EditContractType);
    layout->addLayout(form);
    AddSelectionAndButtons(this, layout, selection, kContractHelp);
    Fields.EditCode->setFocus();
}

void TContractForm::accept() {
    ContractInput input;
    input.billingCode = Fields.EditCode->text();
    input.effectiveDate = DateOfEdit(EditEffective);
    input.lastChargeBefore = DateOfEdit(EditLastCharge);
    // An effective date left empty is today; the last-charge date must be a date.
    if (!DateEditsValid({EditEffective}) || !DateEditsValid({EditLastCharge}, false)) return;
    input.patients = Fields.selection();
    RunProgressDialog progress(this, kContractCaption);
    const RunOutcome outcome = ContractRun(m_files, progress).Process(input);
    if (ReportRunOutcome(outcome, Fields.EditCode)) QDialog::accept();
}

}  // namespace tolvenix::ui
