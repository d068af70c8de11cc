#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;

// The table component a logical file name of a definition stands for (trimmed, any case; blanks
// inside the name count), for repeat blocks and index pick lists; nullptr for any other name.
// It never opens or positions a table.
db::Cursor* FindReportTable(TFileForm& files, const QString& logicalName);

// The custom printer's own names (blanks removed, upper case): which cursor a name stands for.
enum class ReportTableKind {
    None,
    Shared,          // the data module's cursor of `table`
    Appointment,     // the day-list work table while it is open, else the shared Appt
    Client,          // the run's own patient cursor or the shared Contact, by responsible party
    OwnPatient,      // the run's own patient cursors 1 to 4 (`number`)
    OwnAddress,      // the run's own contact cursors 1 to 4 (`number`)
    Schedule,        // the appointment book's employee cursor
    Detail,          // the deposit work table while it is open, else the shared Tran
    InsuranceLabel,  // the insurance label work table while it is open, else the shared Contact
};
struct ReportTableName {
    ReportTableKind kind = ReportTableKind::None;
    int table = 0;
    int number = 0;
};
ReportTableName ReportTableFor(const QString& logicalName);

}  // namespace tolvenix
