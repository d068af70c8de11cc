/*
 * Prints the whole query result through TReportForm. If no rows are loaded it first fetches a
 * batch, so an empty result is told apart from an unread one. It then sets the report font, widths
 * and justification from the grid and model and writes two heading lines. The row loop fetches
 * further batches as it runs out of loaded rows and checks the progress window before each row.
 */
#include "core/ui/sql/sql_result_print.h"

#include <QTableView>
#include <cmath>

#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "core/ui/reports/report_process_form.h"
#include "core/ui/sql/sql_result_model.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 2;

// Maps the QFont flags to the report's style bits.
int StyleOf(const QFont& font) {
    return (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) |
           (font.underline() ? kFontUnderline : 0) | (font.strikeOut() ? kFontStrikeOut : 0);
}

}  // namespace

void PrintSqlResult(QTableView* grid, SqlResultModel& model, const QString& caption,
                    QWidget* parent) {
    // A failed read is not taken for an empty result.
    if (model.rowCount() == 0 && model.canFetchMore()) {
        if (db::Status s = model.fetchBatch(); !s) {
            Messages::statusError(s);
            return;
        }
    }
    if (model.rowCount() == 0) {
        Messages::error(kQueryResultEmptyMessage);
        return;
    }
    TReportForm report;
    const QFont font = grid->font();
    report.Fonts[0] = ReportFont{font.family(), qRound(font.pointSizeF()), StyleOf(font),
                                 kColorBlack};
    // The writer has a fixed number of columns; fields beyond it are not printed.
    const int columns = std::min(model.columnCount(), kReportColumns);
    QList<int> justify;
    for (int c = 0; c < columns; ++c) {
        // Grid pixels to points: 144 px at 96 dpi gives 144 × 72 / 96 = 108.
        report.ColumnWidths[c] = std::round(grid->columnWidth(c) * 72.0 / grid->logicalDpiX());
        const int alignment = model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        justify << ((alignment & Qt::AlignRight) ? kRight : kLeft);
    }
    // Returns before any heading is set when the report cannot begin.
    if (!report.BeginReport()) return;
    for (int c = 0; c < columns; ++c) {
        report.SetHeading(1, c, 0, model.headerData(c, Qt::Horizontal).toString(), justify[c], 0);
    }
    report.HeadingNewLine();
    for (int c = 0; c < columns; ++c) report.SetHeading(1, c, 0, QStringLiteral("\\-"), justify[c], 0);
    report.HeadingNewLine();

    BusyHandler busy(parent);
    TReportProcessForm progress(parent);
    progress.setWindowTitle(caption);
    progress.Started();
    bool cancelled = false;
    for (int row = 0;; ++row) {
        if (row >= model.rowCount()) {
            if (!model.canFetchMore()) break;
            // A failed fetch ends printing with the rows written so far, and the report is still
            // ended below.
            if (db::Status s = model.fetchBatch(); !s) {
                Messages::statusError(s);
                break;
            }
            // A successful fetch that adds no rows also ends the loop, so it cannot spin.
            if (row >= model.rowCount()) break;
        }
        if (progress.Cancelled()) {
            cancelled = true;
            break;
        }
        const QStringList& values = model.row(row);
        for (int c = 0; c < columns; ++c) report.SetColumn(c, values.value(c), justify[c], 0);
        report.NewLine();
    }
    // The progress window is closed only when not cancelled; EndReport runs either way.
    if (cancelled) {
        report.WriteCancelled();
    } else {
        progress.close();
    }
    report.EndReport();
}

}  // namespace tolvenix::ui
