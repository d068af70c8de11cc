#pragma once

#include <QString>
#include <QStringList>

#include "core/data/file_form.h"

namespace tolvenix {

// The table a logical file name of the definitions stands for (trimmed, any case; "AUDITLOG"
// is no name here), as a table number of the data module; 0 for any other name. The
// appointment book's employee cursor and the insurance-label work table are no practice
// tables and have no number.
int FindReportTable(const QString& logicalName);

// The files offered by the export and import dialogs, in their order.
QStringList ExchangeFileNames();

// Opens a closed shared table for the length of a run and closes it again afterwards, so the
// data module's cursor is left as active or inactive as it was found.
class SharedTableForRun {
public:
    SharedTableForRun(TFileForm& files, int table);
    ~SharedTableForRun();
    SharedTableForRun(const SharedTableForRun&) = delete;
    SharedTableForRun& operator=(const SharedTableForRun&) = delete;

    // The shared cursor; nullptr (with status()) when it would not open.
    db::Cursor* cursor() { return m_files.table(m_table); }
    const db::Status& status() const { return m_status; }

private:
    TFileForm& m_files;
    int m_table;
    bool m_opened = false;
    db::Status m_status;
};

}  // namespace tolvenix
