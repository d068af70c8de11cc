/*
 * Builds the "Generate Finance Charges" window on the shared run frame and turns its entries into
 * one FinanceChargeInput for FinanceChargeRun. The constructor adds the through-date and three
 * amount rows to form() before finishLayout(). accept() checks the dates, then each amount in
 * turn, and only when all pass hands the input to run().
 */
#include "billing/ui/finance/finance_charge_form.h"

#include <QFormLayout>
#include <QLineEdit>

#include "billing/finance/finance_charge_run.h"
#include "core/maintenance/practice_selection.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/typed_number_edit.h"

namespace tolvenix::ui {

namespace {

// A right-aligned amount edit whose fixed width comes from CodeWidth, so the look-up hint has room
// beside it.
QLineEdit* AmountEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(CodeWidth(edit));
    return edit;
}

}  // namespace

TFinanceChargeForm::TFinanceChargeForm(TFileForm& files, QWidget* parent)
    : ChargeRunForm(files, kFinanceChargeCaption, QStringLiteral("TFinanceChargeForm"),
                    kFinanceChargeHelpContext, parent) {
    // Defaults to thirty days before the system date.
    EditThrough = addDate(QStringLiteral("On Charges &Through"), QStringLiteral("EditThrough"),
                          SystemDate().date().addDays(-30));
    EditRate = AmountEdit(this, QStringLiteral("EditRate"), QStringLiteral("0.000"));
    EditMinimumBalance = AmountEdit(this, QStringLiteral("EditMinimumBalance"), "0.01");
    EditMinimumCharge = AmountEdit(this, QStringLiteral("EditMinimumCharge"), "0.00");
    form()->addRow(QStringLiteral("Periodic &Interest Rate"), EditRate);
    form()->addRow(QStringLiteral("Minimum B&alance"), EditMinimumBalance);
    form()->addRow(QStringLiteral("Minimum C&harge"), EditMinimumCharge);
    finishLayout();
}

void TFinanceChargeForm::accept() {
    FinanceChargeInput input;
    input.billingCode = Fields.EditCode->text();
    input.effectiveDate = DateOfEdit(EditEffective);
    input.chargesThrough = DateOfEdit(EditThrough);
    // Both date edits are checked together before any amount. The first failing check returns with
    // nothing run and the window left open.
    if (!DateEditsValid({EditEffective, EditThrough})) return;
    // The rate takes any number of decimals (its default shows three), while the two minimums are
    // read as cents.
    const std::optional<double> rate = TypedNumberOf(EditRate, TypedDecimals::Any);
    if (!rate) return;
    const std::optional<double> minimumBalance = TypedNumberOf(EditMinimumBalance, TypedDecimals::Cents);
    if (!minimumBalance) return;
    const std::optional<double> minimumCharge = TypedNumberOf(EditMinimumCharge, TypedDecimals::Cents);
    if (!minimumCharge) return;
    input.ratePercent = *rate;
    input.minimumBalance = *minimumBalance;
    input.minimumCharge = *minimumCharge;
    // The patient selection comes from the shared fields below the form.
    input.patients = Fields.selection();
    run([&](RunProgress& progress) { return FinanceChargeRun(m_files, progress).Process(input); });
}

}  // namespace tolvenix::ui
