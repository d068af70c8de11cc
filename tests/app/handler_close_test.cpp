// A window's close served while its own handler is still on the stack: the answer to the
// handler's dialog and the window's close arrive in one pass of the dialog's loop (as a busy
// machine serves them), and commands arrive after the window closed (a screen reader's press is
// clicked a moment later). The close waits for the handler; a closed window takes no command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/patient_form.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

using ui::Command;

// The visible, enabled button of `window` with this caption (without its '&').
QAbstractButton* buttonCaptioned(QWidget* window, const QString& caption) {
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && plain(button->text()) == caption)
            return button;
    return nullptr;
}

// A dialog's OK, by the role it carries or its caption.
QAbstractButton* okOf(QWidget* dialog) {
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() &&
            (ui::RowButtonOf(button) == ui::RowButton::Ok || plain(button->text()) == "OK"))
            return button;
    return nullptr;
}

// A press through the accessibility interface, as a screen reader makes it: the button is
// clicked about 100 ms later.
void pressAccessibly(QAbstractButton* button) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Acts once on the first dialog that comes up (a scripted message box aside, which closes
// itself), from a timer in that dialog's loop.
class OnFirstDialog {
public:
    explicit OnFirstDialog(std::function<void(QWidget*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (m_acted || !modal || !modal->isVisible() ||
                modal->objectName() == QLatin1String("ScriptedBox"))
                return;
            m_acted = true;
            m_act(modal);
        });
        m_timer.start();
    }
    bool acted() const { return m_acted; }

private:
    std::function<void(QWidget*)> m_act;
    bool m_acted = false;
    QTimer m_timer;
};

class HandlerClose : public ProgramOnScreen {
protected:
    void SetUp() override {
        ProgramOnScreen::SetUp();
        if (HasFatalFailure()) return;
        // The closes ask what a window asks on its close (a bill's questions): left unanswered.
        m_messages.closeUnansweredQuestions();
        auto patients = cursor(tablePath(TableNo::Patient));
        ASSERT_TRUE(patients && patients->first() && !patients->eof());
        m_patient = QString::fromStdString(patients->asString("CODE")).trimmed();
    }

    // The Patient File on the list's first patient.
    QWidget* openPatientFile() {
        onNextModal<ui::TPatientList>([](ui::TPatientList* list) { list->okButton()->click(); });
        main().menuAction(Command::ListPatients)->trigger();
        QApplication::processEvents();
        auto* form = qobject_cast<ui::TPatientForm*>(openedWindow(main()));
        return form && form->TablePatient() ? form : nullptr;
    }

    // A bill of the first patient with one line entered and left.
    QWidget* openBillWithALine() {
        QWidget* bill = openWithoutDialogs(main(), Command::TransactionEntry);
        if (!bill || !enterRow(bill, m_patient)) return nullptr;
        key(bill, Qt::Key_Insert);
        key(bill, Qt::Key_Up);
        return bill;
    }

    QWidget* openBook() {
        QWidget* book = openWithoutDialogs(main(), Command::Appointments);
        return book && giveKeyboardTo(book) ? book : nullptr;
    }

    QString m_patient;
};

// The window's handler opens a dialog; in one pass of the dialog's loop the dialog is answered
// with its OK and the window is closed (as its title bar's close asks). The close is served
// once the handler has returned: the program lives on and the window closes.
TEST_F(HandlerClose, ADialogsAnswerAndTheWindowsCloseInOnePass) {
    const auto bill = [this] { return openBillWithALine(); };
    struct Road {
        const char* name;
        std::function<QWidget*()> open;
        // Starts the handler as a person does: a click on the button, or its key.
        const char* button;
        Qt::Key key;
    };
    const Road roads[] = {
        {"bill window, Line Detail", bill, "Line Detail...", {}},
        {"bill window, Billing Options", bill, "Billing...", {}},
        {"bill window, Pay Item", bill, "Pay Item...", {}},
        {"Patient File, Search", [this] { return openPatientFile(); }, "Search", {}},
        {"appointment book, employee list", [this] { return openBook(); }, nullptr, Qt::Key_F5},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QPointer<QWidget> window = road.open();
        ASSERT_TRUE(window) << "the window did not open";
        // Both posted before the dialog's loop runs again: served in one pass of it.
        OnFirstDialog answer([&window](QWidget* dialog) {
            if (QAbstractButton* ok = okOf(dialog)) {
                QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        });
        if (road.button) {
            QAbstractButton* button = buttonCaptioned(window, QString::fromLatin1(road.button));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            ASSERT_TRUE(giveKeyboardTo(window));
            key(window, road.key);
        }
        EXPECT_TRUE(answer.acted()) << "no dialog came up";
        EXPECT_TRUE(QTest::qWaitFor([&window] { return gone(window); }, 3000))
            << "the window stays open after its handler returned";
        closeAll();
    }
}

// A button pressed through the accessibility interface and the window closed at once: a click
// that arrives after the close does nothing, and a close that arrives inside what the click
// shows (the end-of-report box) waits for it. The program lives on and the window goes.
TEST_F(HandlerClose, APressAndACloseAtOnce) {
    struct Road {
        const char* name;
        std::function<QWidget*()> open;
        const char* pressed;
        QKeyCombination closeKey;
        // The close comes before the pressed button's click: the click finds the window closed.
        // Otherwise (the window's own Alt+C is clicked a moment later too) the click runs first
        // and the close comes inside what it shows.
        bool closedFirst;
    };
    const auto menuWindow = [this](Command command) {
        return [this, command] { return openWithoutDialogs(main(), command); };
    };
    const Road roads[] = {
        {"Item List, Preview and Alt+C", menuWindow(Command::InventoryItemList), "Preview",
         Qt::ALT | Qt::Key_C, false},
        {"Reorder Report, Preview and Alt+C", menuWindow(Command::InventoryReorderReport),
         "Preview", Qt::ALT | Qt::Key_C, false},
        {"Item List, Preview and Escape", menuWindow(Command::InventoryItemList), "Preview",
         QKeyCombination(Qt::Key_Escape), true},
        {"Patient File, Search and Ctrl+F4", [this] { return openPatientFile(); }, "Search",
         Qt::CTRL | Qt::Key_F4, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const QPointer<QWidget> window = road.open();
        ASSERT_TRUE(window) << "the window did not open";
        ASSERT_TRUE(giveKeyboardTo(window));
        m_messages.clear();
        // Whatever the late click brings up is answered, as the person would answer it.
        OnFirstDialog answer([](QWidget* dialog) {
            if (QAbstractButton* ok = okOf(dialog)) ok->click();
        });
        QAbstractButton* button = buttonCaptioned(window, QString::fromLatin1(road.pressed));
        ASSERT_NE(button, nullptr);
        pressAccessibly(button);
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        QTest::keyClick(at, road.closeKey.key(), road.closeKey.keyboardModifiers());
        EXPECT_TRUE(QTest::qWaitFor([&window] { return gone(window); }, 2000));
        // Well past the press's delay.
        QTest::qWait(400);
        if (road.closedFirst) {
            EXPECT_FALSE(answer.acted()) << "the pressed button ran on the closed window";
            EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
        }
        closeAll();
    }
}

}  // namespace
}  // namespace tolvenix::test
