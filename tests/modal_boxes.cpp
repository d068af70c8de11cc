// Linked into every window test program: a scripted box runs a real modal loop, closed by a
// timer as a user answers it, so what was queued when it came up (a call of a window, a timer)
// is delivered inside the box as in the program, never only after the box "returned".
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "core/shell/messages.h"
#include "core/shell/scripted_box_loop.h"

namespace {

const bool kBoxesRunModalLoops = [] {
    tolvenix::SetScriptedBoxLoop([](const tolvenix::Message& message) {
        // A test without the application object has no loop to run.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        QDialog box(QApplication::activeWindow());
        box.setObjectName(QStringLiteral("ScriptedBox"));
        box.setWindowTitle(message.title);
        box.setModal(true);
        QTimer::singleShot(0, &box, [&box] { box.done(QDialog::Accepted); });
        box.exec();
    });
    return true;
}();

}  // namespace
