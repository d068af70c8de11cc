/*
 * Replays a report's spool rows onto a ReportCanvas, either into an image for the preview or onto
 * a paged device for printing. The constructor splits the rows into pages once with SpoolPages.
 * replayPage walks one page's rows while keeping a running vertical position. Printing from the
 * preview gets its device from the installed ReportPrinterDialogs.
 */
#include "core/reports/report_replay.h"

#include <QPainter>
#include <cmath>

#include "core/reports/report_printer.h"

namespace tolvenix {
namespace {
// The font size used as the line height for a line that drew no text.
constexpr int kPreviewBaseFontSize = 9;
}

ReportDocument::ReportDocument(ReportPageSetup setup, std::unique_ptr<ReportSpool> spool,
                               QList<SpoolRow> rows)
    : m_setup(std::move(setup)),
      m_spool(std::move(spool)),
      m_rows(std::move(rows)),
      m_pages(SpoolPages(m_rows)) {}

double ReportDocument::replayPage(ReportCanvas& canvas, int page) const {
    double row = 0;
    int lineFontSize = 0;
    if (page < 1 || page > pageCount()) return row;
    auto [first, end] = m_pages[page - 1];
    bool paper = canvas.kind() == ReportCanvas::Paper;
    for (int i = first; i < end; ++i) {
        const SpoolRow& r = m_rows[i];
        switch (r.Code) {
            case kSpoolText: {
                // A nonzero spool row fixes the position; a zero row keeps the running position.
                if (r.Row != 0) row = r.Row;
                int size = static_cast<int>(
                    std::lround(m_setup.font(r.Font).Size * m_setup.FontScaleBase));
                // Tracks the tallest scaled font on the line, so size 10 at a scale of 1.25 counts
                // as 13.
                lineFontSize = std::max(lineFontSize, size);
                canvas.drawCell(r.Type, r.Col, row, r.Width, r.Text, r.Justify, r.Font, r.XOffset);
                break;
            }
            case kSpoolLineEnd:
                if (lineFontSize == 0) lineFontSize = kPreviewBaseFontSize;
                // A fixed LineHeight in inches takes priority: 0.25 inches advances 18 points.
                // Otherwise the advance is the tallest font times LineFactor, so 12 at 1.2
                // advances 14 points.
                row += m_setup.LineHeight != 0 ? std::lround(m_setup.LineHeight * 72)
                                               : std::lround(lineFontSize * m_setup.LineFactor);
                lineFontSize = 0;
                break;
            case kSpoolPicture:
                canvas.drawPicture(r.Picture, r.Col, r.Row != 0 ? r.Row : row, r.Width);
                break;
            case kSpoolBox:
                canvas.drawBox(r.Col, r.Row != 0 ? r.Row : row, r.Width, r.Height, r.Style,
                               paper ? r.PrnColor : r.PreColor);
                break;
            default:
                break;
        }
    }
    return row;
}

QImage ReportDocument::renderPage(int page, double dpi) const {
    QSize size(static_cast<int>(std::lround(dpi * m_setup.PageWidth)),
               static_cast<int>(std::lround(dpi * m_setup.PageHeight)));
    QImage image(size, QImage::Format_RGB32);
    // The resolution is recorded in the image: 96 dpi is 3780 dots per metre.
    int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    ReportCanvas canvas(&painter, m_setup, VirtualPageLimits(m_setup), ReportCanvas::Preview,
                        m_setup.FontScaleBase);
    replayPage(canvas, page);
    return image;
}

bool ReportDocument::print(QPagedPaintDevice* device, int from, int to) const {
    from = std::max(from, 1);
    // The range is clipped to the report, so 0 to 99 on a 5-page report prints pages 1 to 5. An
    // empty range prints nothing and answers false.
    to = std::min(to, pageCount());
    if (from > to) return false;
    QPainter painter;
    if (!painter.begin(device)) return false;
    ReportLimits limits = PrinterLimits(m_setup, *device);
    ReportCanvas canvas(&painter, m_setup, limits, ReportCanvas::Paper, m_setup.FontScaleBase);
    for (int page = from; page <= to; ++page) {
        // The device starts on its first sheet, so a new page is only needed between pages.
        if (page > from) device->newPage();
        double row = replayPage(canvas, page);
        auto [first, end] = m_pages[page - 1];
        bool fed = end > first && m_rows[end - 1].Code == kSpoolPageFeed;
        // A footer is drawn on a page that ended with a feed, or on one whose last row is past 0
        // and not exactly on the bottom limit.
        if (fed || (row > 0 && row != limits.Bottom)) canvas.drawFooter();
    }
    painter.end();
    return true;
}

bool PrintFromPreview(const ReportDocument& document) {
    ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
    if (!dialogs) return false;
    int from = 1;
    int to = document.pageCount();
    std::unique_ptr<QPagedPaintDevice> device =
        dialogs->choosePrinter(document.pageCount(), &from, &to);
    // A cancelled dialog gives no device, so nothing prints and the answer is false.
    return device && document.print(device.get(), from, to);
}

}  // namespace tolvenix
