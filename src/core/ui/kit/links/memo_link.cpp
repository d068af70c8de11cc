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

QString UnreadableMemoText(const QString& reason) {
    return QStringLiteral(
               "This note could not be read: %1\nIt is kept as it is and cannot be changed here; "
               "rebuilding the data files may recover it.")
        .arg(reason);
}

void MemoLink::showUnreadable(const QString& reason) {
    const bool unreadable = !reason.isEmpty();
    if (unreadable && !m_unreadable) {
        m_wasReadOnly = m_memo->isReadOnly();
        m_ownPlaceholder = m_memo->placeholderText();
    }
    if (unreadable) {
        m_memo->setReadOnly(true);
        m_memo->setPlaceholderText(UnreadableMemoText(reason));
    } else if (m_unreadable) {
        m_memo->setReadOnly(m_wasReadOnly);
        m_memo->setPlaceholderText(m_ownPlaceholder);
    }
    m_unreadable = unreadable;
}

void MemoLink::showValue() {
    db::Cursor* cursor = activeCursor();
    QString text, unreadable;
    if (cursor && cursor->fieldDef(fieldIndex()).isMemo()) {
        auto value = cursor->memoText(fieldIndex());
        if (value) text = QString::fromStdString(*value);
        else unreadable = QString::fromStdString(value.status().message());
    } else if (cursor) {
        text = fieldText(*cursor, fieldIndex());
    }
    showUnreadable(unreadable);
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
    // Typed over a value that could not be read (the window made the control writable again):
    // the value is kept, not replaced unseen.
    if (m_unreadable)
        return {db::ErrorKind::Corrupt, m_memo->placeholderText().toStdString()};
    QString text = m_memo->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return setFieldFromText(cursor, field, text);
}

}  // namespace tolvenix::ui
