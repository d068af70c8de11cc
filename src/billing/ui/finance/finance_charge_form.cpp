#include "billing/ui/finance/finance_charge_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "billing/finance/finance_charge_run.h"
#include "billing/ui/finance/run_progress_dialog.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

namespace {

// The window has no help topic of its own: its Help shows the contents.
constexpr int kFinanceHelp = 0;

QLineEdit* AmountEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

TFinanceChargeForm::TFinanceChargeForm(TFileForm& files, QWidget* parent)
    : QDialog(parent), m_files(files) {
    setWindowTitle(kFinanceChargeCaption);
    setObjectName(QStringLiteral("TFinanceChargeForm"));
    SetHelpContext(this, kFinanceHelp);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* selection = new QFormLayout;
    Fields.build(this, form, selection);
    const QDate today = SystemDate().date();
    EditEffective = new DateEdit(this);
    EditEffective->setObjectName(QStringLiteral("EditEffective"));
    EditEffective->setDateText(shortDateText(today));
    EditThrough = new DateEdit(this);
    EditThrough->setObjectName(QStringLiteral("EditThrough"));
    EditThrough->setDateText(shortDateText(today.addDays(-30)));
    EditRate = AmountEdit(this, QStringLiteral("EditRate"), QStringLiteral("0.000"));
    EditMinimumBalance = AmountEdit(this, QStringLiteral("EditMinimumBalance"), "0.01");
    EditMinimumCharge = AmountEdit(this, QStringLiteral("EditMinimumCharge"), "0.00");
    form->addRow(QStringLiteral("&Effective Date"), EditEffective);
    form->addRow(QStringLiteral("On Charges &Through"), EditThrough);
    form->addRow(QStringLiteral("Periodic &Interest Rate"), EditRate);
    form->addRow(QStringLiteral("Minimum B&alance"), EditMinimumBalance);
    form->addRow(QStringLiteral("Minimum C&harge"), EditMinimumCharge);
    layout->addLayout(form);
    AddSelectionAndButtons(this, layout, selection, kFinanceHelp);
    Fields.EditCode->setFocus();
}

void TFinanceChargeForm::accept() {
    FinanceChargeInput input;
    input.billingCode = Fields.EditCode->text();
    input.effectiveDate = DateOfEdit(EditEffective);
    input.chargesThrough = DateOfEdit(EditThrough);
    if (!DateEditsValid({EditEffective, EditThrough})) return;
    input.ratePercent = StrToAmount(EditRate->text());
    input.minimumBalance = StrToAmount(EditMinimumBalance->text());
    input.minimumCharge = StrToAmount(EditMinimumCharge->text());
    input.patients = Fields.selection();
    RunProgressDialog progress(this, kFinanceChargeCaption);
    const RunOutcome outcome = FinanceChargeRun(m_files, progress).Process(input);
    if (ReportRunOutcome(outcome, Fields.EditCode)) QDialog::accept();
}

}  // namespace tolvenix::ui
