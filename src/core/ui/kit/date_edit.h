#pragma once

#include <QLineEdit>
#include <functional>

class QHBoxLayout;

namespace tolvenix::ui {

// The keys shared by every date edit. They work on any line edit that carries the date mask
// (DateEditMask); a text that is neither the empty date text nor a date shows the date error
// box and stays as it is.

// Key-down: Shift+Up a day later, Shift+Down a day earlier (exactly Shift: no Ctrl, no Alt;
// the key is left for the edit); F5 with any modifiers opens the date picker on the edit's
// text and clears the key (0).
void DateEditKeyDown(QLineEdit* edit, int& key, Qt::KeyboardModifiers shift);
// Key-press: "+" a day later, "-" a day earlier; the character is cleared (null) so that it
// does not reach the edit. From today when the edit is empty.
void DateEditKeyPress(QLineEdit* edit, QChar& key);
// The spin-button halves beside a date edit: focus the edit, then step it a day.
void DateEditNextDay(QLineEdit* edit);
void DateEditPrevDay(QLineEdit* edit);

// A date edit's text with its blanks and literals ("  /  /    " when empty, " 3/ 1/2024");
// QLineEdit::text() drops the blanks.
QString dateEditText(const QLineEdit* edit);
// Puts a date text ("3/1/2024") into a masked date edit with the day and month right-aligned
// in their places (" 3/ 1/2024"), as the edit shows a date it is given.
void setDateEditText(QLineEdit* edit, const QString& text);

// A masked date edit that runs the date keys itself.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QString dateText() const { return dateEditText(this); }
    void setDateText(const QString& text) { setDateEditText(this, text); }

    // Off for the windows where Shift+Up, Shift+Down and F5 do not belong to the date keys;
    // "+" and "-" always step.
    void setKeyDownHandled(bool handled) { m_keyDownHandled = handled; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_keyDownHandled = true;
};

// What a spin-button half does to its date edit (days: 1 up, -1 down).
using DateSpinStep = std::function<void(QLineEdit* edit, int days)>;

// A date edit with its spin buttons (a day back or forward: the shared day steps unless the
// window gives its own) and its picker button, in a row ending in a stretch; `name` names the
// three for accessibility tools, and the picker is named after the edit's object name
// ("<edit>Pick").
QHBoxLayout* DateEditRow(QWidget* parent, DateEdit* edit, const QString& name, DateSpinStep step = {});

}  // namespace tolvenix::ui
