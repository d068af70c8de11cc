#pragma once

#include <QString>

namespace tolvenix {

// Firm.OPTIONS: one-character practice settings by position. Every user reads it padded to 80,
// changes single positions and writes the whole string back.
class PracticeOptions {
public:
    static constexpr int kLength = 80;
    // "X" while password security is on.
    static constexpr int kPasswordSecurity = 57;

    explicit PracticeOptions(const QString& stored = QString());

    // The whole string to store.
    const QString& text() const { return m_text; }

    // The character at a 1-based position; a blank outside the string.
    QChar at(int position) const;
    // Sets one position (1 to 80); other positions are ignored.
    void set(int position, QChar value);

    bool passwordSecurity() const { return at(kPasswordSecurity) == QLatin1Char('X'); }
    void setPasswordSecurity(bool on);

private:
    QString m_text;
};

}  // namespace tolvenix
