#pragma once

#include <QString>
#include <string>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Which tasks the task list shows and in which order: an index tag, a key range on it that
// holds the given patient, employee and due date as far as one tag can, and a filter that never
// lists withdrawn tasks (PILOT_STAT 2) and, unless completed ones are asked for, lists open
// ones only. When a patient and an employee are both given, the one no range covers is
// compared in the filter as a code of letters and digits only (any other typed character
// matches no task), so typed text never becomes part of an expression.
struct TaskListQuery {
    std::string tag;
    bool ranged = false;
    std::string low;
    std::string high;
    std::string filter;
};
TaskListQuery BuildTaskListQuery(const QString& patient, const QString& employee, int date,
                                 bool showCompleted);
// Puts the query on the cursor (order, range, filter) and moves to its first task.
db::Status ApplyTaskListQuery(db::Cursor& tasks, const TaskListQuery& query);

}  // namespace tolvenix
