#pragma once

#include <QString>

namespace tolvenix {

// Employee.ADMIN: the employee's rights, password, default provider and audit flag in one
// 200-character string. It is read padded to 200 and written back whole, so every position
// this class does not set keeps its stored character.
//
// Positions (1-based): 1-52 the flags of rights 0-51 ("X" or blank); 102-113 the password
// ("*" + 10 characters + "*", 12 blanks when none); 114-123 the default provider code;
// 125 the audit flag, read as right 124.
class EmployeeAdmin {
public:
    static constexpr int kLength = 200;
    static constexpr int kRightCount = 52;
    static constexpr int kAuditRight = 124;
    static constexpr int kPasswordPosition = 102;
    static constexpr int kPasswordWidth = 12;
    static constexpr int kProviderPosition = 114;
    static constexpr int kProviderWidth = 10;

    explicit EmployeeAdmin(const QString& stored = QString());

    // The whole string to store, 200 characters.
    const QString& text() const { return m_text; }

    // Whether position right + 1 holds "X" (rights 0-51; 124 is the audit flag). A number
    // whose position lies beyond the string is never held.
    bool holds(int right) const;
    // Sets the flag of right 0-51; other numbers are ignored.
    void setRight(int right, bool granted);

    bool audit() const { return holds(kAuditRight); }
    void setAudit(bool on);

    // Positions 114-123, trimmed and upper-cased.
    QString defaultProvider() const;
    // Padded or cut to 10 characters.
    void setDefaultProvider(const QString& code);

    // Positions 102-113 as stored.
    QString passwordSlot() const;
    bool hasPassword() const;
    // Stores the hash of the password for this employee code; an empty password (after
    // trimming) clears the slot to 12 blanks.
    void setPassword(const QString& employeeCode, const QString& password);
    // Whether the typed password opens this employee's row: an empty slot takes only an empty
    // password; otherwise the hash of the typed text must match.
    bool passwordMatches(const QString& employeeCode, const QString& typed) const;

private:
    void setFlag(int position, bool on);
    void place(int position, const QString& text, int width);

    QString m_text;
};

}  // namespace tolvenix
