/*
 * A modal dialog that asks what to do with a bill number given to two bills. The window shows
 * three fixed lines of explanation, the two bills' texts passed to ask, a checkbox that stops
 * further warnings, and Correct and Cancel buttons. ask fills the two labels, runs the dialog with
 * exec, and returns whether Correct closed it together with the checkbox state.
 */
#include "billing/ui/bill_warning_form.h"

#include "core/ui/kit/row_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TBillWarningForm::TBillWarningForm(QWidget* parent)
    : ResultDialog(parent),
      m_earlier(new QLabel(this)),
      m_later(new QLabel(this)),
      m_stop(new QCheckBox(
          QStringLiteral("Do not show this warning again (correct all duplicates)"), this)) {
    setObjectName(QStringLiteral("BillWarningForm"));
    setWindowTitle(QStringLiteral("Warning!"));
    auto* correct = new QPushButton(QStringLiteral("Correct"), this);
    auto* cancel = NewRowButton(RowButton::Cancel, this, QStringLiteral("Cancel"));
    // Correct closes the dialog with kAccept, the only result code that ask reads as Correct.
    connect(correct, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"Duplicate Billing Assigned to Separate Patients",
                             "Select the Correct button below to reassign the secord billing.",
                             "Select the Cancel button below to skip duplicate billings."}) {
        layout->addWidget(new QLabel(QString::fromLatin1(line), this));
    }
    // The two bills' labels sit below the fixed lines, and the checkbox sits below the labels.
    layout->addWidget(m_earlier);
    layout->addWidget(m_later);
    layout->addWidget(m_stop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(correct);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

DuplicateBillAnswer TBillWarningForm::ask(const QString& earlier, const QString& later) {
    m_earlier->setText(earlier);
    m_later->setText(later);
    exec();
    // The checkbox is read whichever way the dialog closed, so ticking it and pressing Cancel
    // still reports it ticked. ask never resets the checkbox, so a later call starts from its last
    // state.
    return {ResultCode() == kAccept, m_stop->isChecked()};
}

}  // namespace tolvenix::ui
