#pragma once

// What a receptionist sees wrong in a window at a glance, found from its laid-out widgets:
// a control cut off by its parent's edge, a label too narrow for its text, page tabs that no
// longer fit their bar, and buttons pulled wider than their caption asks (a "..." list button
// as wide as a command button, a button row stretched across the window).

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace tolvenix::test {

// How far a button may grow beyond its size hint before it looks pulled out of shape.
inline constexpr double kButtonStretchAllowed = 1.6;
inline constexpr int kButtonSlackPixels = 12;
inline constexpr int kListButtonWidest = 32;
// How far right of its caption a field may start, across a form's caption column.
inline constexpr int kCaptionGapWidest = 150;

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
        if (dx < 0 || dx > kCaptionGapWidest || std::abs(box.center().y() - caption.center().y()) > 6) continue;
        if (!nearest || dx < gap) {
            nearest = w;
            gap = dx;
        }
    }
    return nearest;
}

// The faults of a shown window, one line each; empty when it looks finished.
inline QStringList FinishFaults(QWidget* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || insideScrolledContents(w, window)) continue;
        QWidget* parent = w->parentWidget();
        // A panel's one-pixel border may be tucked under its parent's edge.
        if (parent && !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
            faults << QStringLiteral("cut off by the edge of %1 (%2 x %3 at %4,%5 in %6 x %7): ")
                              .arg(describeWidget(parent))
                              .arg(w->width())
                              .arg(w->height())
                              .arg(w->x())
                              .arg(w->y())
                              .arg(parent->width())
                              .arg(parent->height()) +
                          describeWidget(w);
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty() &&
            label->width() < label->minimumSizeHint().width())
            faults << QStringLiteral("label narrower than its text: ") + describeWidget(w);
        if (auto* bar = qobject_cast<QTabBar*>(w)) checkTabBar(bar, faults);
        // A caption beside a field is its buddy: its Alt key and a screen reader reach the field.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            QWidget* field = fieldBeside(label, window);
            QWidget* buddy = label->buddy();
            if (field && buddy != field && !(buddy && buddy == field->focusProxy()) &&
                !(buddy && buddy->isAncestorOf(field)))
                faults << QStringLiteral("caption not the buddy of the field beside it: ") +
                              describeWidget(w) + QStringLiteral(" beside ") +
                              describeWidget(field);
        }
        // Check boxes and radio buttons take spare width without showing it.
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button && (button->inherits("QPushButton") || qobject_cast<QToolButton*>(button)) &&
            !qobject_cast<QTabBar*>(parent) && !button->text().isEmpty()) {
            // A "..." list button beside an edit is small, never a command button's width.
            if (button->text() == QStringLiteral("...") && button->width() > kListButtonWidest)
                faults << QStringLiteral("list button %1 pixels wide: ").arg(button->width()) +
                              describeWidget(w);
            const int asks = std::max(button->sizeHint().width(), button->minimumWidth());
            // A column of buttons as wide as the frame above them is fine; a button pulled
            // across a good part of the window is not.
            if (button->width() > asks * kButtonStretchAllowed + kButtonSlackPixels &&
                button->width() * 4 > window->width())
                faults << QStringLiteral("button pulled to %1 pixels for a caption that asks %2: ")
                                  .arg(button->width())
                                  .arg(asks) +
                              describeWidget(w);
        }
    }
    return faults;
}

}  // namespace tolvenix::test
