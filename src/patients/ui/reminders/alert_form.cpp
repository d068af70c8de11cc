/*
 * Builds and keeps the program's one Patient Alert dialog. The dialog is held through a QPointer,
 * so AlertForm() gives null once the dialog is gone as well as before it is made. ShowAlert fills
 * the labels and read-only memo, clears Remove Alert, runs the dialog modally and reports the
 * tick. CheckRecall hands ShowAlert to the recall check for each due alert and shows a failed
 * status in an error box.
 */
#include "patients/ui/reminders/alert_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {
namespace {

// The QPointer clears itself when the dialog is deleted, so a stale dialog is never handed out.
QPointer<TAlertForm>& TheAlertForm() {
    static QPointer<TAlertForm> form;
    return form;
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

TAlertForm* AlertForm() {
    return TheAlertForm();
}

void SetAlertForm(TAlertForm* form) {
    TheAlertForm() = form;
}

TAlertForm::TAlertForm(TFileForm& files, QWidget* parent) : QDialog(parent), m_files(files) {
    setObjectName("AlertForm");
    setWindowTitle(kPatientAlertCaption);
    setModal(true);
    LabelCode = new QLabel(this);
    LabelCode->setObjectName("LabelCode");
    LabelName = new QLabel(this);
    LabelName->setObjectName("LabelName");
    QLabel* codeCaption = BoldLabel(QStringLiteral("Patient Code:"), this);
    QLabel* nameCaption = BoldLabel(QStringLiteral("Patient Name:"), this);
    codeCaption->setBuddy(LabelCode);
    nameCaption->setBuddy(LabelName);
    LabelCode->setAccessibleName(QStringLiteral("Patient Code"));
    LabelName->setAccessibleName(QStringLiteral("Patient Name"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(QStringLiteral("Alert"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CheckBoxRemove = new QCheckBox(QStringLiteral("Remove Alert"), this);
    CheckBoxRemove->setObjectName("CheckBoxRemove");
    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    // OK only accepts; the tick is read after exec returns, so closing the dialog any other way
    // still reports it.
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* labels = new QGridLayout;
    labels->addWidget(codeCaption, 0, 0);
    labels->addWidget(LabelCode, 0, 1);
    labels->addWidget(nameCaption, 1, 0);
    labels->addWidget(LabelName, 1, 1);
    labels->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBoxRemove);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(Memo1, 1);
    layout->addLayout(bottom);
    resize(386, 276);
}

void TAlertForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        // Centred on its screen's available area each time it is shown, after the base class has
        // shown it.
        move(screen->availableGeometry().center() - rect().center());
    }
    // The beep and the focus on OK come with every showing, one per alert.
    QApplication::beep();
    BitBtnOK->setFocus();
}

bool TAlertForm::ShowAlert(const PatientAlert& alert) {
    Memo1->setPlainText(alert.text);
    LabelCode->setText(alert.code);
    LabelName->setText(alert.name);
    // Cleared before each run so a tick on one alert does not carry over to the next.
    CheckBoxRemove->setChecked(false);
    exec();
    return CheckBoxRemove->isChecked();
}

void TAlertForm::CheckRecall(const QString& patient, const QString& kind) {
    const db::Status s = tolvenix::CheckRecall(
        m_files, patient, kind, [this](const PatientAlert& alert) { return ShowAlert(alert); });
    // Only a failed status is shown; success is silent.
    if (!s) Messages::statusError(s);
}

}  // namespace tolvenix::ui
