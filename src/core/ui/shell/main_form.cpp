#include "core/ui/shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/kit/enter_key_rule.h"
#include "core/reports/report_writer.h"
#include "core/security/practice_clearance.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/window_closing.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/app_message_hook.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/edit_command_state.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/speed_button_icons.h"

namespace tolvenix::ui {
namespace {

TMainForm* g_mainForm = nullptr;

constexpr int kBarHeight = 35;
constexpr int kButtonSize = 25;
constexpr int kIconSize = 20;
// The pause before the program's end looks again whether a modal window is still up.
constexpr int kEndRetryMs = 20;

}  // namespace

TMainForm* MainForm() {
    return g_mainForm;
}

TMainForm::TMainForm(MainFormSeams seams, QWidget* parent)
    : QMainWindow(parent), m_seams(std::move(seams)), m_factory(this) {
    g_mainForm = this;
    setObjectName("MainForm");
    setWindowTitle(kMainCaption);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_panel1 = new QFrame(client);
    m_panel1->setObjectName("Panel1");
    m_panel1->setFixedHeight(kBarHeight);
    m_mdiArea = new QMdiArea(client);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A maximised window (a preview) keeps its state to itself: the next window shown or
    // activated opens at its own size.
    m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    layout->addWidget(m_panel1);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(client);

    m_factory.setCreator(50, [this] { return new TAboutForm(this); });

    m_handlers[Command::Exit] = [this] { close(); };
    m_handlers[Command::Cut] = [this] { clipboardAction("cut"); };
    m_handlers[Command::Copy] = [this] { clipboardAction("copy"); };
    m_handlers[Command::Paste] = [this] { clipboardAction("paste"); };
    m_handlers[Command::DisplayVersion] = [this] { showAbout(); };
    if (m_seams.signOn) m_handlers[Command::LogOff] = [this] { logOff(); };
    if (m_seams.showHelp) m_handlers[Command::Help] = [this] { m_seams.showHelp(0); };

    buildMenu();
    buildSpeedBar();

    m_logOffTimer.setInterval(1000);
    connect(&m_logOffTimer, &QTimer::timeout, this, &TMainForm::LogOffTimerTimer);

    m_exitForm = new TExitForm(this);

    // Ctrl+F4 closes the active child window as its title bar's close does.
    auto* closeChild = new QAction(this);
    closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    addAction(closeChild);
    connect(closeChild, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* child = m_mdiArea->activeSubWindow()) child->close();
    });

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* child) { yieldKeysTo(child); });

    // Cut, Copy and Paste follow what the focused control can do.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { followFocus(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TMainForm::readClipboard);
    readClipboard();

    // A failed sign-on ends the program through this window, which closes the others first.
    // Before it is shown (the sign-on at start) nothing is open: the loop ends at once.
    SetProgramEndRoad([this] {
        if (!isVisible()) {
            QCoreApplication::exit(0);
            return;
        }
        if (m_endQueued) return;
        m_endQueued = true;
        QTimer::singleShot(0, this, &TMainForm::endProgram);
    });
}

TMainForm::~TMainForm() {
    // The focus moves while the window's widgets go; the edit commands no longer follow it.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);  // its children close after the keys went
    // Nor does a child window that clears its focused edit while it is destroyed.
    for (const QMetaObject::Connection& c : m_focusConnections) disconnect(c);
    if (m_hook) qApp->removeEventFilter(m_hook);
    // A call already queued (the keys of the focused child) would run on a window half gone.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (g_mainForm == this) {
        g_mainForm = nullptr;
        SetProgramEndRoad({});
    }
}

void TMainForm::buildMenu() {
    QList<QMenu*> open;  // the menu of each depth above the current line
    const auto lines = MainMenuLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const MenuLine& line = lines[i];
        open.resize(line.depth);
        const QString caption = QString::fromLatin1(line.caption);
        if (caption == QLatin1String(kSeparator)) {
            open.last()->addSeparator();
            continue;
        }
        if (line.command == Command::None) {
            QMenu* menu =
                line.depth == 0 ? menuBar()->addMenu(caption) : open.last()->addMenu(caption);
            if (line.depth > 0) m_submenus.append(menu);
            open.append(menu);
            continue;
        }
        QAction* action = open.last()->addAction(caption);
        const Command command = line.command;
        if (*line.shortcut) {
            m_keys[command] = QKeySequence(QString::fromLatin1(line.shortcut));
            action->setShortcut(m_keys[command]);
        }
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        m_actions[command] = action;
        updateEnabled(command);
    }
    updateSubmenus();
}

