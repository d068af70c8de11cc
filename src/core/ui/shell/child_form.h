#pragma once

#include <QMdiSubWindow>

namespace tolvenix::ui {

// A feature window inside the main window. A kept window only hides when closed (its data and
// state stay for the next use); a self-freeing one is deleted, which clears its factory entry.
// Every child closes the same way: Escape presses its Close or Cancel button, and a close asked
// while a modal window is up waits for it (its own dialogs are cancelled first).
class TChildForm : public QMdiSubWindow {
    Q_OBJECT

public:
    enum class Lifetime { Kept, FreedOnClose };

    explicit TChildForm(Lifetime lifetime, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tolvenix::ui
