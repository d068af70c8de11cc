#include "patients/find/find_text.h"

namespace tolvenix {

namespace {

bool blank(QChar c) {
    return c.unicode() <= u' ';
}

}  // namespace

QStringList SplitCommaText(const QString& text) {
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && blank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        QString part;
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] != u'"') {
                    part += text[i];
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    part += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && text[i] != u',' && !blank(text[i])) part += text[i++];
        }
        parts << part;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            if (i == n) parts << QString();
        }
    }
    return parts;
}

FindName SplitFindName(const QString& text, int lastWidth, int firstWidth) {
    const QStringList parts = SplitCommaText(text);
    FindName name;
    if (!parts.isEmpty()) name.last = parts[0].trimmed().left(lastWidth).toUpper();
    if (parts.size() > 1) name.first = parts[1].trimmed().left(firstWidth).toUpper();
    return name;
}

QString XbaseLiteral(const QString& text) {
    if (!text.contains(u'\'')) return u'\'' + text + u'\'';
    if (!text.contains(u'"')) return u'"' + text + u'"';
    if (!text.contains(u']')) return u'[' + text + u']';
    return {};
}

}  // namespace tolvenix
