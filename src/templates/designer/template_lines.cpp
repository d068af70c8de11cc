#include "templates/designer/template_lines.h"

namespace tolvenix {

TemplateLineStore::TemplateLineStore(const QString& text) {
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
        m_lines << text.mid(start, i - start);
        m_breaks << (crlf ? QStringLiteral("\r\n") : QString(c));
        if (crlf) ++i;
        start = i + 1;
    }
    // Readers see an empty template as one without lines; anything else ends in a last line.
    if (!text.isEmpty()) {
        m_lines << text.mid(start);
        m_breaks << QString();
    }
    m_break = m_breaks.isEmpty() || m_breaks.first().isEmpty() ? QStringLiteral("\r\n") : m_breaks.first();
}

void TemplateLineStore::insert(int at, const QString& text) {
    if (at >= count()) {
        // The last line gains a break and the new line becomes the last.
        if (!m_breaks.isEmpty()) m_breaks.last() = m_break;
        m_lines << text;
        m_breaks << QString();
        return;
    }
    m_lines.insert(at, text);
    m_breaks.insert(at, m_break);
}

int TemplateLineStore::endInsertion() const {
    const int n = count();
    return n > 0 && m_lines.last().isEmpty() && n > 1 ? n - 1 : n;
}

QString TemplateLineStore::text() const {
    QString out;
    for (int i = 0; i < count(); ++i) out += m_lines[i] + m_breaks[i];
    return out;
}

}  // namespace tolvenix
