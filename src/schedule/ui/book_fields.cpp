/*
 * Helpers that the appointment book's windows share to build fields, keys and menu items. Two
 * event filters add keys to the widget they watch. ListKey turns F5 into a click on a list button.
 * StepKeys turns step keys into calls of a step callback and F5 into a pick callback. ListEditRow
 * and OnStepKeys create these filters as QObject children of the watched widget, so each is
 * deleted with it and no caller holds a pointer.
 */
#include "schedule/ui/book_fields.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {

namespace {

// F5 without Shift in an edit clicks its enabled list button. Owned by the edit.
class ListKey : public QObject {
public:
    // Parented to the edit, so the filter goes away with the edit.
    ListKey(QLineEdit* edit, QPushButton* button) : QObject(edit), m_button(button) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift+F5, and F5 while the button is disabled, pass through to the edit's own
            // handling.
            if (key->key() == Qt::Key_F5 && !(key->modifiers() & Qt::ShiftModifier) &&
                m_button->isEnabled()) {
                m_button->click();
                // Consumed, so the edit never sees the F5 it turned into a click.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
};

// The step keys of one widget.
class StepKeys : public QObject {
public:
    StepKeys(QWidget* widget, bool plusMinus, std::function<void(int)> step,
             std::function<void()> pick)
        : QObject(widget), m_plusMinus(plusMinus), m_step(std::move(step)), m_pick(std::move(pick)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Step keys are tested before F5. Both are consumed, so the widget itself never
            // handles them.
            if (const int step = StepKeyOf(*key, m_plusMinus); step != 0) {
                m_step(step);
                return true;
            }
            if (m_pick && key->key() == Qt::Key_F5 && !(key->modifiers() & Qt::ShiftModifier)) {
                m_pick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_plusMinus;
    std::function<void(int)> m_step;
    std::function<void()> m_pick;
};

}  // namespace

int StepKeyOf(const QKeyEvent& key, bool plusMinus) {
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    // Without plusMinus the text stays empty, so typed "+" and "-" reach the widget as characters.
    const QString text = plusMinus ? key.text() : QString();
    // Example: Shift+Up gives 1, and "+" with plusMinus gives 1 whatever modifier produced it.
    // Plain Up gives 0.
    if ((shift && key.key() == Qt::Key_Up) || text == QLatin1String("+")) return 1;
    if ((shift && key.key() == Qt::Key_Down) || text == QLatin1String("-")) return -1;
    return 0;
}

void OnStepKeys(QWidget* widget, bool plusMinus, std::function<void(int)> step,
                std::function<void()> pick) {
    // The filter is owned by the widget; nothing here keeps it.
    new StepKeys(widget, plusMinus, std::move(step), std::move(pick));
}

QAction* AddWindowMenuItem(QWidget* window, QMenu* menu, const QString& text, const QString& keys,
                           std::function<void()> action) {
    QAction* a = menu->addAction(text);
    if (!keys.isEmpty()) {
        // Added to the window with this context, the shortcut fires while focus is anywhere inside
        // the window, not only from the open menu. Without keys the item acts only from the menu.
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window->addAction(a);
    }
    if (action)
        QObject::connect(a, &QAction::triggered, window, std::move(action));
    else
        a->setEnabled(false);
    return a;
}

QLineEdit* NamedCodeEdit(QWidget* parent, const QString& name) {
    QLineEdit* edit = NewCodeEdit(parent, name);
    edit->setAccessibleName(name);
    return edit;
}

void SetUpAppointmentGrid(QTableView* grid, QAbstractItemModel* model) {
    grid->setObjectName(QStringLiteral("DrawGrid1"));
    grid->setAccessibleName(QStringLiteral("Appointments"));
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->verticalHeader()->hide();
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setWordWrap(false);
}

QHBoxLayout* ListEditRow(QWidget* parent, QLineEdit* edit, const QString& hint,
                         std::function<void()> action, QPushButton** made) {
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setFixedWidth(28);
    // No focus keeps Tab moving between edits; F5 reaches the button through ListKey instead.
    button->setFocusPolicy(Qt::NoFocus);
    if (action)
        QObject::connect(button, &QPushButton::clicked, edit, std::move(action));
    else
        button->setEnabled(false);
    // ListKey checks isEnabled at key time, so F5 follows the button if it is enabled later.
    new ListKey(edit, button);
    if (made) *made = button;
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    row->addStretch();
    return row;
}

}  // namespace tolvenix::ui
