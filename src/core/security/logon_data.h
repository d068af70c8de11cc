#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/security/employee_lookup.h"
#include "core/security/rights_logon.h"

namespace tolvenix {

// The practice tables the logon windows read. Each question opens a cursor of its own, so the
// shared cursors the windows browse never move, and a practice opened since is read from its
// own files.
class LogonData {
public:
    // The file of practice table n (1 Firm, 2 Employee, 9 Task) of the open practice.
    using TableFile = std::function<QString(int table)>;

    explicit LogonData(TableFile tableFile);

    QString tableFile(int table) const { return m_tableFile ? m_tableFile(table) : QString(); }

    // Firm.OPTIONS of the practice row ("" when the table has no row); nullopt when the
    // practice table cannot be read (the failure told).
    std::optional<QString> firmOptions() const;

    // The visible Employee row of a code; nullopt when there is none or the table cannot be read.
    std::optional<EmployeeRow> findEmployee(const QString& code) const;

    // One press of a logon window's OK: the code is looked up and, when asked, the password
    // compared; wrong passwords count in `attempts`.
    LogonResult attempt(LogonAttempts& attempts, const QString& code, const QString& password,
                        bool askPassword) const;

    // Record numbers of the employee's due task reminders, in reminder order (none when the
    // task table cannot be read, the failure told).
    std::vector<uint32_t> dueTaskReminders(const QString& employeeCode, const QDateTime& now) const;

private:
    TableFile m_tableFile;
};

// Makes an accepted logon the session's: LogonEmployee and DefaultProvider.
void AcceptLogon(const LogonResult& result);

}  // namespace tolvenix
