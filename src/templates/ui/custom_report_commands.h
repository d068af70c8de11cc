#pragma once

#include <QDate>
#include <QString>

#include "templates/custom_report_run.h"

class QMdiArea;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;
class TCustomPrintForm;

// Wires "Print Custom &Reports", "&Print Reminders", the Lists and Labels items and the
// definition design items into the main window, and the patient chart's, the patient pictures',
// the bank deposit sheet's and the day list's printing: a new print window for each use, holding
// the stock report code where the item has one (the main window asks the right first).
void InstallCustomReportCommands(TMainForm& main, TFileForm& files);

// A work table a caller built and closed, read by one file name of a stock report.
struct WorkTableReport {
    QString code;
    QString path;  // the ".dbf"
    const char* index;  // the order the report reads it in
    QDate date;  // the report date
    db::Cursor* CustomRunSettings::*stands;  // the file it stands for
};
// A new print window on the report with the table opened shared; the table's files are deleted
// after the run. nullptr (after an error box) when the table cannot be opened.
TCustomPrintForm* OpenWorkTableReport(QMdiArea& area, TFileForm& files, const WorkTableReport& report);

}  // namespace tolvenix::ui
