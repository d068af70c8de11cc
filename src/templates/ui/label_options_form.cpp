/*
 * A small dialog that asks for the first label row and column to print. OK checks both edits as
 * counts up to kMostLabels through TypedCountOf, and only when both pass does it store them and
 * accept. row() and column() therefore keep their earlier values (0 at first) after Cancel or
 * refused input.
 */
#include "templates/ui/label_options_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/kit/typed_number_edit.h"

namespace tolvenix::ui {
namespace {

// Matches the three-character limit that the edits set on typing.
constexpr int kMostLabels = 999;

}  // namespace

TLabelOptionsForm::TLabelOptionsForm(QWidget* parent) : ResultDialog(parent) {
    setObjectName("LabelOptionsForm");
    setWindowTitle(kCaption);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(3);
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 8);
        return e;
    };
    MaskEditRow = edit("MaskEditRow");
    MaskEditCol = edit("MaskEditCol");
    auto* form = new QFormLayout;
    auto* rowLabel = new QLabel(QStringLiteral("First Label &Row to Print"), this);
    rowLabel->setBuddy(MaskEditRow);
    auto* colLabel = new QLabel(QStringLiteral("First Label Co&lumn to Print"), this);
    colLabel->setBuddy(MaskEditCol);
    form->addRow(rowLabel, MaskEditRow);
    form->addRow(colLabel, MaskEditCol);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setObjectName("BitBtnOK");
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName("BitBtnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(MaskEditRow, MaskEditCol);
}

// The stored values are assigned only after both checks pass, so a bad column leaves a good row
// unstored as well. The checks stop at the first edit that fails.
void TLabelOptionsForm::accept() {
    const std::optional<int> row = TypedCountOf(MaskEditRow, kMostLabels);
    if (!row) return;
    const std::optional<int> column = TypedCountOf(MaskEditCol, kMostLabels);
    if (!column) return;
    m_row = *row;
    m_column = *column;
    ResultDialog::accept();
}

}  // namespace tolvenix::ui
