#pragma once

#include <QDate>
#include <QString>

#include "core/reports/report_writer.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Writes the day list from its work table: time, appointment, status, patient, procedure and
// length, one line per grid row, rows inside a longer appointment marked, notes below their
// appointment. The writer is set up by the caller (spool, printer); false when it could not
// begin.
bool WriteDayListReport(TReportForm& writer, db::Cursor& workTable, const QString& employeeName,
                        const QDate& date);
// Spools the report; the writer shows it in the preview, where the user prints it.
bool PrintDayList(db::Cursor& workTable, const QString& employeeName, const QDate& date);

}  // namespace tolvenix
