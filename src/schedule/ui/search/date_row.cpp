/*
 * Lays out labelled form rows whose field is a layout, and date rows made of a date edit, a spin
 * button that steps the date by a day, and a picker button. The spin and picker connections use
 * the edit as their context object, so they are dropped when the edit is destroyed.
 */
#include "schedule/ui/search/date_row.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {

void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field) {
    auto* label = new QLabel(caption, buddy->parentWidget());
    // The label's buddy is the edit itself, not the row layout, so the mnemonic moves focus into
    // the edit.
    label->setBuddy(buddy);
    form->addRow(label, field);
}

QHBoxLayout* DateEditRow(QWidget* parent, DateEdit* edit, const QString& name) {
    edit->setAccessibleName(name);
    auto* spin = new SpinButton(parent);
    spin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
    spin->setAccessibleNames(name + QStringLiteral(" next day"), name + QStringLiteral(" previous day"));
    auto* pick = new QPushButton(QStringLiteral("..."), parent);
    pick->setToolTip(QStringLiteral("Select date [F5]"));
    pick->setAccessibleName(name + QStringLiteral(" select date"));
    pick->setFixedWidth(28);
    // The picker never takes focus, so tabbing goes from the date edit straight to the next field.
    pick->setFocusPolicy(Qt::NoFocus);
    QObject::connect(spin, &SpinButton::upClick, edit, [edit] { DateEditNextDay(edit); });
    QObject::connect(spin, &SpinButton::downClick, edit, [edit] { DateEditPrevDay(edit); });
    QObject::connect(pick, &QPushButton::clicked, edit, [edit] {
        // The picker works on a copy of the text and writes it back only when SelectDate returns
        // true, so a cancelled pick leaves the edit unchanged.
        QString text = edit->dateText();
        if (SelectDate(text)) edit->setDateText(text);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(spin);
    row->addWidget(pick);
    row->addStretch();
    return row;
}

}  // namespace tolvenix::ui
