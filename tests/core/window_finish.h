#pragma once

// What a receptionist sees wrong in a window at a glance, found from its laid-out widgets:
// a control cut off by its parent's edge, a label too narrow for its text or not leading to the
// field beside it, page tabs that no longer fit their bar, and buttons pulled wider than their
// caption asks (a "..." list button as wide as a command button, a button row stretched across
// the window).

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace tolvenix::test {

// How far a button may grow beyond its size hint before it looks pulled out of shape.
inline constexpr double kButtonStretchAllowed = 1.6;
inline constexpr int kButtonSlackPixels = 12;
inline constexpr int kListButtonWidest = 32;
// How far right of its caption a field may start, across a form's caption column.
inline constexpr int kCaptionGapWidest = 150;
inline constexpr int kSameLineSlack = 6;

inline QString describeWidget(const QWidget* w) {
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    return QStringLiteral("%1 '%2' (%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.remove(QLatin1Char('&')),
             w->objectName());
}

// True when the widget lies in the scrolled contents of a scroll area (a grid's cells, a
// scrolled page), whose edge cuts what is scrolled out of view by design.
inline bool insideScrolledContents(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Page tabs are shown whole: a bar that needs its scroll arrows cuts a tab away.
inline void checkTabBar(const QTabBar* bar, QStringList& faults) {
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisible()) {
            faults << QStringLiteral("page tabs need scroll arrows: ") +
                          bar->tabText(0).remove(QLatin1Char('&')) + QStringLiteral("...");
            return;
        }
}

inline bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The field a caption stands beside: the nearest field starting just right of the label, on
// its line.
inline QWidget* fieldBeside(const QLabel* label, QWidget* window) {
    const QRect caption(label->mapTo(window, QPoint(0, 0)), label->size());
    QWidget* nearest = nullptr;
    int gap = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isField(w) || w->focusPolicy() == Qt::NoFocus) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // an editable box's line
        const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
        const int dx = box.left() - caption.right();
        const int dy = std::abs(box.center().y() - caption.center().y());
        if (dx < 0 || dx > kCaptionGapWidest || dy > kSameLineSlack) continue;
        if (!nearest || dx < gap) {
            nearest = w;
            gap = dx;
        }
    }
    return nearest;
}

// A control lies inside its parent; a panel's one-pixel border may be tucked under the edge.
inline void checkInsideParent(const QWidget* w, QStringList& faults) {
    const QWidget* parent = w->parentWidget();
    if (!parent || parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry())) return;
    faults << QStringLiteral("cut off by the edge of %1 (%2 x %3 at %4,%5 in %6 x %7): ")
                      .arg(describeWidget(parent))
                      .arg(w->width())
                      .arg(w->height())
                      .arg(w->x())
                      .arg(w->y())
                      .arg(parent->width())
                      .arg(parent->height()) +
                  describeWidget(w);
}

// A one-line caption shows its whole text, and when a field stands beside it, leads to that
// field (its Alt key and a screen reader's label-for relation reach the field through it).
inline void checkLabel(const QLabel* label, QWidget* window, QStringList& faults) {
    if (label->text().isEmpty()) return;
    if (!label->wordWrap() && label->pixmap().isNull() &&
        label->width() < label->minimumSizeHint().width())
        faults << QStringLiteral("label narrower than its text: ") + describeWidget(label);
    QWidget* field = fieldBeside(label, window);
    QWidget* buddy = label->buddy();
    if (field && buddy != field && !(buddy && buddy == field->focusProxy()) &&
        !(buddy && buddy->isAncestorOf(field)))
        faults << QStringLiteral("caption not the buddy of the field beside it: ") +
                      describeWidget(label) + QStringLiteral(" beside ") + describeWidget(field);
}

// A push or tool button keeps the width its caption asks: a "..." list button beside an edit
// is small, and no button is pulled across a good part of the window (a column of buttons as
// wide as the frame above them is fine). Check boxes and radio buttons take spare width
// without showing it, and page tabs are the tab bar's.
inline void checkButton(const QAbstractButton* button, const QWidget* window,
                        QStringList& faults) {
    if (!(button->inherits("QPushButton") || qobject_cast<const QToolButton*>(button)) ||
        qobject_cast<const QTabBar*>(button->parentWidget()) || button->text().isEmpty())
        return;
    if (button->text() == QStringLiteral("...") && button->width() > kListButtonWidest)
        faults << QStringLiteral("list button %1 pixels wide: ").arg(button->width()) +
                      describeWidget(button);
    const int asks = std::max(button->sizeHint().width(), button->minimumWidth());
    if (button->width() > asks * kButtonStretchAllowed + kButtonSlackPixels &&
        button->width() * 4 > window->width())
        faults << QStringLiteral("button pulled to %1 pixels for a caption that asks %2: ")
                          .arg(button->width())
                          .arg(asks) +
                      describeWidget(button);
}

// The faults of a shown window, one line each; empty when it looks finished.
inline QStringList FinishFaults(QWidget* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || insideScrolledContents(w, window)) continue;
        checkInsideParent(w, faults);
        if (auto* label = qobject_cast<QLabel*>(w)) checkLabel(label, window, faults);
        if (auto* bar = qobject_cast<QTabBar*>(w)) checkTabBar(bar, faults);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) checkButton(button, window, faults);
    }
    return faults;
}

}  // namespace tolvenix::test
