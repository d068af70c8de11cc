/*
 * Edits the default system date. The edit shows the current SystemDate, and the user can step it a
 * day at a time with the spin button or pick a date from the calendar dialog. OK parses the edit's
 * text and stores it with SetSystemDate; Cancel stores nothing.
 */
#include "core/ui/maintenance/system_date_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/maintenance/practice_selection.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {

TSystemDateForm::TSystemDateForm(QWidget* parent) : ResultDialog(parent), m_edit(new DateEdit(this)) {
    setObjectName(QStringLiteral("SystemDateForm"));
    setWindowTitle(kCaption);
    // A tool button, the size of the other "..." list buttons beside an edit.
    auto* calendar = new QToolButton(this);
    calendar->setText(QStringLiteral("..."));
    auto* spin = new SpinButton(this);
    auto* okButton = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    okButton->setDefault(true);
    // Focus moves to the edit first, so typing continues there after the calendar closes.
    connect(calendar, &QToolButton::clicked, this, [this] {
        m_edit->setFocus();
        QString text = m_edit->dateText();
        // SelectDate works on a copy of the text, and the edit changes only when SelectDate
        // returns true.
        if (SelectDate(text)) m_edit->setDateText(text);
    });
    // Up moves to the next day and down to the previous one, starting from the date in the edit.
    connect(spin, &SpinButton::upClick, this, [this] { DateEditNextDay(m_edit); });
    connect(spin, &SpinButton::downClick, this, [this] { DateEditPrevDay(m_edit); });
    connect(okButton, &QPushButton::clicked, this, &TSystemDateForm::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* label = new QLabel(QStringLiteral("&Date:"), this);
    label->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Default system date"));
    calendar->setAccessibleName(QStringLiteral("Choose the date from a calendar"));
    calendar->setToolTip(QStringLiteral("Calendar [F5]"));
    spin->setAccessibleNames(QStringLiteral("Next day"), QStringLiteral("Previous day"));
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{label, m_edit, calendar, spin})
        row->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void TSystemDateForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // The edit is loaded on every show, so it always starts from the date currently stored.
    m_edit->setDateText(shortDateText(SystemDate().date()));
}

void TSystemDateForm::ok() {
    // Unreadable text shows the parse status and keeps the dialog open with nothing stored.
    auto date = readShortDate(m_edit->dateText());
    if (!date.ok()) {
        Messages::statusError(date.status());
        return;
    }
    // The date is stored before the dialog accepts, so the caller sees it once exec() returns.
    SetSystemDate(*date);
    accept();
}

}  // namespace tolvenix::ui
