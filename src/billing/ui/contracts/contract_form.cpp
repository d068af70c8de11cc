/*
 * Adds a last-charge date and a contract-type box to the shared charge-run form, then on OK
 * gathers the billing code, the effective and last-charge dates and the patient selection into a
 * ContractInput and runs ContractRun through the form's run helper with its progress.
 */
#include "billing/ui/contracts/contract_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "billing/contracts/contract_run.h"
#include "core/maintenance/practice_selection.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {

namespace {

constexpr int kContractHelp = 7;

}  // namespace

TContractForm::TContractForm(TFileForm& files, QWidget* parent)
    : ChargeRunForm(files, kContractCaption, QStringLiteral("TContractForm"), kContractHelp,
                    parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Defaults to the day before SystemDate, not the wall clock.
    EditLastCharge = addDate(QStringLiteral("&Last Charge Before"),
                             QStringLiteral("EditLastCharge"), SystemDate().date().addDays(-1));
    // Offered but not read by the run: contracts are selected by the other fields.
    EditContractType = NewCodeEdit(this, QStringLiteral("EditContractType"));
    EditContractType->setFixedWidth(CodeWidth(EditContractType));
    // Accepts at most ten letters or digits, and an empty box passes the validator.
    EditContractType->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,10}")), EditContractType));
    selection()->addRow(QStringLiteral("Patient C&ontract Type"), EditContractType);
    finishLayout();
}

void TContractForm::accept() {
    ContractInput input;
    input.billingCode = Fields.EditCode->text();
    input.effectiveDate = DateOfEdit(EditEffective);
    // Both dates are read before they are checked; if either check fails the filled input is
    // dropped and no run starts.
    input.lastChargeBefore = DateOfEdit(EditLastCharge);
    // An effective date left empty is today; the last-charge date must be a date.
    if (!DateEditsValid({EditEffective}) || !DateEditsValid({EditLastCharge}, false)) return;
    input.patients = Fields.selection();
    // The lambda captures input by reference, so input must outlive every call run makes to it.
    run([&](RunProgress& progress) { return ContractRun(m_files, progress).Process(input); });
}

}  // namespace tolvenix::ui
