/*
 * Builds the "Receive Inventory" entry window and posts one receipt per "&Post" through
 * ReceiveInventory. Quantity and cost are checked first. A refused receipt shows its message and
 * moves the focus, while a posted one clears the three edits for the next item. "&Cancel" only
 * clears; "C&lose" closes.
 */
#include "billing/ui/inventory/receive_inventory_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/inventory/receive_inventory.h"
#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/typed_number_edit.h"

namespace tolvenix::ui {

TReceiveInventoryForm::TReceiveInventoryForm(TFileForm& files, QWidget* parent)
    : ui::ResultDialog(parent), m_files(files) {
    setWindowTitle(kReceiveInventoryCaption);
    setObjectName(QStringLiteral("TReceiveInventoryForm"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditItem = NewCodeEdit(this, QStringLiteral("EditItem"));
    EditQuantity = new QLineEdit(this);
    EditQuantity->setObjectName(QStringLiteral("EditQuantity"));
    EditCost = new QLineEdit(this);
    EditCost->setObjectName(QStringLiteral("EditCost"));
    form->addRow(QStringLiteral("&Item"), EditItem);
    form->addRow(QStringLiteral("&Quantity"), EditQuantity);
    form->addRow(QStringLiteral("C&ost"), EditCost);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* post = buttons->addButton(QStringLiteral("&Post"), QDialogButtonBox::ActionRole);
    post->setDefault(true);
    // ResetRole keeps "&Cancel" from closing the dialog, so it works as the clear button; only
    // "C&lose" carries RejectRole.
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("C&lose"), QDialogButtonBox::RejectRole);
    connect(post, &QPushButton::clicked, this, &TReceiveInventoryForm::BitBtnPostClick);
    connect(cancel, &QPushButton::clicked, this, &TReceiveInventoryForm::BitBtnCancelClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TReceiveInventoryForm::reject);
    layout->addWidget(buttons);
    EditItem->setFocus();
}

void TReceiveInventoryForm::BitBtnPostClick() {
    // Quantity takes any decimals and cost takes cents. Either refusal returns before anything is
    // posted, leaving the entries as typed.
    const std::optional<double> quantity = TypedNumberOf(EditQuantity, TypedDecimals::Any);
    if (!quantity) return;
    const std::optional<double> cost = TypedNumberOf(EditCost, TypedDecimals::Cents);
    if (!cost) return;
    const ReceiptResult result = ReceiveInventory(m_files, EditItem->text(), *quantity, *cost);
    if (!result.ok) {
        Messages::error(result.message);
        (result.focus == ReceiptResult::Field::Quantity ? EditQuantity : EditItem)->setFocus();
        return;
    }
    // Clearing after a good post readies the window for the next item without closing it.
    BitBtnCancelClick();
}

void TReceiveInventoryForm::BitBtnCancelClick() {
    EditItem->clear();
    EditQuantity->clear();
    EditCost->clear();
    EditItem->setFocus();
}

}  // namespace tolvenix::ui
