#pragma once

// Driving the program's windows as a person at the keyboard (or a screen reader) does: keys to
// the focused control, a row entered, the window a menu item opened, modal windows answered.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "core/maintenance/practice_selection.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/window_closing.h"
#include "whole_program.h"

namespace tolvenix::test {

inline QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// A window's Close or Cancel button, by the role it carries.
inline bool closesWindow(const QAbstractButton* button) {
    const auto role = ui::RowButtonOf(button);
    return role == ui::RowButton::Cancel || role == ui::RowButton::Close;
}

// The window's own Close button, or else its Cancel button, as Escape presses it; nullptr when
// it shows neither.
inline QAbstractButton* cancelButton(QWidget* window) {
    return ui::CloseOrCancelButton(window);
}

// Keys go to the control that has the keyboard when it is in `window`, else to the window. A
// key can close and free the window: each is sent only while it lives.
inline void key(const QPointer<QWidget>& window, Qt::Key k) {
    if (!window) return;
    QWidget* at = QApplication::focusWidget();
    if (!at || !window->isAncestorOf(at)) at = window;
    QTest::keyClick(at, k);
}

inline void type(const QPointer<QWidget>& window, const QString& text) {
    for (const QChar c : text) {
        if (!window) return;
        QWidget* at = QApplication::focusWidget();
        if (!at || !window->isAncestorOf(at)) at = window;
        QTest::keyClicks(at, QString(c));
    }
}

// Keys go to the window that has the keyboard: the window holding `window` is made active. They
// go through the window system's focus window, which can follow the activation late. False when
// the window went away or did not get the keyboard: keys sent then would go to another window.
[[nodiscard]] inline bool giveKeyboardTo(QWidget* window) {
    const QPointer<QWidget> held = window;
    const QPointer<QWidget> top = window ? window->window() : nullptr;
    if (!top) return false;
    if (QApplication::activeWindow() != top) top->activateWindow();
    const auto hasKeyboard = [&top] {
        return top && QApplication::activeWindow() == top &&
               QGuiApplication::focusWindow() == top->windowHandle();
    };
    if (!QTest::qWaitFor([&] { return !top || hasKeyboard(); }, 5000) || !held) return false;
    // Focus moves a window queued as it opened are done before the keys come.
    QApplication::processEvents();
    return held && hasKeyboard();
}

// A line entered as the front desk enters one: in a bill's header the patient, Tab through the
// header into the lines, a code; elsewhere the first row of each grid made current, and its
// first cell typed into where it takes typing. False when the window did not get the keyboard.
[[nodiscard]] inline bool enterRow(QWidget* entered, const QString& patient) {
    const QPointer<QWidget> window = entered;
    if (!giveKeyboardTo(window)) return false;
    if (auto* code = window->findChild<QLineEdit*>(QStringLiteral("MaskEditPatient"));
        code && code->isVisible()) {
        code->setFocus();
        type(window, patient);
        for (int i = 0; i < 6; ++i) key(window, Qt::Key_Tab);
        type(window, QStringLiteral("EXAM"));
        key(window, Qt::Key_Tab);
        return true;
    }
    QList<QPointer<QAbstractItemView>> views;
    for (auto* view : window->findChildren<QAbstractItemView*>()) views << view;
    for (const QPointer<QAbstractItemView>& view : views) {
        if (!window) break;
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!view->isVisible() || !view->isEnabled() || !model || model->rowCount() == 0) continue;
        view->setFocus();
        const QModelIndex first = model->index(0, 0);
        view->setCurrentIndex(first);
        if (model->flags(first) & Qt::ItemIsEditable) {
            type(window, QStringLiteral("1"));
            key(window, Qt::Key_Tab);
        }
    }
    return true;
}

// The window a menu item opened that is not modal: the active child, or a window of its own.
inline QWidget* openedWindow(ui::TMainForm& main) {
    if (QMdiSubWindow* child = main.mdiArea()->activeSubWindow(); child && child->isVisible())
        return child;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &main && top->isVisible() && !top->inherits("QMenu")) return top;
    return nullptr;
}

