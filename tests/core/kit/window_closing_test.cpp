// A window closed while one of its own modal dialogs is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include "core/ui/kit/window_closing.h"
#include "test_app.h"

namespace tolvenix::ui {
namespace {

// A window that puts its close off under a modal dialog, as the program's windows do.
class Window : public QWidget {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Close && PutOffCloseUnderModal(this)) {
            event->ignore();
            return true;
        }
        return QWidget::event(event);
    }
};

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
        bool openAfterTheClose = false;
        QTimer::singleShot(0, dialog, [&] {
            ShotCounter looks;
            qApp->installEventFilter(&looks);
            window.close();
            // A refusal is told by the dialog; asking again would repeat it. The put-off close
            // has looked again a few times, or closed the window once the dialog went.
            if (refuses)
                EXPECT_TRUE(QTest::qWaitFor([&looks] { return looks.shots >= 3; }, 30000));
            else
                EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 30000));
            qApp->removeEventFilter(&looks);
            EXPECT_EQ(dialog->asked, 1);
            openAfterTheClose = window.isVisible();
            if (dialog->isVisible()) dialog->accept();  // the user answers the dialog
        });
        dialog->exec();
        // A refusing dialog keeps the window until the user has answered it.
        EXPECT_EQ(openAfterTheClose, refuses);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 30000));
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