void TMainForm::updateSubmenus() {
    // Innermost first, so that a submenu of submenus follows its own.
    for (auto it = m_submenus.crbegin(); it != m_submenus.crend(); ++it) {
        bool any = false;
        for (QAction* action : (*it)->actions())
            any = any || (!action->isSeparator() && action->isEnabled());
        (*it)->menuAction()->setEnabled(any);
    }
}

void TMainForm::buildSpeedBar() {
    auto* row = new QHBoxLayout(m_panel1);
    row->setContentsMargins(4, 5, 4, 5);
    row->setSpacing(0);
    int group = 0;
    for (const SpeedButtonLine& line : SpeedButtonLines()) {
        if (group != 0 && line.group != group) {
            auto* bar = new QFrame(m_panel1);
            bar->setFrameShape(QFrame::VLine);
            bar->setFrameShadow(QFrame::Sunken);
            row->addSpacing(3);
            row->addWidget(bar);
            row->addSpacing(3);
        }
        group = line.group;
        auto* button = new QToolButton(m_panel1);
        const QString hint = QString::fromLatin1(line.hint);
        button->setToolTip(hint);
        // The text names the button to a screen reader; an ampersand in it is no mnemonic.
        button->setText(QString(hint).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setIcon(SpeedButtonIcon(line.command));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kButtonSize, kButtonSize);
        const Command command = line.command;
        connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
        row->addWidget(button);
        m_buttons.append({command, button});
        updateEnabled(command);
    }
    row->addStretch(1);
}

void TMainForm::updateEnabled(Command command) {
    bool enabled = m_handlers.contains(command);
    if (command == Command::Cut) enabled = enabled && m_editState.cut;
    if (command == Command::Copy) enabled = enabled && m_editState.copy;
    if (command == Command::Paste) enabled = enabled && m_editState.paste;
    if (QAction* action = m_actions.value(command)) action->setEnabled(enabled);
    for (const auto& [c, button] : m_buttons) {
        if (c == command) button->setEnabled(enabled);
    }
}

void TMainForm::setCommandHandler(Command command, std::function<void()> handler) {
    if (handler) {
        m_handlers[command] = std::move(handler);
    } else {
        m_handlers.remove(command);
    }
    updateEnabled(command);
    updateSubmenus();
}

void TMainForm::followFocus(QWidget* now) {
    // The selection of the control that had the focus no longer matters.
    for (const QMetaObject::Connection& c : m_focusConnections) disconnect(c);
    m_focusConnections.clear();
    // The child window the focus went to holds its keys; looked at once the event has passed,
    // since the focus also moves while a child window is being destroyed.
    if (!m_keysPending) {
        m_keysPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_keysPending = false;
                QWidget* child = m_mdiArea->activeSubWindow();
                for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea() == m_mdiArea) {
                        child = sub;
                        break;
                    }
                }
                yieldKeysTo(child);
            },
            Qt::QueuedConnection);
    }
    const auto update = [this] { updateEditCommands(); };
    if (auto* line = qobject_cast<QLineEdit*>(now)) {
        m_focusConnections << connect(line, &QLineEdit::selectionChanged, this, update)
                           << connect(line, &QLineEdit::textChanged, this, update);
    } else if (auto* text = qobject_cast<QTextEdit*>(now)) {
        m_focusConnections << connect(text, &QTextEdit::copyAvailable, this, update);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(now)) {
        m_focusConnections << connect(plain, &QPlainTextEdit::copyAvailable, this, update);
    }
    updateEditCommands();
}

