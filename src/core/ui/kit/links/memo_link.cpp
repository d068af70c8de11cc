#include "core/ui/kit/links/memo_link.h"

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
    m_memo->setPlainText(text);
}

db::Status MemoLink::storeValue(db::Cursor& cursor, int field) {
    QString text = m_memo->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return setFieldFromText(cursor, field, text);
}

}  // namespace tolvenix::ui
