#include "core/ui/shell/child_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>

#include "core/ui/shell/child_layout.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

TChildForm::TChildForm(Lifetime lifetime, QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose, lifetime == Lifetime::FreedOnClose);
    // The main window's Ctrl+F4 closes the active child: the same key on the window menu of
    // every child, shown or hidden, would be ambiguous and close none.
    if (QMenu* menu = systemMenu()) {
        const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
        for (QAction* action : menu->actions())
            if (action->shortcuts().contains(closeKey)) action->setShortcuts({});
    }
}

bool TChildForm::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        if (PutOffCloseUnderModal(this)) {
            event->ignore();
            return true;
        }
        // The focus leaves the window's controls before its close handler runs, as a click on
        // its Close button takes it: what their leaving does is done while the window still
        // holds what it reads, never while it hides with its tables already released.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            setFocus(Qt::OtherFocusReason);
    }
    return QMdiSubWindow::event(event);
}

void TChildForm::closeEvent(QCloseEvent* event) {
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted()) LeaveChildForm(this);
        return;
    }
    HideChildForm(this, event);
}

void TChildForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CloseByEscape(this);
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}

}  // namespace tolvenix::ui
