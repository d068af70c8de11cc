#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

namespace tolvenix::ui {

// Sees every event of the application before its widget does: records the last activity, turns
// F1 into the help contents, gives Alt and an underlined letter of a work-area window to that
// window before the main menu and, while TrapEnter is on, lets Enter and the arrows walk the
// controls.
// Marks a field where Enter keeps its own meaning while Enter walks the controls: it confirms
// the dialog (the last field of a sign-on, where a user types and presses Enter).
void LetEnterConfirm(QWidget* field, bool on = true);

class AppMessageHook : public QObject {
    Q_OBJECT

public:
    AppMessageHook(std::function<void()> onActivity, std::function<void()> onHelp,
                   QObject* parent = nullptr);

    // Keys of the main menu that win over a control's own use of them (Ctrl+E is Estimates,
    // not the end of the line), except a text field's select-all, undo and redo: Ctrl+A in a
    // field selects its text, elsewhere it opens the appointment book.
    void setMenuShortcuts(QList<QKeySequence> shortcuts) { m_menuShortcuts = std::move(shortcuts); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onActivity;
    std::function<void()> m_onHelp;
    QList<QKeySequence> m_menuShortcuts;
};

}  // namespace tolvenix::ui
