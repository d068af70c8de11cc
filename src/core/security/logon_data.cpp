/*
 * Each question opens a read-only cursor of its own on the table file. Open and read failures go
 * through ReportFailure, and the answer then falls back to nullopt or to no reminders. attempt
 * hands findEmployee's ADMIN to LogonAttempts::check. AcceptLogon stores the accepted employee and
 * the default provider in the session.
 */
#include "core/security/logon_data.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/security/session.h"
#include "core/security/task_reminders.h"

namespace tolvenix {

LogonData::LogonData(TableFile tableFile) : m_tableFile(std::move(tableFile)) {}

std::optional<QString> LogonData::firmOptions() const {
    auto firm = db::Cursor::open(QFile::encodeName(tableFile(TableNo::Firm)).toStdString(),
                                 db::AccessMode::ReadOnly);
    // Unread, the logon asks for a password (the safe side), and the failure is told.
    if (ReportFailure(firm) || ReportFailure((*firm)->first())) return std::nullopt;
    return QString::fromStdString((*firm)->asString("OPTIONS"));
}

std::optional<EmployeeRow> LogonData::findEmployee(const QString& code) const {
    // An employee that could not be read is no employee (the logon is refused), and the
    // failure is shown.
    auto employees = OpenEmployeeCursor(tableFile(TableNo::Employee), db::AccessMode::ReadOnly);
    if (ReportFailure(employees)) return std::nullopt;
    auto found = FindEmployee(**employees, code);
    if (ReportFailure(found)) return std::nullopt;
    // Here the search itself succeeded, and *found is nullopt when no visible row has the code.
    return *found;
}

LogonResult LogonData::attempt(LogonAttempts& attempts, const QString& code,
                               const QString& password, bool askPassword) const {
    const std::optional<EmployeeRow> row = findEmployee(code);
    // A missing or unreadable employee reaches check as a nullopt ADMIN. The code is still passed
    // so the attempt can be counted against it.
    return attempts.check(code, row ? std::optional(row->admin) : std::nullopt, password,
                          askPassword);
}

std::vector<uint32_t> LogonData::dueTaskReminders(const QString& employeeCode,
                                                  const QDateTime& now) const {
    auto tasks = db::Cursor::open(QFile::encodeName(tableFile(TableNo::Task)).toStdString(),
                                  db::AccessMode::ReadOnly);
    // Both a failed open and a failed search leave an empty list, so no reminder is shown.
    if (ReportFailure(tasks)) return {};
    auto due = DueTaskReminders(**tasks, employeeCode, now);
    if (ReportFailure(due)) return {};
    return *due;
}

void AcceptLogon(const LogonResult& result) {
    SetLogonEmployee(result.logonEmployee);
    SetDefaultProvider(result.defaultProvider);
}

}  // namespace tolvenix
