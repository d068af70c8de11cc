/*
 * Implements the shared date keys for masked line edits: Shift+Up or Shift+Down and "+" or "-"
 * step the date a day, and F5 opens the date picker. Each step goes through stepDateEdit. It reads
 * the masked text with dateEditText and asks stepDateText for the moved date. It then writes the
 * result back with setDateEditText, or shows the status error and leaves the text unchanged.
 * DateEdit runs its key presses through these helpers before the base class does, and DateEditRow
 * wires a spin button and a picker button to the same steps.
 */
#include "core/ui/kit/date_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"

namespace tolvenix::ui {
namespace {

void stepDateEdit(QLineEdit* edit, int days) {
    const db::Result<QString> stepped = stepDateText(dateEditText(edit), days);
    if (!stepped) {
        Messages::statusError(stepped.status());
        return;
    }
    setDateEditText(edit, *stepped);
}

}  // namespace

void DateEditKeyDown(QLineEdit* edit, int& key, Qt::KeyboardModifiers shift) {
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Up && held == Qt::ShiftModifier) {
        stepDateEdit(edit, 1);
    } else if (key == Qt::Key_Down && held == Qt::ShiftModifier) {
        stepDateEdit(edit, -1);
    } else if (key == Qt::Key_F5) {
        QString text = dateEditText(edit);
        if (SelectDate(text)) setDateEditText(edit, text);
        // Cleared whether or not the picker was accepted, so F5 never reaches the edit.
        key = 0;
    }
}

void DateEditKeyPress(QLineEdit* edit, QChar& key) {
    if (key == u'+' || key == u'-') {
        stepDateEdit(edit, key == u'+' ? 1 : -1);
        key = QChar();
    }
}

void DateEditNextDay(QLineEdit* edit) {
    edit->setFocus();
    stepDateEdit(edit, 1);
}

void DateEditPrevDay(QLineEdit* edit) {
    edit->setFocus();
    stepDateEdit(edit, -1);
}

QString dateEditText(const QLineEdit* edit) {
    // Unmasked edits have no blanks to keep, so their plain text is used.
    return edit->inputMask().isEmpty() ? edit->text() : edit->displayText();
}

void setDateEditText(QLineEdit* edit, const QString& text) {
    const QStringList places = edit->displayText().split(u'/');
    QStringList parts = text.split(u'/');
    // Padding only when the display has as many slash-separated parts as the text: places " 3", "
    // 1", "2024" with widths 2, 2 and 4 turn "3/1/2024" into " 3/ 1/2024"; any other text is set
    // as given.
    if (!edit->inputMask().isEmpty() && parts.size() == places.size()) {
        for (qsizetype i = 0; i < parts.size(); ++i) {
            parts[i] = parts[i].trimmed().rightJustified(places[i].size(), u' ');
        }
        edit->setText(parts.join(u'/'));
    } else {
        edit->setText(text);
    }
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(inputMaskFromEditMask(DateEditMask));
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    // A date the keys put in is the user's edit, as typing is (a bound edit starts the edit).
    const QString before = displayText();
    // textEdited is emitted only when the key actually changed what the edit shows.
    const auto handled = [&] {
        event->accept();
        if (displayText() != before) emit textEdited(text());
    };
    if (m_keyDownHandled) {
        int key = event->key();
        DateEditKeyDown(this, key, event->modifiers());
        // Only F5 clears the key; Shift+Up and Shift+Down step the date but keep the key, so it
        // still reaches QLineEdit below.
        if (key != event->key()) return handled();  // the key was taken (cleared)
    }
    if (event->text().size() == 1) {
        QChar character = event->text().front();
        DateEditKeyPress(this, character);
        // DateEditKeyPress nulls "+" and "-" after stepping; any other character goes on to the
        // edit.
        if (character.isNull()) return handled();
    }
    QLineEdit::keyPressEvent(event);
}

QHBoxLayout* DateEditRow(QWidget* parent, DateEdit* edit, const QString& name, DateSpinStep step) {
    edit->setAccessibleName(name);
    auto* spin = new SpinButton(parent);
    spin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
    spin->setAccessibleNames(name + QStringLiteral(" next day"), name + QStringLiteral(" previous day"));
    auto* pick = new QPushButton(QStringLiteral("..."), parent);
    pick->setToolTip(QStringLiteral("Select date [F5]"));
    pick->setAccessibleName(name + QStringLiteral(" select date"));
    if (!edit->objectName().isEmpty()) pick->setObjectName(edit->objectName() + QStringLiteral("Pick"));
    pick->setFixedWidth(28);
    pick->setFocusPolicy(Qt::NoFocus);
    // Without a window step, a spin half focuses the edit and steps it one day.
    if (!step) step = [](QLineEdit* e, int days) { days > 0 ? DateEditNextDay(e) : DateEditPrevDay(e); };
    QObject::connect(spin, &SpinButton::upClick, edit, [edit, step] { step(edit, 1); });
    QObject::connect(spin, &SpinButton::downClick, edit, [edit, step] { step(edit, -1); });
    // The picker's result goes through setDateText, which, as QLineEdit::setText, does not emit
    // textEdited.
    QObject::connect(pick, &QPushButton::clicked, edit, [edit] {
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
