#pragma once

#include <QPagedPaintDevice>
#include <QString>
#include <memory>

namespace tolvenix {

// The printer dialogs of the report writer, behind one seam: the windows install the Qt dialogs,
// tests and PDF output install a PdfReportPrinter.
class ReportPrinterDialogs {
public:
    virtual ~ReportPrinterDialogs() = default;
    // The printer set-up before direct printing: the device to print on, or null when cancelled.
    virtual std::unique_ptr<QPagedPaintDevice> setupPrinter() = 0;
    // The print dialog of the preview, offering pages 1 to pageCount with all preselected: the
    // device and the chosen range, or null when cancelled.
    virtual std::unique_ptr<QPagedPaintDevice> choosePrinter(int pageCount, int* from, int* to) = 0;

    // The installed dialogs (none: every request is cancelled).
    static ReportPrinterDialogs* instance();
    // The caller keeps ownership; nullptr uninstalls.
    static void install(ReportPrinterDialogs* dialogs);
};

// Prints to a PDF file on a Letter page with no unprintable border, for a fixed page range
// (0 to 0: every page).
class PdfReportPrinter : public ReportPrinterDialogs {
public:
    explicit PdfReportPrinter(QString path, int from = 0, int to = 0, int dpi = 300);

    std::unique_ptr<QPagedPaintDevice> setupPrinter() override;
    std::unique_ptr<QPagedPaintDevice> choosePrinter(int pageCount, int* from, int* to) override;

    static std::unique_ptr<QPagedPaintDevice> makeWriter(const QString& path, int dpi);

private:
    QString m_path;
    int m_from;
    int m_to;
    int m_dpi;
};

}  // namespace tolvenix
