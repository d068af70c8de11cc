/*
 * Opens the task table and applies the checks and derived fields a task row needs before its post.
 * CheckTask seeks the employee and patient the row names and can copy the patient's client fields
 * into the row; ApplyTaskPostRules turns the typed priority into a word and a sort key, sets the
 * pilot state and keeps the reminder fields in step with DONE and DATE.
 */
#include "schedule/tasks/task_rules.h"

#include <QFile>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/paths.h"

#include "schedule/appt_rows.h"
#include "schedule/views/view_book.h"

namespace tolvenix {

db::Result<std::unique_ptr<db::Cursor>> OpenTaskCursor(TFileForm& files) {
    // The table's path is encoded with QFile::encodeName for the file system and opened in shared
    // mode.
    return db::Cursor::open(QFile::encodeName(AssignTableFile(files, TableNo::Task)).toStdString(),
                            db::AccessMode::Shared);
}

TaskPriority NormalizePriority(const QString& typed) {
    // Only the first letter counts: "h", "High" and "Hurry" all give High.
    const QChar first = typed.trimmed().isEmpty() ? QChar() : typed.trimmed().at(0).toUpper();
    if (first == QLatin1Char('C')) return {QStringLiteral("Critical"), QStringLiteral("A")};
    if (first == QLatin1Char('H')) return {QStringLiteral("High"), QStringLiteral("B")};
    if (first == QLatin1Char('M')) return {QStringLiteral("Medium"), QStringLiteral("C")};
    if (first == QLatin1Char('L')) return {QStringLiteral("Low"), QStringLiteral("D")};
    // Any other entry leaves the priority blank with the key "Z", so it sorts after Low.
    return {QString(), QStringLiteral("Z")};
}

db::Result<TaskProblem> CheckTask(TFileForm& files, db::Cursor& task, bool copyClient) {
    // A missing description is reported before the employee and patient are looked at.
    if (QString::fromStdString(task.asString("TASK")).trimmed().isEmpty())
        return TaskProblem::MissingDescription;
    const QString employee = QString::fromStdString(task.asString("EMPLOYEE")).trimmed();
    if (!employee.isEmpty()) {
        // The employee is sought upper-cased and the patient as typed; without the cursor the code
        // reads as not found.
        auto found = files.Employee ? SeekKey(*files.Employee, "EMPLOYEE",
                                              TextKey(employee.toUpper()), OrderAfterSeek::Kept)
                                    : db::Result<bool>(false);
        if (!found) return found.status();
        if (!*found) return TaskProblem::InvalidEmployee;
    }
    const QString patient = QString::fromStdString(task.asString("PATIENT")).trimmed();
    if (!patient.isEmpty()) {
        auto found = files.Patient
                         ? SeekKey(*files.Patient, "CODE", TextKey(patient), OrderAfterSeek::Kept)
                         : db::Result<bool>(false);
        if (!found) return found.status();
        if (!*found) return TaskProblem::InvalidPatient;
        if (copyClient) {
            // The task is in its post here, and these fields are as wide as the patient's own;
            // a row not in edit would fail that post, which is reported.
            (void)task.setString("CLIENT", files.Patient->asString("CLIENT"));
            (void)task.setString("CLIENTTYPE", files.Patient->asString("CLIENTTYPE"));
        }
    }
    return TaskProblem::None;
}

db::Status ApplyTaskPostRules(db::Cursor& task) {
    const TaskPriority p = NormalizePriority(QString::fromStdString(task.asString("PRIORITY")));
    db::Status s = task.setString("PRIORITY", p.priority.toStdString());
    if (s) s = task.setString("PRT_KEY", p.key.toStdString());
    // A withdrawn task (2) keeps its state; any other value becomes 1.
    if (s && int(task.asNumber("PILOT_STAT")) != 2) s = task.setNumber("PILOT_STAT", 1);
    // A done task, or a reminder without a due date, loses its reminder.
    if (s && task.asString("DONE") == "Y") s = task.setString("REMINDER", "N");
    if (s && task.asString("REMINDER") == "Y" && task.asDate("DATE") == 0)
        s = task.setString("REMINDER", "N");
    if (!s) return s;
    // Without a reminder both the days and the reminder date are blanked.
    if (task.asString("REMINDER") != "Y") {
        s = task.setBlank("REMIND_DAY");
        if (s) s = task.setBlank("REMIND_DAT");
        return s;
    }
    // The reminder date is the due date less REMIND_DAY days: due on the 15th with 3 days gives
    // the 12th.
    return task.setDate("REMIND_DAT", task.asDate("DATE") - int32_t(task.asNumber("REMIND_DAY")));
}

}  // namespace tolvenix
