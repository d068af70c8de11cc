// A window closed while one of its own modal dialogs is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/ui/kit/window_closing.h"
#include "test_app.h"

namespace tolvenix::ui {
namespace {

// A window (or dialog) that puts its close off under a modal dialog, as the program's do.
template <class Base>
class PuttingOff : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Close && PutOffCloseUnderModal(this)) {
            event->ignore();
            return true;
        }
        return Base::event(event);
    }
};

using Window = PuttingOff<QWidget>;
using PuttingOffDialog = PuttingOff<QDialog>;

// A dialog whose Cancel can refuse, as a detail window refuses a record its rules refuse.
class RefusingDialog : public QDialog {
public:
    using QDialog::QDialog;
    int asked = 0;
    bool refuses = true;

protected:
    void reject() override {
        ++asked;
        if (!refuses) QDialog::reject();
    }
};

// Counts the single-shot timers that fire: a put-off close looks again for a modal window on one.
class ShotCounter : public QObject {
public:
    int shots = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched->inherits("QSingleShotTimer")) ++shots;
        return false;
    }
};

TEST(PutOffClose, ADialogIsCancelledOnceAndTheWindowClosesOnceNoDialogIsLeft) {
    test::EnsureTestApplication();
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "the dialog refuses its Cancel" : "the dialog cancels");
        Window window;
        window.show();
        auto* dialog = new RefusingDialog(&window);
        dialog->refuses = refuses;
        bool openInTheDialogsLoop = false;
        QTimer::singleShot(0, dialog, [&] {
            ShotCounter looks;
            qApp->installEventFilter(&looks);
            window.close();
            // A refusal is told by the dialog; asking again would repeat it. The put-off close
            // has looked again a few times, and waits for the dialog's exec() to return.
            EXPECT_TRUE(QTest::qWaitFor([&looks] { return looks.shots >= 3; }, 30000));
            qApp->removeEventFilter(&looks);
            EXPECT_EQ(dialog->asked, 1);
            EXPECT_EQ(dialog->isVisible(), refuses);
            openInTheDialogsLoop = window.isVisible();
            if (dialog->isVisible()) dialog->accept();  // the user answers the dialog
        });
        dialog->exec();
        EXPECT_TRUE(openInTheDialogsLoop);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 30000));
    }
}

// What a window's handler has up when its window is closed: each runs a loop of its own, and
// calls `inside` in its innermost one.
struct ModalRun {
    const char* name;
    std::function<void(QWidget* window, const std::function<void()>& inside)> run;
};

const ModalRun kModalRuns[] = {
    {"a dialog",
     [](QWidget* window, const std::function<void()>& inside) {
         auto* dialog = new QDialog(window);
         QTimer::singleShot(0, dialog, inside);
         dialog->exec();
     }},
    {"a box over a dialog",
     [](QWidget* window, const std::function<void()>& inside) {
         auto* dialog = new QDialog(window);
         QTimer::singleShot(0, dialog, [dialog, inside] {
             auto* box = new QMessageBox(QMessageBox::Question, "Question", "Sure?",
                                         QMessageBox::Yes | QMessageBox::No, dialog);
             QTimer::singleShot(0, box, inside);
             box->exec();
         });
         dialog->exec();
     }},
    {"a popup menu",
     [](QWidget* window, const std::function<void()>& inside) {
         auto* menu = new QMenu(window);
         menu->addAction("Copy");
         QTimer::singleShot(0, menu, inside);
         menu->exec(window->mapToGlobal(QPoint(5, 5)));
     }},
    {"a dialog of a popup menu's item",
     [](QWidget* window, const std::function<void()>& inside) {
         // A chosen item's handler runs in the menu's loop, the menu already gone; that loop
         // too serves events before its exec() returns.
         auto* menu = new QMenu(window);
         QAction* item = menu->addAction("Edit");
         QObject::connect(item, &QAction::triggered, window, [window, inside] {
             auto* dialog = new QDialog(window);
             QTimer::singleShot(0, dialog, inside);
             dialog->exec();
             QTest::qWait(200);
         });
         QTimer::singleShot(0, menu, [menu, item] {
             menu->hide();
             item->trigger();
         });
         menu->exec(window->mapToGlobal(QPoint(5, 5)));
     }},
};

