#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// A template held line by line with the break that ended each line, so that the text it gives
// back is the text it was given, byte for byte, until a line is changed or inserted.
class TemplateLineStore {
public:
    explicit TemplateLineStore(const QString& text = QString());

    int count() const { return int(m_lines.size()); }
    const QStringList& lines() const { return m_lines; }
    const QString& line(int i) const { return m_lines[i]; }
    void replace(int i, const QString& text) { m_lines[i] = text; }
    // Inserts a line before line `at` (at count(): after the last line), ended by the template's
    // own line break.
    void insert(int at, const QString& text);
    // Where a line added at the end goes: before the empty remainder after a final line break.
    int endInsertion() const;

    QString text() const;

private:
    QStringList m_lines;
    QStringList m_breaks;  // the break after each line; empty after the last
    QString m_break;       // the break new lines get: the template's first, else CR LF
};

}  // namespace tolvenix
