#pragma once

#include <QString>
#include <array>
#include <optional>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

inline const QString kInvalidNewReportMessage =
    QStringLiteral("Report code entered is invalid or already exists.");
inline const QString kMissingReportCodeMessage = QStringLiteral("Missing report code.");
inline const QString kReportCodeExistsMessage = QStringLiteral("Report code already exists.");
inline const QString kReportNotFoundMessage = QStringLiteral("Report code not found.");
inline const QString kDeleteReportQuestion = QStringLiteral("Delete report?");
inline const QString kDeleteColumnQuestion = QStringLiteral("Delete column?");
// The file of a column added before one is chosen.
inline const QString kUndefinedColumnFile = QStringLiteral("\"Undefined\"");

// The four kinds a new definition can be made as.
enum class NewReportKind { Column, FormLabel, Statement, Insurance };
QString NewReportType(NewReportKind kind);
QString NewReportTemplate(NewReportKind kind);

// Inserts a definition of `kind` under the trimmed, upper-cased code (letters and digits) and
// leaves `header` on it. An empty, malformed or existing code is refused (ErrorKind::Exists or
// Invalid, with the dialog's message).
db::Status CreateReportDefinition(db::Cursor& header, const QString& code, const QString& desc,
                                  NewReportKind kind);

// Copies the definition `source` with every one of its column rows under `newCode`, with the
// description `newDesc`; `header` ends on the copy.
db::Status CopyReportDefinition(db::Cursor& header, db::Cursor& columns, const QString& source,
                                const QString& newCode, const QString& newDesc);

// Deletes every column row of the code, whatever its number, then the definition itself.
db::Status DeleteReportDefinition(db::Cursor& header, db::Cursor& columns, const QString& code);

// Writes the description and template of the definition with exactly this code, found on the
// CODE tag whatever order `header` was in (which is restored); a missing code is refused.
db::Status SaveReportTemplate(db::Cursor& header, const QString& code, const QString& desc,
                              const QString& formData);

// Whether a template describes a label sheet: some line, with every blank removed and upper-
// cased, begins with "[LABELMARGIN". Nothing for an empty template, which keeps the flag.
std::optional<bool> TemplateIsLabelSheet(const QString& formData);
// Sets LABEL of the header row in edit from its FORMDATA (kept when the template is empty).
db::Status ApplyLabelFlag(db::Cursor& header);

// Writes the five filter operators (0 to 4, or -1 for none, stored empty) into the row in edit.
db::Status WriteFilterOperators(db::Cursor& header, const std::array<int, 5>& operators);

// Column rows of one definition, on a cursor of the column table.
// The record numbers of the code's rows numbered 0 to 99 (the ones a run prints), in order.
db::Result<std::vector<uint32_t>> ReportColumnRows(db::Cursor& columns, const QString& code);
// Appends a column row with the code, the number and the undefined file.
db::Status AddReportColumn(db::Cursor& columns, const QString& code, int number);
// Numbers the code's columns 1, 2, 3 ... in their present order.
db::Status RenumberReportColumns(db::Cursor& columns, const QString& code);
// Moves column `number` one place later (+1) or earlier (-1), trading numbers with the column
// there; nothing when it would pass 1 or `count`.
db::Status MoveReportColumn(db::Cursor& columns, const QString& code, int number, int step, int count);

}  // namespace tolvenix