void TMainForm::yieldKeysTo(QWidget* child) {
    // Two actions on one key would both be refused by Qt: neither would run.
    QList<QKeySequence> taken;
    if (child && child->isVisible()) {
        QList<QWidget*> widgets = child->findChildren<QWidget*>();
        widgets.append(child);
        for (QWidget* w : widgets)
            for (QAction* a : w->actions())
                if (!a->shortcut().isEmpty()) taken.append(a->shortcut());
    }
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (QAction* action = m_actions.value(it.key()))
            action->setShortcut(taken.contains(it.value()) ? QKeySequence() : it.value());
    }
}

void TMainForm::readClipboard() {
    m_clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
    updateEditCommands();
}

void TMainForm::updateEditCommands() {
    m_editState = EditCommandState(QApplication::focusWidget(), m_clipboardHasText);
    for (Command c : {Command::Cut, Command::Copy, Command::Paste}) updateEnabled(c);
}

QAction* TMainForm::menuAction(Command command) const {
    return m_actions.value(command);
}

QToolButton* TMainForm::speedButton(const QString& hint) const {
    for (const auto& [command, button] : m_buttons) {
        if (button->toolTip() == hint) return button;
    }
    return nullptr;
}

void TMainForm::runCommand(Command command) {
    const auto handler = m_handlers.value(command);
    if (!handler) return;
    const bool employees = m_seams.hasEmployees && m_seams.hasEmployees();
    // The security item needs an employee before it asks its right.
    if (command == Command::SystemSecurity && !employees) {
        Messages::error(kNoEmployeesForPasswordsMessage);
        return;
    }
    for (int right : CommandRights(command)) {
        if (m_seams.hasPasswordClearance && !ClearedOrTold(m_seams.hasPasswordClearance(right)))
            return;
    }
    if (command == Command::Appointments && !employees) {
        Messages::error(kNoEmployeesForSchedulerMessage);
        return;
    }
    if (!maintenanceGuard(command)) return;
    switch (command) {
        case Command::RestoreDataFiles:
            if (Messages::confirm(kRestoreQuestion, MessageButtons::YesNoCancel) !=
                MessageAnswer::Yes) {
                return;
            }
            break;
        case Command::AddNewForms:
        case Command::AddNewCdtCodes:
            if (Messages::confirm(
                    command == Command::AddNewForms ? kAddFormsQuestion : kAddCodesQuestion,
                    MessageButtons::OkCancel) != MessageAnswer::Ok) {
                return;
            }
            break;
        default:
            break;
    }
    handler();
}

bool TMainForm::maintenanceGuard(Command command) {
    switch (command) {
        case Command::RebuildIndexes:
        case Command::RebuildData:
        case Command::PackData:
        case Command::OpenPractice:
            break;
        default:
            return true;
    }
    if (!anyChildFormOpen()) return true;
    Messages::error(kCloseAllFormsMessage);
    if (command == Command::OpenPractice) close();
    return false;
}

void TMainForm::closeOpenChildForms() {
    // A window already closed (a kept one is only hidden) has saved what it held.
    QList<QPointer<QMdiSubWindow>> open;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList())
        if (IsChildFormOpen(child)) open.append(child);
    for (const QPointer<QMdiSubWindow>& child : open)
        if (child) child->close();
}

bool TMainForm::closeOwnWindows() {
    QList<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) shown.append(window);
    bool closed = true;
    for (const QPointer<QWidget>& window : shown)
        if (window && window->isVisible() && !window->close() && window && window->isVisible())
            closed = false;
    return closed;
}

bool TMainForm::closeChildForms() {
    CloseRequest request;
    closeOpenChildForms();
    // The windows of their own (batch payments, help) too: a started batch asks whether to
    // cancel its payments, and No keeps the program running with it.
    if (!anyChildFormOpen() && closeOwnWindows()) return true;
    // The closes put off under a modal window are dropped with the exit.
    request.giveUp();
    return false;
}

void TMainForm::closeForProgramEnd() {
    // The windows' closes read it: nothing of theirs may keep the program.
    if (!ProgramEndRequested()) RequestProgramEnd();
    CloseRequest request;
    closeOpenChildForms();
    // A window that refused even now goes with the program; no close of it is left pending.
    (void)closeOwnWindows();
    request.giveUp();
}

