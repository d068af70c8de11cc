#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "templates/report_definition.h"
#include "templates/report_filters.h"
#include "templates/template_reader.h"

namespace tolvenix {

class TFileForm;
class TReportForm;
class ReportRunProgress;
class TempSortOrder;

inline const QString kInvalidReportMessage = QStringLiteral("Invalid report entered.");
inline const QString kCustomReportCaption = QStringLiteral("Custom Report");
inline const QString kLabelSheetRefused =
    QStringLiteral("The label sheet of this report has no labels across or down.");
inline const QString kTooManyColumns =
    QStringLiteral("This report has more columns than can be printed (at most 19).");
inline const QString kRunMissingField = QStringLiteral("The file %1 has no field %2 (%3).");
inline const QString kFilterNotDate = QStringLiteral("'%1' is not a valid date");

// What a caller sets before a run.
struct CustomRunSettings {
    QDateTime ReportDate;
    uint32_t SingleRecord = 0;  // 0: every record
    int FirstLabelRow = 0, FirstLabelColumn = 0;  // 0-based
    bool AskFirstLabel = true;
    // Electronic-claims mode of a text output (the insurance labels of an electronic claim run):
    // lines keep their trailing blanks and an existing file is added to or replaced as asked.
    bool ElectronicClaims = false;
    // The "Label Options" dialog: false when cancelled; row and column as typed (1-based, 0 when
    // not a number).
    std::function<bool(int* row, int* column)> AskLabel;
    // Work tables that stand in for files while they are open.
    db::Cursor* DayListTable = nullptr;  // "APPOINTMENT"
    db::Cursor* DepositTable = nullptr;  // "DETAIL"
};

// One run of a form, list, label sheet or column report over the practice's files. The run
// reads the primary file through a private cursor of its own, so the data module's cursor of
// that file stays where it was; joined files are read through the data module's cursors or the
// run's own numbered ones.
class CustomReportRun : public TemplateData {
public:
    CustomReportRun(TFileForm& files, ReportDefinition definition,
                    std::array<ReportFilter, 5> filters, CustomRunSettings settings);
    ~CustomReportRun() override;

    // Everything that can refuse the run or ask the user, before the writer is begun (so before
    // a printer is chosen and a page started): the files and the fields the definition names, the
    // filter rows' operators and values, a label sheet without labels, more columns than a page
    // holds, a range date the column run cannot read, and the "Label Options" question. False:
    // that question was cancelled.
    db::Result<bool> prepare(TReportForm& writer);
    // The prepared run on a begun writer; a data error ends it with a status naming the file,
    // field and place. The work files of the run are gone when it returns.
    db::Status run(TReportForm& writer, ReportRunProgress* progress);
    bool cancelled() const { return m_cancelled; }
    // The filter row (0-based) that refused the run, -1 when none did.
    int badFilter() const { return m_badFilter; }

    // TemplateData.
    TemplateFile file(const QString& logicalName) override;
    TemplateFile repeatFile(const QString& logicalName) override;
    db::Cursor* primary() override { return m_data.get(); }
    bool primaryAtEnd() override { return m_primaryEnded; }
    void setPrimaryAtEnd(bool atEnd) override { m_primaryEnded = atEnd; }
    db::Status syncTables() override;
    bool dataOK() override;
    QString practiceName() override;

private:
    db::Status setUpCursors();
    db::Status checkFields();
    db::Cursor* reportTable(const QString& logicalName);
    db::Cursor* ownCursor(std::unique_ptr<db::Cursor>& slot, int table, const char* tag = "CODE");
    // The data module's cursor of a table, or one of the run's own while the table is closed.
    db::Cursor* sharedTable(int table);
    db::Cursor* clientTable();
    db::Cursor* sameAsPrimary(db::Cursor* cursor);
    bool pollCancel(ReportRunProgress* progress);

    db::Status prepareLabels(TReportForm& writer, bool* asked);
    db::Status prepareColumns();
    db::Status printForms(TReportForm& writer, ReportRunProgress* progress);
    db::Status printColumns(TReportForm& writer, ReportRunProgress* progress);

    TFileForm& m_files;
    ReportDefinition m_def;
    std::array<ReportFilter, 5> m_filters;
    CustomRunSettings m_settings;

    std::unique_ptr<db::Cursor> m_data;  // TableData
    std::unique_ptr<db::Cursor> m_patient;  // TablePatient
    std::array<std::unique_ptr<db::Cursor>, 4> m_patients, m_addresses;
    std::map<int, std::unique_ptr<db::Cursor>> m_closedTables;
    // The first table of the run's own that could not be opened (other than one the folder
    // does not hold): the run stops on it rather than print without that table's values.
    db::Status m_openFailure;
    std::array<db::Cursor*, 30> m_slots{};
    std::array<QString, 30> m_slotNames;  // the logical names, blanks removed, upper case
    std::array<db::Cursor*, 5> m_filterSlots{};
    std::array<int, 5> m_filterFields{};
    std::set<db::Cursor*> m_ended;  // joined cursors whose key was not found
    bool m_primaryEnded = false;
    bool m_cancelled = false;
    int m_badFilter = -1;
    QList<ReportColumnDef> m_columns;  // of a column report
    int32_t m_startDate = 0, m_endDate = 0;  // a column report's range over bill lines by date
};

// The print window's run without the window: looks the code up ("Invalid report entered." for
// no definition or a statement or claim form), prepares the run (a refusal is shown and nothing
// is printed), begins the writer (the caller has set it up), shows the progress window, runs,
// writes the cancel line or shows the data error, and ends the writer. `runEnded` is told when
// the records are done, before any message (the window closes its progress window there).
// Refused: the "Label Options" question or the printer choice was cancelled. BadFilter: a filter
// row has no operator or a value its field's type cannot read; `badFilter` is given its row.
enum class CustomRunResult { Invalid, Refused, Done, Cancelled, Failed, BadFilter };
CustomRunResult RunCustomReport(TFileForm& files, const QString& code,
                                const std::array<ReportFilter, 5>& filters,
                                const CustomRunSettings& settings, TReportForm& writer,
                                ReportRunProgress* progress,
                                const std::function<void()>& runEnded = {},
                                int* badFilter = nullptr);
// The definition of a code that the custom printer prints (not a statement or claim form).
std::optional<ReportDefinition> FindPrintableReport(TFileForm& files, const QString& code);

}  // namespace tolvenix
