// Forms, lists and label sheets: the definition's template printed once per record, as one
// continuous list, or once per label.

#include <cmath>

#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "templates/custom_report_run.h"
#include "templates/template_lexer.h"

namespace tolvenix {
namespace {

// Section tags the reader looks up: the heading prints per form or per label, and in list mode at
// each page heading.
const QString kHeading = QStringLiteral("[FORMHEADING");
const QString kDetail = QStringLiteral("[FORMDETAIL");

// Filled only for label definitions.
struct LabelSheet {
    double left = 0, top = 0;     // the label's own margins
    double width = 0, height = 0;  // of one label
    int across = 1, down = 1;
};

}  // namespace

db::Status CustomReportRun::prepareLabels(TReportForm& w, bool* asked) {
    TemplateReader reader(CustomTemplateProfile(), w, *this);
    reader.setTemplate(m_def.FormData);
    double sheetWidth, sheetHeight;
    int across, down;
    reader.GetLabelOptions(&sheetWidth, &sheetHeight, &across, &down);
    // A sheet with no labels across or down stops the run before anything is asked.
    if (across <= 0 || down <= 0) return db::Status(db::ErrorKind::Invalid, kLabelSheetRefused.toStdString());
    *asked = true;
    if (!m_settings.AskFirstLabel || !m_settings.AskLabel) return {};
    int row = 0, column = 0;
    // Cancel stops the run: the user did not say where the sheet begins.
    *asked = m_settings.AskLabel(&row, &column);
    // The dialog counts from 1; zero or less means the first label.
    m_settings.FirstLabelRow = row > 0 ? row - 1 : 0;
    m_settings.FirstLabelColumn = column > 0 ? column - 1 : 0;
    return {};
}

db::Status CustomReportRun::printForms(TReportForm& w, ReportRunProgress* progress) {
    TemplateReader reader(CustomTemplateProfile(), w, *this);
    reader.setTemplate(m_def.FormData);
    reader.ReportDate = m_settings.ReportDate;
    reader.SetMargins();
    reader.SetFonts();

    LabelSheet sheet;
    if (m_def.Label) {
        double sheetWidth, sheetHeight;
        reader.GetLabelMargins(&sheet.left, &sheet.top);
        reader.GetLabelOptions(&sheetWidth, &sheetHeight, &sheet.across, &sheet.down);
        // The printable area is split evenly, e.g. 8.5 in less 0.25 in margins on each side over 3
        // across gives about 2.667 in per label.
        sheet.width = (sheetWidth - w.MarginLeft - w.MarginRight) / sheet.across;
        sheet.height = (sheetHeight - w.MarginTop - w.MarginBottom) / sheet.down;
    }

    // Records print in the order of the definition's primary key.
    if (db::Status s = m_data->setIndex(m_def.PriKey.toUpper().toStdString()); !s) return s;
    if (db::Status s = m_data->first(); !s) return s;

    int row = m_settings.FirstLabelRow, column = m_settings.FirstLabelColumn;
    // The heading of a partly used sheet starts at the first chosen row.
    if (m_def.Label) w.HeadingTopOffset = w.MarginTop + sheet.top + row * sheet.height;
    // In list mode, the heading section is printed again at each new page through the writer's
    // heading callback.
    if (reader.listMode()) w.OnHeading = [&reader] { reader.PrintSectionWithinLine(kHeading); };

    const bool single = m_settings.SingleRecord > 0;
    bool firstLabel = true;
    while (reader.ok()) {
        if (single) {
            // A record deleted or hidden since it was chosen prints nothing; a read failure
            // ends the run.
            if (db::Status s = m_data->goTo(m_settings.SingleRecord); !s) {
                if (s.kind() != db::ErrorKind::NotFound) return s;
                break;
            }
        }
        if (m_data->eof() || m_data->isEmpty() || m_primaryEnded) break;
        if (pollCancel(progress)) break;
        if (db::Status s = syncTables(); !s) return s;
        // A record that fails the filter is skipped, and it ends a single-record run.
        if (!dataOK()) {
            if (single) break;
            if (db::Status s = m_data->next(); !s) return s;
            continue;
        }
        reader.clearPending();
        const uint32_t before = m_data->recordNumber();
        // If printing already moved the cursor or ended the primary file, the loop does not call
        // next() again.
        auto stayed = [&] { return m_data->recordNumber() == before && !m_primaryEnded; };

        if (m_def.Label) {
            if (firstLabel) {
                w.PrintHeading();
                firstLabel = false;
            }
            // Row is in points: e.g. a 0.5 in label margin plus row 2 of 1.0 in gives 2.5 in,
            // which is 180.
            w.Row = TemplateWhole(std::round((sheet.top + row * sheet.height) * 72));
            w.HorizontalOffset = sheet.left + column * sheet.width;
            w.LineFontSize = 0;
            reader.PrintSection(kHeading);
            reader.PrintSection(kDetail);
            if (single) break;
            if (stayed()) {
                if (db::Status s = m_data->next(); !s) return s;
            }
            // After the last record, the partly filled sheet is ejected.
            if (m_data->eof() || m_primaryEnded) {
                w.PageBreak();
                break;
            }
            // Labels fill a row left to right, then move down; a full sheet feeds a new page and
            // starts again at the label top margin.
            if (++column >= sheet.across) {
                column = 0;
                if (++row >= sheet.down) {
                    row = 0;
                    w.PageFeed();
                    ++w.PageNo;
                    w.Row = TemplateWhole(std::round(sheet.top * 72));
                }
            }
        } else if (reader.listMode()) {
            const double band = reader.bandHeight();
            // A new page starts when the next detail band would pass the bottom limit, e.g. a 1.5
            // in band needs 108 points free; a band of almost no height never forces a new page.
            if (band > 0.001 && w.Row + TemplateWhole(std::round(band * 72)) > w.BottomLimit - w.TopLimit)
                w.PageBreak();
            reader.PrintSection(kDetail);
            if (single) break;
            if (stayed()) {
                if (db::Status s = m_data->next(); !s) return s;
            }
        } else {
            reader.PrintSection(kHeading);
            reader.PrintSection(kDetail);
            if (single) break;
            if (stayed()) {
                if (db::Status s = m_data->next(); !s) return s;
            }
            // Each record of a plain form gets its own page.
            w.PageBreak();
        }
    }
    // Cleared so that later output is not shifted by the last label's column.
    w.HorizontalOffset = 0;
    return reader.error();
}

}  // namespace tolvenix
