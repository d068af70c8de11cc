/*
 * Decides Cut, Copy and Paste for one control by testing it against the three Qt text-edit types
 * in turn. A null control or any other widget gets all three off.
 */
#include "core/ui/shell/edit_command_state.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tolvenix::ui {

EditCommands EditCommandState(const QWidget* control, bool clipboardHasText) {
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) {
        // Password, no-echo and edit-time password fields count as having no selection, so neither
        // Copy nor Cut is offered from them; Paste still follows read-only and the clipboard.
        const bool readable = line->echoMode() == QLineEdit::Normal;
        const bool selected = line->hasSelectedText() && readable;
        return {selected && !line->isReadOnly(), selected,
                !line->isReadOnly() && clipboardHasText};
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(control)) {
        const bool selected = text->textCursor().hasSelection();
        return {selected && !text->isReadOnly(), selected, !text->isReadOnly() && text->canPaste()};
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
        const bool selected = plain->textCursor().hasSelection();
        return {selected && !plain->isReadOnly(), selected,
                !plain->isReadOnly() && plain->canPaste()};
    }
    return {};
}

}  // namespace tolvenix::ui
