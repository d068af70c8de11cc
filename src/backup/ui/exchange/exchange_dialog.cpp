/*
 * Builds the shared body of the export and import dialogs: a form layout holding the table combo
 * and the text-file line edit, and a right-aligned OK/Cancel row. OK calls the subclass's OKClick
 * and Cancel rejects; subclasses add rows through form() and hide the table row when they work on
 * a caller's table.
 */
#include "backup/ui/exchange/exchange_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/exchange/report_tables.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

ExchangeDialog::ExchangeDialog(TFileForm& files, const QString& caption,
                               const QString& textCaption, QWidget* parent)
    : ResultDialog(parent), m_files(files) {
    setWindowTitle(caption);
    ComboBoxFile = new QComboBox(this);
    ComboBoxFile->setObjectName("ComboBoxFile");
    ComboBoxFile->addItems(ExchangeFileNames());
    EditText = new QLineEdit(this);
    EditText->setObjectName("EditText");
    // Wide enough for about forty average characters of a file name.
    EditText->setMinimumWidth(EditText->fontMetrics().averageCharWidth() * 40);

    m_form = new QFormLayout;
    LabelFile = new QLabel(kDataFileCaption, this);
    LabelFile->setBuddy(ComboBoxFile);
    m_form->addRow(LabelFile, ComboBoxFile);
    auto* textLabel = new QLabel(textCaption, this);
    textLabel->setBuddy(EditText);
    m_form->addRow(textLabel, EditText);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    // The dialog is fixed to its layout's size hint, so rows shown or hidden later resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(ComboBoxFile, EditText);
    setTabOrder(EditText, BitBtnOK);
    setTabOrder(BitBtnOK, BitBtnCancel);
}

void ExchangeDialog::hideTableChoice() {
    // The whole row, label included, is hidden while the combo keeps its items, and adjustSize
    // shrinks the dialog around the rows left.
    m_form->setRowVisible(ComboBoxFile, false);
    EditText->setFocus();
    adjustSize();
}

int ExchangeDialog::chosenTable() const {
    return FindReportTable(ComboBoxFile->currentText());
}

}  // namespace tolvenix::ui
