#include "core/ui/kit/links/memo_link.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include "core/text/field_text.h"

namespace tolvenix::ui {

MemoLink::MemoLink(QPlainTextEdit* memo, DataSource* source, const QString& field)
    : FieldLink(source, field, memo), m_memo(memo) {
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!reading()) userChanged();
    });
    read();
}

void MemoLink::showValue() {
    db::Cursor* cursor = activeCursor();
    QString text = cursor ? fieldText(*cursor, fieldIndex()) : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Reading the row again as a key starts the edit must leave the caret and the selection
    // for that key when the text stays; a text saved elsewhere puts the caret at its end.
    if (text == m_memo->toPlainText()) return;
    const bool shown = m_memo->hasFocus();
    m_memo->setPlainText(text);
    if (shown) m_memo->moveCursor(QTextCursor::End);
}

bool MemoLink::keyChangesText(const QKeyEvent& key) const {
    if (m_memo->isReadOnly()) return false;
    const bool newLine = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                         !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return newLine || keyEditsText(key);
}

db::Status MemoLink::storeValue(db::Cursor& cursor, int field) {
    QString text = m_memo->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return setFieldFromText(cursor, field, text);
}

}  // namespace tolvenix::ui
