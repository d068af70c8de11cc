/*
 * Asks for a new practice code and opens it through SwitchPractice, using the PracticeSwitch
 * handed in by the practice list. The edit is cleared and focused on every show. ok() checks the
 * code and closes with kAccept only when the switch succeeded.
 */
#include "core/ui/maintenance/select_practice_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/maintenance/maintenance_texts.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

TSelectPracticeForm::TSelectPracticeForm(PracticeSwitch with, QWidget* parent)
    : ResultDialog(parent), m_switch(std::move(with)), m_edit(new QLineEdit(this)) {
    setObjectName(QStringLiteral("SelectPracticeForm"));
    setWindowTitle(kCaption);
    // Up to five letters or digits, upper case.
    m_edit->setInputMask(QStringLiteral(">nnnnn;_"));
    auto* okButton = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TSelectPracticeForm::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto* label = new QLabel(kCodeLabel, this);
    label->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Practice Code"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

void TSelectPracticeForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    m_edit->clear();
    m_edit->setFocus();
}

void TSelectPracticeForm::ok() {
    // The code is trimmed and upper-cased before the check. An invalid code shows an error and
    // leaves the dialog open for another try.
    const QString code = m_edit->text().trimmed().toUpper();
    if (!ValidPracticeCode(code)) {
        Messages::error(MaintenanceText::kInvalidPracticeCode);
        return;
    }
    // A failed switch closes with 0, so the list does not show the logon.
    closeWith(SwitchPractice(code, m_switch) ? kAccept : 0);
}

}  // namespace tolvenix::ui
