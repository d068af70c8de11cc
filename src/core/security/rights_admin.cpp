/*
 * EmployeeAdmin holds the ADMIN text padded with blanks to kLength. Each right is one character,
 * where X grants it and a blank does not. The provider and the password sit in fixed slots with
 * 1-based positions, and both are written through place.
 */
#include "core/security/rights_admin.h"

#include "core/security/rights_password.h"

namespace tolvenix {
namespace {

const QChar kMark = QLatin1Char('X');
const QChar kBlank = QLatin1Char(' ');
const QChar kFrame = QLatin1Char('*');

}  // namespace

EmployeeAdmin::EmployeeAdmin(const QString& stored)
    : m_text(stored.leftJustified(kLength, kBlank)) {}

bool EmployeeAdmin::holds(int right) const {
    // Right r is at 0-based index r, which is 1-based position r + 1. An index beyond the text
    // grants nothing.
    if (right < 0 || right + 1 > m_text.size()) return false;
    return m_text.at(right) == kMark;
}

void EmployeeAdmin::setRight(int right, bool granted) {
    if (right < 0 || right >= kRightCount) return;
    // Rights outside 0 to kRightCount - 1 are ignored, and the text is left unchanged.
    setFlag(right + 1, granted);
}

void EmployeeAdmin::setAudit(bool on) {
    setFlag(kAuditRight + 1, on);
}

QString EmployeeAdmin::defaultProvider() const {
    return m_text.mid(kProviderPosition - 1, kProviderWidth).trimmed().toUpper();
}

void EmployeeAdmin::setDefaultProvider(const QString& code) {
    place(kProviderPosition, code, kProviderWidth);
}

QString EmployeeAdmin::passwordSlot() const {
    return m_text.mid(kPasswordPosition - 1, kPasswordWidth);
}

bool EmployeeAdmin::hasPassword() const {
    return !passwordSlot().trimmed().isEmpty();
}

void EmployeeAdmin::setPassword(const QString& employeeCode, const QString& password) {
    // An empty normalized password blanks the slot, so hasPassword becomes false.
    if (NormalizedPassword(password).isEmpty()) {
        place(kPasswordPosition, QString(), kPasswordWidth);
        return;
    }
    place(kPasswordPosition, kFrame + HashEmployeePassword(employeeCode, password) + kFrame,
          kPasswordWidth);
}

bool EmployeeAdmin::passwordMatches(const QString& employeeCode, const QString& typed) const {
    // With no stored password, only an empty typed password matches, and a stored password never
    // matches an empty one.
    if (!hasPassword()) return NormalizedPassword(typed).isEmpty();
    if (NormalizedPassword(typed).isEmpty()) return false;
    const QString stored = passwordSlot();
    return stored == kFrame + HashEmployeePassword(employeeCode, typed) + kFrame;
}

void EmployeeAdmin::setFlag(int position, bool on) {
    m_text[position - 1] = on ? kMark : kBlank;
}

void EmployeeAdmin::place(int position, const QString& text, int width) {
    // The truncating leftJustified pads or cuts the text to exactly width, so the total length is
    // kept. With width 3, "AB" becomes "AB " and "ABCD" becomes "ABC".
    m_text.replace(position - 1, width, text.leftJustified(width, kBlank, true));
}

}  // namespace tolvenix
