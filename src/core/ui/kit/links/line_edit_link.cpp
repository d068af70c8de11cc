#include "core/ui/kit/links/line_edit_link.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/text/field_text.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {

LineEditLink::LineEditLink(QLineEdit* edit, DataSource* source, const QString& field)
    : FieldLink(source, field, edit), m_edit(edit) {
    connect(m_edit, &QLineEdit::textEdited, this, &LineEditLink::onTextEdited);
    read();
}

void LineEditLink::showValue() {
    db::Cursor* cursor = activeCursor();
    if (!cursor) {
        m_edit->clear();
        return;
    }
    // Reading the row again as a key starts the edit must leave the caret and the selection
    // for that key: where they were when the text stays, the whole text when it was chosen.
    const QString before = m_edit->text();
    const int position = m_edit->cursorPosition();
    const int selectionStart = m_edit->selectionStart();
    const int selectionLength = int(m_edit->selectedText().size());
    const int field = fieldIndex();
    const db::FieldDef& def = cursor->fieldDef(field);
    const bool masked = !m_edit->inputMask().isEmpty();
    if (!masked && def.type == db::FieldType::Char) m_edit->setMaxLength(def.length);
    if (def.type == db::FieldType::Date)
        setDateEditText(m_edit, dateText(cursor->asDate(field)));
    else
        m_edit->setText(fieldText(*cursor, field));
    if (selectionLength > 0 && selectionLength == before.size()) {
        m_edit->selectAll();
    } else if (m_edit->text() == before) {
        if (selectionLength == 0)
            m_edit->setCursorPosition(position);
        else if (position == selectionStart)
            m_edit->setSelection(selectionStart + selectionLength, -selectionLength);
        else
            m_edit->setSelection(selectionStart, selectionLength);
    }
}

bool LineEditLink::keyChangesText(const QKeyEvent& key) const {
    return !m_edit->isReadOnly() && keyEditsText(key);
}

db::Status LineEditLink::storeValue(db::Cursor& cursor, int field) {
    // A masked edit's text() drops the mask's blanks; the display text keeps the literals.
    const QString text = m_edit->inputMask().isEmpty() ? m_edit->text() : m_edit->displayText();
    return setFieldFromText(cursor, field, text);
}

void LineEditLink::onTextEdited() {
    // Starting the edit must not undo what was just typed.
    const int position = m_edit->cursorPosition();
    const QString typed = m_edit->text();
    if (!userChanged()) return;
    if (m_edit->text() != typed) {
        m_edit->setText(typed);
        m_edit->setCursorPosition(position);
    }
}

}  // namespace tolvenix::ui
