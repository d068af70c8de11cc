/*
 * A small dialog where the user types or picks a date for the schedule's day view. Each time the
 * dialog is shown, the edit is reset to the book's today. The spin arrows step the date one day at
 * a time, and the "..." button opens a date picker. OK parses the text, stores the date in
 * m_chosen for chosenDate and closes with kAccept; Cancel closes with zero.
 */
#include "schedule/ui/goto_date_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "schedule/appt_book.h"

namespace tolvenix::ui {

TGotoDateForm::TGotoDateForm(QWidget* parent) : ResultDialog(parent), m_edit(new DateEdit(this)) {
    setObjectName(QStringLiteral("GotoDateForm"));
    setWindowTitle(kGotoDateCaption);
    auto* label = new QLabel(QStringLiteral("Go to Date"), this);
    label->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Go to Date"));
    auto* spin = new SpinButton(this);
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    pick->setAccessibleName(QStringLiteral("Select date"));
    pick->setFixedWidth(28);
    // The spin button steps the date in the edit by one day: up goes forward, down goes back.
    connect(spin, &SpinButton::upClick, this, [this] { DateEditNextDay(m_edit); });
    connect(spin, &SpinButton::downClick, this, [this] { DateEditPrevDay(m_edit); });
    connect(pick, &QPushButton::clicked, this, [this] {
        QString text = m_edit->dateText();
        // The picker gets the current text and changes the edit only when a date was chosen.
        if (SelectDate(text)) m_edit->setDateText(text);
    });
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TGotoDateForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit);
    row->addWidget(spin);
    row->addWidget(pick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void TGotoDateForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // The date is reset on every show, not only at construction, so a dialog reused through ensure
    // does not open on the last date chosen.
    m_edit->setDateText(shortDateText(BookToday()));
    m_edit->setFocus();
}

void TGotoDateForm::BitBtnOKClick() {
    // An unreadable date reports its status and leaves the dialog open with m_chosen unchanged.
    auto date = readShortDate(m_edit->dateText());
    if (!date) {
        Messages::statusError(date.status());
        return;
    }
    m_chosen = *date;
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
