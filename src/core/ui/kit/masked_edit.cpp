/*
 * Finds where typing can continue in a masked line edit, and moves the caret back there after a
 * left click through one application-wide event filter. editablePositions turns the mask into one
 * flag per shown position. FirstFreeMaskPosition scans the display text for the last non-blank
 * editable place.
 */
#include "core/ui/kit/masked_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <vector>

namespace tolvenix::ui {

namespace {

// Which shown positions of a Qt input mask take a typed character (the others are literals).
std::vector<bool> editablePositions(const QString& inputMask) {
    static const QString kTaking = QStringLiteral("AaNnXx90Dd#HhBb");
    static const QString kModifiers = QStringLiteral("<>![]{}");
    std::vector<bool> editable;
    const QString mask = inputMask.section(QLatin1Char(';'), 0, 0);
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // An escaped character is a literal: two mask characters, one shown position.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            ++i;
            editable.push_back(false);
        } else if (kTaking.contains(c)) {
            editable.push_back(true);
        } else if (!kModifiers.contains(c)) {
            editable.push_back(false);
        }
    }
    return editable;
}

class MaskedEditClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->inputMask().isEmpty() || edit->hasSelectedText() || edit->isReadOnly())
            return false;
        const int free = FirstFreeMaskPosition(edit);
        // The caret only moves left, never right; selections and read-only edits were left alone
        // above.
        if (edit->cursorPosition() > free) edit->setCursorPosition(free);
        // Returning false lets the release still reach the edit.
        return false;
    }
};

}  // namespace

int FirstFreeMaskPosition(const QLineEdit* edit) {
    const std::vector<bool> editable = editablePositions(edit->inputMask());
    const QString shown = edit->displayText();
    // The blank character follows ';' (for example "99/99/9999;_" gives '_'); with none given it
    // is a space.
    const QString blankPart = edit->inputMask().section(QLatin1Char(';'), 1, 1);
    const QChar blank = blankPart.isEmpty() ? QLatin1Char(' ') : blankPart.at(0);
    int free = -1;
    int first = -1;
    for (int i = 0; i < int(editable.size()) && i < shown.size(); ++i) {
        if (!editable[size_t(i)]) continue;
        if (first < 0) first = i;
        // With display "12/3 /    " the editable positions are 0, 1, 3, 4 and 6 to 9. The last
        // non-blank one is 3, so free becomes 4.
        if (shown.at(i) != blank) free = i + 1;
    }
    if (free >= 0) return free;
    return first >= 0 ? first : 0;
}

void InstallMaskedEditClicks() {
    static MaskedEditClicks* filter = nullptr;
    // The filter is installed once, and only when an application exists.
    if (filter || !qApp) return;
    filter = new MaskedEditClicks(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace tolvenix::ui
