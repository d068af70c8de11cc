/*
 * Asks for the code, description and kind of a new report definition. Each showing clears both
 * fields and selects column style. OK upper-cases the code, takes the kind from the radio buttons
 * and calls CreateReportDefinition on the form's shared ReportHeader cursor. A failure is shown
 * and the dialog stays open on the code; success closes it with kAccept.
 */
#include "templates/ui/definitions/new_report_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/help_context.h"
#include "templates/report_definition_store.h"

namespace tolvenix::ui {

TNewReportForm::TNewReportForm(TFileForm& files, QWidget* parent) : ResultDialog(parent), m_files(files) {
    setObjectName("NewReportForm");
    setWindowTitle(kNewReportCaption);
    MaskEditCode = new QLineEdit(this);
    MaskEditCode->setObjectName("MaskEditCode");
    // The code is held to 9 letters or digits, by length and by the validator; the box is sized to
    // about 14 average characters.
    MaskEditCode->setMaxLength(9);
    MaskEditCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), MaskEditCode));
    MaskEditCode->setMaximumWidth(MaskEditCode->fontMetrics().averageCharWidth() * 14);
    UpperCaseAsTyped(MaskEditCode);
    EditDesc = new QLineEdit(this);
    EditDesc->setObjectName("EditDesc");
    EditDesc->setMaxLength(40);
    EditDesc->setMinimumWidth(EditDesc->fontMetrics().averageCharWidth() * 42);

    auto* kinds = new QGroupBox(QStringLiteral("Report Type"), this);
    RadioColumn = new QRadioButton(QStringLiteral("Co&lumn Style"), kinds);
    RadioForm = new QRadioButton(QStringLiteral("&Form/Label Style"), kinds);
    RadioStatement = new QRadioButton(QStringLiteral("Client &Statement"), kinds);
    RadioInsurance = new QRadioButton(QStringLiteral("&Insurance"), kinds);
    auto* kindLayout = new QVBoxLayout(kinds);
    for (QRadioButton* b : {RadioColumn, RadioForm, RadioStatement, RadioInsurance}) kindLayout->addWidget(b);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Report &Code:"), MaskEditCode);
    form->addRow(QStringLiteral("&Description:"), EditDesc);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(NewHelpButton(this, 0), QDialogButtonBox::HelpRole);
    ok->setObjectName("BitBtnOK");
    cancel->setObjectName("BitBtnCancel");
    connect(ok, &QPushButton::clicked, this, &TNewReportForm::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kinds);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TNewReportForm::showEvent(QShowEvent* event) {
    // Fields are cleared on every show, so the same dialog opened again starts blank.
    MaskEditCode->clear();
    EditDesc->clear();
    RadioColumn->setChecked(true);
    ResultDialog::showEvent(event);
    MaskEditCode->setFocus();
}

void TNewReportForm::OKClick() {
    const QString code = MaskEditCode->text().trimmed().toUpper();
    // Trimmed and upper-cased again, with the text written back so the box shows what is stored:
    // "ab12" becomes "AB12".
    MaskEditCode->setText(code);
    // Column style is the kind when none of the other three is checked.
    const NewReportKind kind = RadioForm->isChecked()        ? NewReportKind::FormLabel
                               : RadioStatement->isChecked() ? NewReportKind::Statement
                               : RadioInsurance->isChecked() ? NewReportKind::Insurance
                                                             : NewReportKind::Column;
    // With no shared ReportHeader cursor an Invalid status carrying kInvalidNewReportMessage is
    // made, so that case takes the same error path as a failed create.
    db::Status s = m_files.ReportHeader ? CreateReportDefinition(*m_files.ReportHeader, code, EditDesc->text(), kind)
                                        : db::Status{db::ErrorKind::Invalid, kInvalidNewReportMessage.toStdString()};
    if (!s) {
        Messages::statusError(s);
        // Focus goes back to the code for another try.
        MaskEditCode->setFocus();
        return;
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
