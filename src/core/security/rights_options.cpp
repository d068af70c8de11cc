/*
 * Reads Firm.OPTIONS padded to 80 characters and changes single 1-based positions, so every
 * unchanged position is written back as stored.
 */
#include "core/security/rights_options.h"

namespace tolvenix {

PracticeOptions::PracticeOptions(const QString& stored)
    : m_text(stored.leftJustified(kLength, QLatin1Char(' '))) {}

QChar PracticeOptions::at(int position) const {
    // Reading accepts any position inside a longer stored string, while set stops at 80.
    if (position < 1 || position > m_text.size()) return QLatin1Char(' ');
    return m_text.at(position - 1);
}

void PracticeOptions::set(int position, QChar value) {
    if (position < 1 || position > kLength) return;
    m_text[position - 1] = value;
}

void PracticeOptions::setPasswordSecurity(bool on) {
    set(kPasswordSecurity, on ? QLatin1Char('X') : QLatin1Char(' '));
}

}  // namespace tolvenix