// A window freed on its close, closed while a handler of it has a dialog, box or popup up. The
// close waits until the handler has returned, however long the loops go on serving events after
// it was asked (a busy machine serves the close's retry before exec() returns): the handler
// never runs on in a freed window.
TEST(PutOffClose, AWindowIsNeverFreedUnderTheHandlerThatOpenedItsDialog) {
    test::EnsureTestApplication();
    for (const ModalRun& modal : kModalRuns) {
        SCOPED_TRACE(modal.name);
        QPointer<QWidget> window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        bool upInTheLoop = false, standsAfterExec = false;
        modal.run(window, [&] {
            window->close();
            QTest::qWait(200);  // ten times the close's pause
            upInTheLoop = window && window->isVisible();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog was cancelled";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the popup was closed";
        });
        standsAfterExec = window && window->isVisible();
        EXPECT_TRUE(upInTheLoop);
        EXPECT_TRUE(standsAfterExec) << "freed under its handler";
        // Back in the test's loop: the close comes.
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 2000));
        if (window) delete window.data();
    }
}

// A window freed on its close, closed while its handler keeps the program answering with
// processEvents() (a progress window up) instead of a loop of its own: the close, asked from
// inside the pump, waits until the handler has returned, and then comes.
TEST(PutOffClose, AWindowIsNeverFreedUnderAHandlerThatPumpsEvents) {
    test::EnsureTestApplication();
    struct Case {
        const char* name;
        bool progressUp;      // a window-modal progress dialog is up: the close cancels it
        bool markedInside;    // the handler marks a widget inside the window, not the window
    };
    for (const Case& c : {Case{"closed with no modal up", false, false},
                          Case{"closed under its progress dialog", true, false},
                          Case{"a widget inside it held busy", false, true}}) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* inside = new QWidget(window);
        window->show();
        bool standsInThePump = true, cancelled = false;
        QTimer::singleShot(0, window, [&] {
            BusyHandler busy(c.markedInside ? inside : window.data());
            QDialog* progress = nullptr;
            if (c.progressUp) {
                progress = new QDialog(window);
                progress->setWindowModality(Qt::WindowModal);
                progress->show();
            }
            QTimer::singleShot(0, window, [&window] { window->close(); });
            QElapsedTimer pumping;
            pumping.start();
            while (pumping.elapsed() < 200) {  // ten times the close's pause
                QCoreApplication::processEvents();
                standsInThePump = standsInThePump && window && window->isVisible();
                if (!window) return;
            }
            cancelled = progress && !progress->isVisible();
            window->setWindowTitle("done");  // what the handler does after its run
        });
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 2000))
            << "the close never came";
        EXPECT_TRUE(standsInThePump) << "freed under its handler";
        EXPECT_EQ(cancelled, c.progressUp);
        if (window) delete window.data();
    }
}

// The close waits for no loop that never comes back: a window-modal dialog opened without a loop
// of its own, and a modal window (as a detail window opened from a dialog) that puts off its own
// close while its box is up, whose own loop the close ends.
TEST(PutOffClose, AWindowWaitsForNoLoopThatIsNotItsHandlers) {
    test::EnsureTestApplication();
    {
        SCOPED_TRACE("a dialog opened without a loop");
        QPointer<QWidget> window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        auto* dialog = new QDialog(window);
        dialog->open();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), dialog);
        window->close();
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, 2000));
        if (window) delete window.data();
    }
    {
        SCOPED_TRACE("a modal window of a modal window, closed under its own box");
        Window owner;
        owner.show();
        auto* opener = new PuttingOffDialog(&owner);
        QTimer::singleShot(0, opener, [opener] {
            auto* modalWindow = new PuttingOffDialog(opener);
            QTimer::singleShot(0, modalWindow, [modalWindow] {
                QMessageBox box(QMessageBox::Question, "Question", "Sure?",
                                QMessageBox::Yes | QMessageBox::No, modalWindow);
                QTimer::singleShot(0, &box, [modalWindow] { modalWindow->close(); });
                box.exec();
            });
            QTimer::singleShot(5000, modalWindow, [modalWindow] {
                ADD_FAILURE() << "the modal window waits for its own loop";
                modalWindow->done(QDialog::Rejected);
            });
            modalWindow->exec();  // ends with the close
            opener->accept();
        });
        opener->exec();
    }
}

// Closes put off under a request belong to it: when it gives up they are dropped, while a close
// asked outside any request still comes once the dialog is answered.
TEST(PutOffClose, ACloseARequestGaveUpIsDroppedWithIt) {
    test::EnsureTestApplication();
    Window requested, asked;
    requested.show();
    asked.show();
    auto* dialog = new RefusingDialog(&requested);
    QTimer::singleShot(0, dialog, [&] {
        {
            CloseRequest request;
            requested.close();
            request.giveUp();  // another window would not close
        }
        // Asked after it: its retry comes after the dropped one's.
        asked.close();
        dialog->accept();  // the user answers the dialog
    });
    dialog->exec();
    EXPECT_TRUE(QTest::qWaitFor([&asked] { return !asked.isVisible(); }, 1000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requested.isVisible());
}

}  // namespace
}  // namespace tolvenix::ui
