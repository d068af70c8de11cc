#pragma once

#include <QImage>
#include <QList>
#include <QPagedPaintDevice>
#include <memory>

#include "core/reports/report_canvas.h"
#include "core/reports/report_spool.h"
#include "core/reports/report_types.h"

namespace tolvenix {

// A finished report: the writer's page set-up and its spool, read back. Pages are replayed from
// the spool rows, never laid out again. Destroying the document removes the spool file.
class ReportDocument {
public:
    ReportDocument(ReportPageSetup setup, std::unique_ptr<ReportSpool> spool, QList<SpoolRow> rows);

    const ReportPageSetup& setup() const { return m_setup; }
    const QList<SpoolRow>& rows() const { return m_rows; }
    QString spoolPath() const { return m_spool ? m_spool->path() : QString(); }
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    // Page `page` (1-based) as the preview shows it: white, at `dpi` pixels per inch, no footer.
    QImage renderPage(int page, double dpi) const;
    // Pages from..to (clamped to the report) on a printer, one sheet each, with footers.
    // Answers false when nothing could be painted on the device.
    bool print(QPagedPaintDevice* device, int from, int to) const;

private:
    // Replays the rows of one page; answers the row (points) the page ends on.
    double replayPage(ReportCanvas& canvas, int page) const;

    ReportPageSetup m_setup;
    std::unique_ptr<ReportSpool> m_spool;
    QList<SpoolRow> m_rows;
    QList<std::pair<int, int>> m_pages;
};

// Printing from the preview: the print dialog (ReportPrinterDialogs) chooses the printer and the
// page range, then those pages are replayed. False when the dialog was cancelled or nothing could
// be printed.
bool PrintFromPreview(const ReportDocument& document);

}  // namespace tolvenix
