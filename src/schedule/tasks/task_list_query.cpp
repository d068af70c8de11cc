/*
 * Turns the task list's patient, employee, date and completed choices into an index tag, a key
 * range and a filter expression, and puts them on a task cursor. The tag follows what was typed,
 * employee first, then patient, then date; when completed tasks are hidden the keys start with
 * "N", so the range covers open tasks only.
 */
#include "schedule/tasks/task_list_query.h"

#include <QRegularExpression>

namespace tolvenix {

namespace {

std::string code10(const QString& code) {
    // Codes are padded or cut to 10 characters to line up with the fixed-width key part.
    return code.leftJustified(10, QLatin1Char(' '), true).toStdString();
}

std::string dateKey(int ymd) {
    return std::to_string(ymd);
}

// A code fit to stand in an expression literal, or nullopt when it holds anything else.
std::optional<std::string> literalCode(const QString& code) {
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9]+$"));
    if (!plain.match(code).hasMatch()) return std::nullopt;
    return code.toStdString();
}

}  // namespace

TaskListQuery BuildTaskListQuery(const QString& patientText, const QString& employeeText,
                                 int date, bool showCompleted) {
    const QString patient = patientText.trimmed().toUpper();
    const QString employee = employeeText.trimmed().toUpper();
    const std::string done = showCompleted ? "" : "N";
    TaskListQuery q;
    q.ranged = true;
    QString leftOver;  // the code no range holds
    std::string leftOverField;
    // With both an employee and a patient but no date, the patient tag is used and the employee
    // goes to the filter.
    if (!employee.isEmpty() && (date != 0 || patient.isEmpty())) {
        // The employee's tags hold the employee, then the date.
        q.tag = showCompleted ? "EMPLOYEE" : "DONE-EMP";
        q.low = done + code10(employee) + (date != 0 ? dateKey(date) : "");
        // Open tasks of "SMITH" on 20240315 range from "NSMITH     20240315" to that key plus "Z";
        // with no date the high end is "99991231Z", covering every date.
        q.high = q.low + (date != 0 ? "Z" : "99991231Z");
        leftOver = patient;
        leftOverField = "PATIENT";
    } else if (!patient.isEmpty()) {
        q.tag = showCompleted ? "PATIENT" : "DONE-ANML";
        q.low = done + code10(patient) + (date != 0 ? dateKey(date) : "");
        q.high = q.low + (date != 0 ? "Z" : "99991231Z");
        leftOver = employee;
        leftOverField = "EMPLOYEE";
    } else if (date != 0) {
        q.tag = showCompleted ? "DATE" : "DONE-DATE";
        q.low = done + dateKey(date);
        q.high = q.low + "Z";
    } else {
        q.tag = showCompleted ? "DATE" : "DONE-DATE";
        // With completed tasks shown and nothing typed there is no range; open ones still range
        // from "" to "N99991231Z".
        q.ranged = !showCompleted;
        q.low = "";
        q.high = "N99991231Z";
    }
    q.filter = "PILOT_STAT <> 2";
    if (!showCompleted) q.filter += " .AND. DONE <> 'Y'";
    if (!leftOver.isEmpty()) {
        const std::optional<std::string> code = literalCode(leftOver);
        // A code that fails the check adds ".F.", which matches no task.
        q.filter += code ? " .AND. " + leftOverField + " = '" + *code + "'" : " .AND. .F.";
    }
    return q;
}

db::Status ApplyTaskListQuery(db::Cursor& tasks, const TaskListQuery& query) {
    // The old range is cleared first so it cannot limit the new tag.
    if (db::Status cleared = tasks.clearRange(); !cleared) return cleared;
    if (db::Status s = tasks.setIndex(query.tag); !s) return s;
    if (query.ranged) {
        if (db::Status s = tasks.setRange(db::IndexKey::text(query.low), db::IndexKey::text(query.high));
            !s)
            return s;
    }
    if (db::Status s = tasks.setFilter(query.filter); !s) return s;
    return tasks.first();
}

}  // namespace tolvenix
