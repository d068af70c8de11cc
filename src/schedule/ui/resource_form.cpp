/*
 * A dialog that edits an employee row's schedule settings: slot length, first and last appointment
 * times, and whether notes show. setEmployeeRow loads the row's values into the controls. OK
 * checks the two times, then writes every field and posts, but only while the row is out of browse
 * state; Cancel cancels the row's edit. The caller puts the row in edit before showing the dialog.
 * If the dialog is closed another way while the row is still in edit, done runs the OK steps.
 */
#include "schedule/ui/resource_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"
#include "schedule/schedule_time.h"

namespace tolvenix::ui {

namespace {

// Shows an HHMM time as hh:mm with an AM/PM choice: 1330 gives PM and "01:30", 1200 gives PM and
// "12:00", 930 gives AM and "09:30". Only times from 1300 up lose 1200, so the 12 o'clock hour
// keeps its 12.
void showTime(int t, QLineEdit* edit, QComboBox* ampm) {
    ampm->setCurrentIndex(t >= 1200 ? 1 : 0);
    if (t >= 1300) t -= 1200;
    edit->setText(QStringLiteral("%1:%2").arg(t / 100, 2, 10, QLatin1Char('0'))
                      .arg(t % 100, 2, 10, QLatin1Char('0')));
}

}  // namespace

TResourceForm::TResourceForm(QWidget* parent)
    : ResultDialog(parent), m_code(new QLabel(this)), m_name(new QLabel(this)),
      m_length(new QComboBox(this)), m_first(new QLineEdit(this)),
      m_firstAmPm(new QComboBox(this)), m_last(new QLineEdit(this)),
      m_lastAmPm(new QComboBox(this)),
      m_notes(new QCheckBox(QStringLiteral("Show Appointment Notes on Daily View"), this)) {
    setObjectName(QStringLiteral("ResourceForm"));
    setWindowTitle(kResourceCaption);
    m_length->addItems({QStringLiteral("5 Minutes"), QStringLiteral("10 Minutes"),
                        QStringLiteral("15 Minutes"), QStringLiteral("20 Minutes"),
                        QStringLiteral("30 Mintues"), QStringLiteral("60 Minutes")});
    // No length is selected until setEmployeeRow finds the stored length in the list.
    m_length->setCurrentIndex(-1);
    for (QLineEdit* e : {m_first, m_last}) {
        // Two digit places, a fixed colon and two more digit places, with "_" shown in the blanks.
        e->setInputMask(QStringLiteral("00\\:00;_"));
        e->setMaximumWidth(70);
    }
    for (QComboBox* c : {m_firstAmPm, m_lastAmPm}) c->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    auto timeRow = [this](QLineEdit* e, QComboBox* c) {
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(c);
        row->addStretch();
        return row;
    };
    auto* form = new QFormLayout;
    auto* employeeRow = new QHBoxLayout;
    employeeRow->addWidget(m_code);
    employeeRow->addWidget(m_name, 1);
    form->addRow(QStringLiteral("Employee"), employeeRow);
    auto* lengthLabel = new QLabel(QStringLiteral("Appointment Length"), this);
    lengthLabel->setBuddy(m_length);
    form->addRow(lengthLabel, m_length);
    auto* firstLabel = new QLabel(QStringLiteral("First Appointment"), this);
    firstLabel->setBuddy(m_first);
    form->addRow(firstLabel, timeRow(m_first, m_firstAmPm));
    auto* lastLabel = new QLabel(QStringLiteral("Last Appointment"), this);
    lastLabel->setBuddy(m_last);
    form->addRow(lastLabel, timeRow(m_last, m_lastAmPm));
    form->addRow(m_notes);
    m_firstAmPm->setAccessibleName(QStringLiteral("First Appointment AM or PM"));
    m_lastAmPm->setAccessibleName(QStringLiteral("Last Appointment AM or PM"));
    auto* ok = NewRowButton(RowButton::Ok, this, QStringLiteral("OK"));
    auto* cancel = NewRowButton(RowButton::Cancel, this, QStringLiteral("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TResourceForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TResourceForm::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TResourceForm::setEmployeeRow(db::Cursor* row) {
    m_row = row;
    // A null row clears the link and leaves the controls as they were.
    if (!row) return;
    m_code->setText(QString::fromStdString(row->asString("EMPLOYEE")));
    m_name->setText(QString::fromStdString(row->asString("TITLE")));
    m_notes->setChecked(row->asBool("APPT_NOTES"));
    const int len = int(row->asNumber("APPT_LEN"));
    // Selects the entry whose minutes equal the stored length; for example, 15 selects index 2.
    for (int i = 0; i < 6; ++i)
        if (kSlotLengths[i] == len) m_length->setCurrentIndex(i);
    // A stored length that is not in the list keeps the choice as it was: OK then keeps it.
    showTime(int(row->asNumber("FIRST_APPT")), m_first, m_firstAmPm);
    showTime(int(row->asNumber("LAST_APPT")), m_last, m_lastAmPm);
}

// Both AM/PM boxes must have a choice, then both times must parse. Each failure focuses its
// control and leaves the dialog open.
void TResourceForm::BitBtnOKClick() {
    for (QComboBox* c : {m_firstAmPm, m_lastAmPm}) {
        if (c->currentIndex() < 0) {
            Messages::error(kSelectAmPmMessage);
            c->setFocus();
            return;
        }
    }
    // OptionsTime turns the text and the PM flag into a stored time; an empty result stops here
    // with the invalid-time message.
    const auto first = OptionsTime(m_first->text(), m_firstAmPm->currentIndex() == 1);
    if (!first) {
        Messages::error(kInvalidTimeMessage);
        m_first->setFocus();
        return;
    }
    const auto last = OptionsTime(m_last->text(), m_lastAmPm->currentIndex() == 1);
    if (!last) {
        Messages::error(kInvalidTimeMessage);
        m_last->setFocus();
        return;
    }
    // Fields are written only while the caller holds the row in edit; in browse state the dialog
    // simply closes accepted.
    if (m_row && m_row->state() != db::CursorState::Browse) {
        // Each write runs only if the one before it succeeded, so the first failure is the one
        // reported and post is never reached after it.
        db::Status s = m_row->setNumber("FIRST_APPT", *first);
        if (s) s = m_row->setNumber("LAST_APPT", *last);
        if (s) s = m_row->setBool("APPT_NOTES", m_notes->isChecked());
        // With a stored length that is not in the list and nothing chosen, it is kept.
        if (s && m_length->currentIndex() >= 0)
            s = m_row->setNumber("APPT_LEN", kSlotLengths[m_length->currentIndex()]);
        if (s) s = m_row->post();
        // A failed write or post keeps the dialog open, with the row still in edit.
        if (!s) {
            Messages::statusError(s);
            return;
        }
    }
    closeWith(kAccept);
}

void TResourceForm::CancelClick() {
    // Cancelling the pending edit hands the row back to the caller in browse state.
    if (m_row && m_row->state() != db::CursorState::Browse) m_row->cancel();
    closeWith(3);
}

void TResourceForm::done(int r) {
    // Closed another way while the row is still in edit: the OK steps run.
    if (m_row && m_row->state() != db::CursorState::Browse && ResultCode() == 0) {
        BitBtnOKClick();
        if (ResultCode() == 0) return;
    }
    ResultDialog::done(r);
}

}  // namespace tolvenix::ui