// The window a menu item opened when it is not modal, every modal window it brings up on the
// way dismissed; nullptr for a modal one.
inline QWidget* openWithoutDialogs(ui::TMainForm& main, ui::Command command) {
    ModalDismisser dismiss;
    main.runCommand(command);
    QApplication::processEvents();
    return QApplication::activeModalWidget() ? nullptr : openedWindow(main);
}

// The buttons of a window that do something other than close it.
inline QList<QAbstractButton*> actionButtons(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && !closesWindow(button) &&
            !plain(button->text()).isEmpty())
            buttons << button;
    return buttons;
}

inline bool gone(const QPointer<QWidget>& window) {
    return !window || !window->isVisible();
}

// Whatever is still open is closed, child windows and windows of their own, so the next step
// starts from the empty frame.
inline void closeEveryWindow(ui::TMainForm& main) {
    ModalDismisser dismiss;
    for (QMdiSubWindow* child : main.mdiArea()->subWindowList())
        if (child->isVisible()) child->close();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &main && top->isVisible() && !top->inherits("QMenu")) top->close();
    QApplication::processEvents();
}

// Runs `act` on the first modal window that comes up (at most once), and dismisses every other
// modal window, and the first one too once `act` has run.
class FirstModal {
public:
    explicit FirstModal(std::function<void(QWidget*)> act)
        : m_act(std::move(act)),
          // The window acted on is left alone until `act` is done with it: dismissed while
          // `act` waits on an event loop, it could be freed under it.
          m_dismiss([this](QWidget* modal) { return !m_acted || (!m_done && modal == m_window); }) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (m_acted || !modal || !modal->isVisible()) return;
            m_acted = true;
            m_window = modal;
            m_act(modal);
            m_done = true;
        });
        m_timer.start();
    }
    bool acted() const { return m_acted; }
    QWidget* window() const { return m_window; }

    // After the menu item: `act` run on the window it opened, once. A window opened modal
    // without a loop of its own (open()) is acted on by the timer, waited for here; any other
    // is acted on here, and a modal window that comes up meanwhile is dismissed, never acted on
    // in turn while the first act waits.
    void actOnOpened(ui::TMainForm& main) {
        if (!m_acted && QApplication::activeModalWidget())
            (void)QTest::qWaitFor([this] { return m_acted; }, 5000);
        if (m_acted) {
            if (!QTest::qWaitFor([this] { return m_done; }, 60000))
                ADD_FAILURE() << "the act on the window never ended";
            return;
        }
        QWidget* opened = openedWindow(main);
        if (!opened) return;
        m_acted = true;
        m_window = opened;
        m_act(opened);
        m_done = true;
    }

private:
    std::function<void(QWidget*)> m_act;
    bool m_acted = false;
    bool m_done = false;
    QPointer<QWidget> m_window;
    QTimer m_timer;
    ModalDismisser m_dismiss;
};

// The whole program maximised on the test's screen, as the program shows it.
class ProgramOnScreen : public WholeProgram {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        SetSystemDate(QDate::currentDate());
        m_program = std::make_unique<RunningProgram>();
        ASSERT_FALSE(m_program->files.StartupFailed);
        main().showMaximized();
        QApplication::processEvents();
    }
    void TearDown() override {
        m_program.reset();
        WholeProgram::TearDown();
    }
    ui::TMainForm& main() { return *m_program->main; }

    // Every window closed, so the next item's window is the only one up.
    void closeAll() {
        ModalDismisser dismiss;
        for (QMdiSubWindow* child : main().mdiArea()->subWindowList()) {
            const QString title = child->windowTitle();
            QPointer<QWidget> closing = child;
            child->close();
            ASSERT_TRUE(QTest::qWaitFor([&closing] { return gone(closing); }, 2000))
                << title.toStdString();
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &main() && top->isVisible() && !top->inherits("QMenu")) top->close();
        QApplication::processEvents();
    }

    std::unique_ptr<RunningProgram> m_program;
};

}  // namespace tolvenix::test
