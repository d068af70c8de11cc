#include "core/ui/shell/app_message_hook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include "core/kit/enter_key_rule.h"

namespace tolvenix::ui {
namespace {

std::optional<NavigationKey> navigationKey(const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return NavigationKey::Enter;
        case Qt::Key_Up:
            return NavigationKey::Up;
        case Qt::Key_Down:
            return NavigationKey::Down;
        default:
            return std::nullopt;
    }
}

// A key event travels from the focused widget up its parents; act once, at its first stop.
bool isFirstStop(QObject* watched) {
    if (!watched->isWidgetType()) return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? watched == focus : static_cast<QWidget*>(watched)->isWindow();
}

// A control the user types text into (a spin box's or an editable combo's own edit included).
bool isTextField(QObject* control) {
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
        qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control))
        return true;
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo && combo->isEditable();
}

// The keys every text field answers the same way everywhere: select all, undo and redo (cut,
// copy and paste are menu items that do the same).
bool isTextEditKey(const QKeySequence& key) {
    for (QKeySequence::StandardKey standard :
         {QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
        if (QKeySequence::keyBindings(standard).contains(key)) return true;
    return false;
}

constexpr char kEnterConfirms[] = "enterConfirms";

// How the Enter-as-Tab rule sees a control.
ControlKind classify(QWidget* control) {
    if (QApplication::activePopupWidget()) return ControlKind::OpenDropDown;
    if (!control) return ControlKind::Other;
    // A field whose Enter confirms stays as a button does: the dialog's default button runs.
    if (qobject_cast<QAbstractButton*>(control) || control->property(kEnterConfirms).toBool())
        return ControlKind::Button;
    if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
        return ControlKind::Memo;
    }
    if (qobject_cast<QScrollBar*>(control)) return ControlKind::ScrollBar;
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->view()->isVisible()) {
        return ControlKind::OpenDropDown;
    }
    // A cell editor belongs to its grid.
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QAbstractItemView*>(w)) {
            return grid->editTriggers() == QAbstractItemView::NoEditTriggers
                       ? ControlKind::ReadOnlyGrid
                       : ControlKind::EditableGrid;
        }
        if (w->isWindow()) break;
    }
    return ControlKind::Other;
}

bool shows(const QWidget* w, const QWidget* window) {
    return w->isVisibleTo(window) && w->isEnabled();
}

// Alt and a letter underlined in a window of the work area reach its label's field, button or
// tab, as in a window of its own. The main menu's Alt keys share the main window with it and took
// the key first, so "Additional &Ranges" opened the Reports menu.
struct ChildMnemonic {
    QWidget* target = nullptr;  // none: the window underlines no such letter
    int tab = -1;               // of a tab bar target
};

ChildMnemonic findChildMnemonic(QObject* focus, const QKeyEvent* key) {
    if (key->modifiers() != Qt::AltModifier || !isFirstStop(focus)) return {};
    QMdiSubWindow* child = nullptr;
    for (QObject* at = focus; at && !child; at = at->parent())
        child = qobject_cast<QMdiSubWindow*>(at);
    if (!child) return {};
    const QKeySequence sequence(key->keyCombination());
    for (QWidget* w : child->findChildren<QWidget*>()) {
        if (!shows(w, child)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && shows(label->buddy(), child) &&
                QKeySequence::mnemonic(label->text()) == sequence)
                return {label->buddy()};
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (QKeySequence::mnemonic(button->text()) == sequence) return {button};
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && QKeySequence::mnemonic(tabs->tabText(i)) == sequence)
                    return {tabs, i};
        }
    }
    return {};
}

void runChildMnemonic(const ChildMnemonic& mnemonic) {
    if (auto* tabs = qobject_cast<QTabBar*>(mnemonic.target)) {
        tabs->setCurrentIndex(mnemonic.tab);
    } else if (auto* button = qobject_cast<QAbstractButton*>(mnemonic.target)) {
        if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
    } else {
        mnemonic.target->setFocus(Qt::ShortcutFocusReason);
    }
}

}  // namespace

void LetEnterConfirm(QWidget* field, bool on) {
    field->setProperty(kEnterConfirms, on);
}

AppMessageHook::AppMessageHook(std::function<void()> onActivity, std::function<void()> onHelp,
                               QObject* parent)
    : QObject(parent), m_onActivity(std::move(onActivity)), m_onHelp(std::move(onHelp)) {}

bool AppMessageHook::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            m_onActivity();
            break;
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence sequence(key->keyCombination());
            if (isFirstStop(watched) && m_menuShortcuts.contains(sequence) &&
                !(isTextField(watched) && isTextEditKey(sequence))) {
                event->ignore();  // not claimed by the control: the menu item runs
                return true;
            }
            if (findChildMnemonic(watched, key).target) {
                event->accept();  // the window's own: the main menu does not open
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            m_onActivity();
            if (!isFirstStop(watched)) break;
            auto* key = static_cast<QKeyEvent*>(event);
            if (const ChildMnemonic mnemonic = findChildMnemonic(watched, key); mnemonic.target) {
                runChildMnemonic(mnemonic);
                return true;  // no letter typed into the field
            }
            if (key->key() == Qt::Key_F1) {
                m_onHelp();
                return true;
            }
            if (!TrapEnter()) break;
            const std::optional<NavigationKey> nav = navigationKey(key);
            if (!nav) break;
            QWidget* control = static_cast<QWidget*>(watched);
            const FocusMove move = EnterKeyMove(classify(control), *nav);
            if (move == FocusMove::Press) {
                // A push or tool button outside a dialog takes no Enter of its own; a check box
                // and a field whose Enter confirms leave it to the dialog's default button.
                auto* button = qobject_cast<QAbstractButton*>(control);
                if (!button || !(qobject_cast<QPushButton*>(button) ||
                                 qobject_cast<QToolButton*>(button)))
                    break;
                button->click();
                return true;
            }
            if (move == FocusMove::Stay) break;
            QKeyEvent tab(QEvent::KeyPress, move == FocusMove::Next ? Qt::Key_Tab : Qt::Key_Backtab,
                          move == FocusMove::Next ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(control, &tab);
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
