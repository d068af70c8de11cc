// A window's deletion and commands against the handlers of the window on the stack: a freed
// window is never deleted under its handler's box, nor under a box of another window's handler
// when it was closed outside any loop; a closed window takes no command until shown again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "test_app.h"

namespace tolvenix::ui {
namespace {

// A box shown by a handler: `inside` runs in its loop, then the box is answered.
void boxRunning(const std::function<void()>& inside) {
    QDialog box;
    box.setModal(true);
    QTimer::singleShot(0, &box, [&] {
        inside();
        box.accept();
    });
    box.exec();
}

// The window closed by a timer inside its own handler's box, the box's loop serving events
// well past the close: the window (and the box it would free with it) stands until the
// handler has returned, then goes.
TEST(WindowHandlers, AWindowIsFreedOnlyOnceItsHandlerHasReturned) {
    test::EnsureTestApplication();
    struct Road {
        const char* name;
        void (*close)(QDialog*);
    };
    for (const Road& road : {Road{"its close", [](QDialog* w) { w->close(); }},
                             Road{"its Cancel", [](QDialog* w) { w->reject(); }}}) {
        SCOPED_TRACE(road.name);
        QPointer<QDialog> window = new QDialog;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* button = new QPushButton(QStringLiteral("Print"), window);
        window->show();
        bool standsInTheBox = false, standsAfter = false;
        QObject::connect(button, &QPushButton::clicked, [&] {
            boxRunning([&] {
                road.close(window);
                QTest::qWait(100);
                standsInTheBox = !window.isNull();
            });
            standsAfter = !window.isNull();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(standsInTheBox);
        EXPECT_TRUE(standsAfter) << "freed under its handler";
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 2000))
            << "never freed";
        delete window.data();
    }
}

// A freed child window closed outside any event loop is not deleted by the first loop that
// runs, a box of another window's handler: it goes once that loop has returned.
TEST(WindowHandlers, AWindowClosedOutsideAnyLoopIsNotFreedInAnotherHandlersBox) {
    test::EnsureTestApplication();
    QMdiArea area;
    QPointer<QMdiSubWindow> closed = area.addSubWindow(new QWidget);
    closed->setAttribute(Qt::WA_DeleteOnClose);
    auto* button = new QPushButton(QStringLiteral("Delete"), &area);
    area.show();
    closed->show();
    closed->close();
    bool standsInTheBox = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        boxRunning([&] {
            QCoreApplication::sendPostedEvents();
            standsInTheBox = !closed.isNull();
        });
    });
    button->click();
    EXPECT_TRUE(standsInTheBox);
    EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed.isNull(); }, 2000));
    delete closed.data();
}

// A command that arrives after its window closed does nothing: a click or key sent to it, and
// a button's delayed click (a screen reader's press) that comes after the close. Shown again,
// the window takes commands again.
TEST(WindowHandlers, AClosedWindowTakesNoCommandUntilShownAgain) {
    test::EnsureTestApplication();
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("&Search"), &window);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    button->animateClick();
    window.close();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::qWait(300);  // well past the delayed click
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isDown());

    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tolvenix::ui
