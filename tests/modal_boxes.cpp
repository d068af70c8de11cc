// Linked into every window test program: a scripted box runs a real modal loop, closed by a
// timer as a user answers it, so what was queued when it came up (a call of a window, a timer)
// is delivered inside the box as in the program, never only after the box "returned".
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "core/shell/messages.h"
#include "core/shell/scripted_box_loop.h"

namespace {

const bool kBoxesRunModalLoops = [] {
    tolvenix::SetScriptedBoxLoop([](const tolvenix::Message& message) {
        // A test without the application object has no loop to run.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        const QPointer<QWidget> before = QApplication::activeWindow();
        QDialog box(before);
        box.setObjectName(QStringLiteral("ScriptedBox"));
        box.setWindowTitle(message.title);
        box.setModal(true);
        QTimer::singleShot(0, &box, [&box] { box.done(QDialog::Accepted); });
        box.exec();
        // The window manager gives the keyboard back to the window the box came over.
        if (before && before->isVisible()) QApplication::setActiveWindow(before);
    });
    return true;
}();

}  // namespace
