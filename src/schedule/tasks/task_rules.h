#pragma once

#include <QString>
#include <memory>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// A cursor of its own on the Task file (the data module keeps none open), shared.
db::Result<std::unique_ptr<db::Cursor>> OpenTaskCursor(TFileForm& files);

// PRIORITY as stored and its sort key PRT_KEY, from the first letter in any case:
// C Critical "A", H High "B", M Medium "C", L Low "D", anything else empty "Z".
struct TaskPriority {
    QString priority;
    QString key;
};
TaskPriority NormalizePriority(const QString& typed);

// The rules every post of a task applies after its checks: priority and sort key, PILOT_STAT
// 1 unless 2, a completed task's reminder off, the reminder date DATE less REMIND_DAY days
// (or both emptied when there is no reminder). A reminder needs a due date to count from:
// without one the reminder is switched off. The row is in edit or insert.
db::Status ApplyTaskPostRules(db::Cursor& task);

// The checks of a task before its post: a description, an employee and a patient that are on
// file when given. With `copyClient` a found patient's CLIENT and CLIENTTYPE go into the task.
enum class TaskProblem { None, MissingDescription, InvalidEmployee, InvalidPatient };
// The failure of a search (a damaged index) is the answer, never an invalid code.
db::Result<TaskProblem> CheckTask(TFileForm& files, db::Cursor& task, bool copyClient);

inline const QString kTaskInvalidEmployeeMessage = QStringLiteral("Invalid employee entered.");
inline const QString kTaskInvalidPatientMessage = QStringLiteral("Invalid patient entered.");
inline const QString kMissingTaskDescriptionMessage = QStringLiteral("Missing task description.");

}  // namespace tolvenix
