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
#include "whole_program.h"

namespace tolvenix::test {

inline QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

inline bool closesWindow(const QAbstractButton* button) {
    const QString text = plain(button->text());
    return text == QStringLiteral("Cancel") || text == QStringLiteral("Close");
}

// The window's own Close button, or else its Cancel button; nullptr when it shows neither.
inline QAbstractButton* cancelButton(QWidget* window) {
    QAbstractButton* cancel = nullptr;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || !closesWindow(button)) continue;
        if (plain(button->text()) == QStringLiteral("Close")) return button;
        if (!cancel) cancel = button;
    }
    return cancel;
}

inline void key(QWidget* window, Qt::Key k) {
    QWidget* at = QApplication::focusWidget();
    if (!at || !window->isAncestorOf(at)) at = window;
    QTest::keyClick(at, k);
}

inline void type(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        QWidget* at = QApplication::focusWidget();
        if (!at || !window->isAncestorOf(at)) at = window;
        QTest::keyClicks(at, QString(c));
    }
}

// A line entered as the front desk enters one: in a bill's header the patient, Tab through the
// header into the lines, a code; elsewhere the first row of each grid made current, and its
// first cell typed into where it takes typing.
// Keys go to the window that has the keyboard: the window holding `window` is made active. They
// go through the window system's focus window, which can follow the activation late.
inline void giveKeyboardTo(QWidget* window) {
    QWidget* top = window->window();
    if (QApplication::activeWindow() != top) top->activateWindow();
    (void)QTest::qWaitFor(
        [top] {
            return QApplication::activeWindow() == top &&
                   QGuiApplication::focusWindow() == top->windowHandle();
        },
        5000);
    // Focus moves a window queued as it opened are done before the keys come.
    QApplication::processEvents();
}

inline void enterRow(QWidget* window, const QString& patient) {
    giveKeyboardTo(window);
    if (auto* code = window->findChild<QLineEdit*>(QStringLiteral("MaskEditPatient"));
        code && code->isVisible()) {
        code->setFocus();
        type(window, patient);
        for (int i = 0; i < 6; ++i) key(window, Qt::Key_Tab);
        type(window, QStringLiteral("EXAM"));
        key(window, Qt::Key_Tab);
        return;
    }
    for (auto* view : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !view->isEnabled() || !model || model->rowCount() == 0) continue;
        view->setFocus();
        const QModelIndex first = model->index(0, 0);
        view->setCurrentIndex(first);
        if (model->flags(first) & Qt::ItemIsEditable) {
            type(window, QStringLiteral("1"));
            key(window, Qt::Key_Tab);
        }
    }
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
        : m_act(std::move(act)), m_dismiss([this](QWidget*) { return !m_acted; }) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (m_acted || !modal || !modal->isVisible()) return;
            m_acted = true;
            m_window = modal;
            m_act(modal);
        });
        m_timer.start();
    }
    bool acted() const { return m_acted; }
    QWidget* window() const { return m_window; }

private:
    std::function<void(QWidget*)> m_act;
    bool m_acted = false;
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