void TMainForm::endProgram() {
    // A modal window still up (a dialog the idle log-off came over) is left first: the windows
    // close once every dialog has returned to the handler that opened it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
            // A dialog whose Cancel refuses is left all the same.
            if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        QTimer::singleShot(kEndRetryMs, this, &TMainForm::endProgram);
        return;
    }
    closeForProgramEnd();
    QCoreApplication::exit(0);
}

bool TMainForm::anyChildFormOpen() const {
    for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
        if (IsChildFormOpen(child)) return true;
    }
    return false;
}

void TMainForm::clipboardAction(const char* slot) {
    if (QWidget* focused = QApplication::focusWidget()) QMetaObject::invokeMethod(focused, slot);
}

void TMainForm::showAbout() {
    if (auto* about = qobject_cast<TAboutForm*>(EnsureForm(50))) about->exec();
}

void TMainForm::logOff() {
    const bool wasActive = m_logOffTimer.isActive();
    m_logOffTimer.stop();
    m_seams.signOn();
    m_idle.recordActivity();
    // A failed sign-on ends the program: no later tick asks again.
    if (wasActive && !ProgramEndRequested()) m_logOffTimer.start();
}

void TMainForm::applyPracticeSettings(const PracticeShellSettings& settings) {
    const QString name = settings.practiceName.trimmed();
    // A practice without a name leaves the caption as it is.
    if (!name.isEmpty()) setWindowTitle(kMainCaption + " - " + name);
    // Printed headings name the practice ("{NAME}") in every report.
    TReportForm::SetPracticeName(name);
    SetTrapEnter(settings.trapEnter);
    m_idle.setLogOffMinutes(settings.logOffMinutes);
}

void TMainForm::InstallMessageHook() {
    if (m_hook) return;
    m_hook = new AppMessageHook(
        [this] { m_idle.recordActivity(); },
        [this] {
            // The page of the window the user is in.
            QWidget* at = QApplication::focusWidget();
            if (!at) at = QApplication::activeWindow();
            if (m_seams.showHelp) m_seams.showHelp(HelpContextOf(at));
        },
        this);
    QList<QKeySequence> shortcuts;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // The edit keys stay with the control, which does the same.
        const bool editKey =
            it.key() == Command::Cut || it.key() == Command::Copy || it.key() == Command::Paste;
        if (!editKey && !it.value()->shortcut().isEmpty()) shortcuts << it.value()->shortcut();
    }
    m_hook->setMenuShortcuts(shortcuts);
    qApp->installEventFilter(m_hook);
}

void TMainForm::LogOffTimerTimer() {
    if (m_idle.logOffLimitSeconds() == 0) return;
    m_logOffTimer.stop();
    if (m_idle.isDue() && m_seams.signOn) {
        m_seams.signOn();
        // Signing on is activity; the idle time starts again from here.
        m_idle.recordActivity();
    }
    if (!ProgramEndRequested()) m_logOffTimer.start();
}

void TMainForm::setLogOffTimerActive(bool on) {
    if (on) {
        m_logOffTimer.start();
    } else {
        m_logOffTimer.stop();
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    if (m_seams.startupFailed && m_seams.startupFailed()) {
        RequestProgramEnd();
        return;
    }
    if (m_seams.checkTaskReminders) m_seams.checkTaskReminders();
    if (m_seams.hasEmployees && m_seams.hasEmployees()) m_logOffTimer.start();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (ProgramEndRequested()) {
        event->accept();
        return;
    }
    m_exitForm->setBackupAvailable(m_handlers.contains(Command::BackupDataFiles));
    m_exitForm->exec();
    switch (m_exitForm->ResultCode()) {
        case TExitForm::kExit:
            // Every window closes as its own close does, so that what it holds is saved (an
            // open bill writes its totals); one that refuses, its refusal told, keeps the
            // program running.
            if (!closeChildForms()) {
                event->ignore();
                return;
            }
            event->accept();
            return;
        case TExitForm::kBackup:
            event->ignore();
            runCommand(Command::BackupDataFiles);
            return;
        default:
            event->ignore();
            return;
    }
}

}  // namespace tolvenix::ui
