/*
 * Lays out the fee-schedule deletion dialog with a box for the schedule to delete, a box for the
 * schedule to reassign to, an explanatory note and OK/Cancel buttons. OKClick passes both texts to
 * DeleteFeeSchedule. On failure it shows the outcome's message and moves focus to the box named by
 * the outcome's field, and it accepts the dialog only when the rule succeeds.
 */
#include "billing/ui/fees/delete_fee_schedule_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/fees/fee_schedules.h"
#include "billing/ui/fees/fee_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

namespace {

const QString kReassignNote = QStringLiteral(
    "Every patient and insurance company that uses the deleted fee schedule is moved to the "
    "schedule in \"Reassign To\". Leave it empty to leave them without a fee schedule.");

}  // namespace

TDeleteFeeScheduleForm::TDeleteFeeScheduleForm(TFileForm& files, QWidget* parent)
    : ui::ResultDialog(parent), m_files(files) {
    setObjectName("DeleteFeeScheduleForm");
    setWindowTitle(kDeleteFeeScheduleCaption);
    EditDelete = NewFeeScheduleEdit(this, "EditDelete");
    EditReassign = NewFeeScheduleEdit(this, "EditReassign");
    auto* form = new QFormLayout;
    auto* deleteLabel = new QLabel(QStringLiteral("&Delete Fee Schedule:"), this);
    deleteLabel->setBuddy(EditDelete);
    auto* reassignLabel = new QLabel(QStringLiteral("&Reassign To:"), this);
    reassignLabel->setBuddy(EditReassign);
    form->addRow(deleteLabel, EditDelete);
    form->addRow(reassignLabel, EditReassign);
    auto* note = new QLabel(kReassignNote, this);
    note->setWordWrap(true);
    // Widens the wrapped note to about 48 average characters so it does not squeeze the form.
    note->setMinimumWidth(note->fontMetrics().averageCharWidth() * 48);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &TDeleteFeeScheduleForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void TDeleteFeeScheduleForm::OKClick() {
    RuleOutcome o;
    {
        // The hourglass is scoped to the delete, so it is gone before any error box appears.
        HourglassCursor hourglass;
        o = DeleteFeeSchedule(m_files, EditDelete->text(), EditReassign->text());
    }
    if (!o) {
        Messages::error(o.message);
        (o.field == kReassignField ? EditReassign : EditDelete)->setFocus();
        return;
    }
    accept();
}

}  // namespace tolvenix::ui
