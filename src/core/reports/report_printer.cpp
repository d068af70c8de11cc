/*
 * Keeps the one installed set of printer dialogs in a process-wide pointer. Also supplies a PDF
 * implementation that answers both dialogs without asking the user.
 */
#include "core/reports/report_printer.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace tolvenix {
namespace {
ReportPrinterDialogs* g_dialogs = nullptr;
}

ReportPrinterDialogs* ReportPrinterDialogs::instance() {
    return g_dialogs;
}
void ReportPrinterDialogs::install(ReportPrinterDialogs* dialogs) {
    g_dialogs = dialogs;
}

PdfReportPrinter::PdfReportPrinter(QString path, int from, int to, int dpi)
    : m_path(std::move(path)), m_from(from), m_to(to), m_dpi(dpi) {}

std::unique_ptr<QPagedPaintDevice> PdfReportPrinter::makeWriter(const QString& path, int dpi) {
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(dpi);
    writer->setCreator(QStringLiteral("Tolvenix"));
    // With zero margins the paint rectangle equals the full page, so PrinterLimits subtracts no
    // offsets and the PDF matches the virtual page.
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    return writer;
}

std::unique_ptr<QPagedPaintDevice> PdfReportPrinter::setupPrinter() {
    return makeWriter(m_path, m_dpi);
}

// Ignores the offered range and answers its own fixed range, where 0 stands for the first or last
// page. From 0, to 0 over 12 pages gives 1 to 12.
std::unique_ptr<QPagedPaintDevice> PdfReportPrinter::choosePrinter(int pageCount, int* from,
                                                                   int* to) {
    *from = m_from > 0 ? m_from : 1;
    *to = m_to > 0 ? m_to : pageCount;
    return makeWriter(m_path, m_dpi);
}

}  // namespace tolvenix
