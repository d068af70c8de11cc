#pragma once

#include "core/reports/report_printer.h"

class QWidget;

namespace tolvenix::ui {

// The printer set-up and print dialogs of the report writer, on Qt's print dialog (printers of
// the system, or a PDF file).
class QtReportPrinterDialogs : public ReportPrinterDialogs {
public:
    explicit QtReportPrinterDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    std::unique_ptr<QPagedPaintDevice> setupPrinter() override;
    std::unique_ptr<QPagedPaintDevice> choosePrinter(int pageCount, int* from, int* to) override;

private:
    QWidget* m_parent;
};

}  // namespace tolvenix::ui
