/*
 * Creates line edits for codes and the list button set beside them. Both edit kinds hook
 * UpperCaseAsTyped, which reacts only to textEdited, so text set by code is left as it is.
 */
#include "core/ui/kit/code_edit.h"

#include <QRegularExpressionValidator>
#include <QToolButton>

namespace tolvenix::ui {

void UpperCaseAsTyped(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        // The early return skips setText when nothing changed; setText does not emit textEdited,
        // so the rewrite never triggers itself.
        if (upper == text) return;
        // The position is saved first because setText moves the cursor to the end.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

QLineEdit* NewUpperCodeEdit(QWidget* parent, const QString& objectName, int length) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(length);
    // The width leaves room for six characters beyond the maximum: a length of 4 gives ten average
    // character widths.
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (length + 6));
    UpperCaseAsTyped(edit);
    return edit;
}

QLineEdit* NewCodeEdit(QWidget* parent, const QString& objectName, bool password) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(10);
    // The pattern accepts only ASCII letters and digits, and the empty text too. The validator is
    // parented to the edit, so it is destroyed with it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), edit));
    if (password) edit->setEchoMode(QLineEdit::Password);
    UpperCaseAsTyped(edit);
    return edit;
}

QToolButton* NewEmployeeListButton(QWidget* parent, const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText("...");
    button->setToolTip("List all employees [F5]");
    button->setAccessibleName("List all employees");
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace tolvenix::ui
