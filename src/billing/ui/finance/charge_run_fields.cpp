#include "billing/ui/finance/charge_run_fields.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/ledger/bill_session_detail.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

namespace {

// "From" and "To" side by side, each with its label as buddy.
QWidget* Range(QWidget* parent, const QString& name, QLineEdit** from, QLineEdit** to) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *from = NewCodeEdit(row, QStringLiteral("Edit%1From").arg(name));
    *to = NewCodeEdit(row, QStringLiteral("Edit%1To").arg(name));
    auto* fromLabel = new QLabel(QStringLiteral("From"), row);
    auto* toLabel = new QLabel(QStringLiteral("To"), row);
    fromLabel->setBuddy(*from);
    toLabel->setBuddy(*to);
    (*from)->setAccessibleName(name + QStringLiteral(" From"));
    (*to)->setAccessibleName(name + QStringLiteral(" To"));
    layout->addWidget(fromLabel);
    layout->addWidget(*from);
    layout->addWidget(toLabel);
    layout->addWidget(*to);
    return row;
}

}  // namespace

void ChargeRunFields::build(QWidget* parent, QFormLayout* codeForm, QFormLayout* selectionForm) {
    EditCode = NewCodeEdit(parent, QStringLiteral("EditCode"));
    codeForm->addRow(QStringLiteral("&Billing Code"), EditCode);
    EditType1 = NewCodeEdit(parent, QStringLiteral("EditType1"));
    EditType2 = NewCodeEdit(parent, QStringLiteral("EditType2"));
    selectionForm->addRow(QStringLiteral("Patient Type &1"), EditType1);
    selectionForm->addRow(QStringLiteral("Patient Type &2"), EditType2);
    selectionForm->addRow(
        QStringLiteral("Range of &Patients"),
        Range(parent, QStringLiteral("Patient"), &EditPatientFrom, &EditPatientTo));
    selectionForm->addRow(
        QStringLiteral("Range of P&roviders"),
        Range(parent, QStringLiteral("Provider"), &EditProviderFrom, &EditProviderTo));
}

PatientSelection ChargeRunFields::selection() const {
    return {EditPatientFrom->text(), EditPatientTo->text(),    EditType1->text(),
            EditType2->text(),       EditProviderFrom->text(), EditProviderTo->text()};
}

void AddSelectionAndButtons(QDialog* dialog, QVBoxLayout* layout, QFormLayout* selection,
                            int help) {
    auto* box = new QGroupBox(QStringLiteral("Selection"), dialog);
    box->setLayout(selection);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(NewHelpButton(dialog, help), QDialogButtonBox::HelpRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

QDate DateOfEdit(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() ? bill_detail::DateOf(*date) : QDate();
}

bool DateEditEmpty(const DateEdit* edit) {
    return edit->dateText().trimmed().remove(QLatin1Char('/')).trimmed().isEmpty();
}

bool DateEditsValid(std::initializer_list<DateEdit*> edits, bool allowEmpty) {
    for (DateEdit* edit : edits) {
        if (DateOfEdit(edit).isValid() || (allowEmpty && DateEditEmpty(edit))) continue;
        Messages::error(InvalidDateText.arg(edit->dateText()));
        edit->setFocus();
        return false;
    }
    return true;
}

}  // namespace tolvenix::ui
