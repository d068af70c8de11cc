/*
 * Both dialogs run Qt's print dialog on a new high-resolution Letter printer. Each returns nullptr
 * when the dialog is not accepted, and otherwise returns the printer as a paged paint device.
 * choosePrinter also reports the chosen page range through its out-parameters.
 */
#include "core/ui/reports/report_printer_dialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tolvenix::ui {
namespace {

std::unique_ptr<QPrinter> letterPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the dialog runs, so the dialog opens with Letter selected.
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

}  // namespace

std::unique_ptr<QPagedPaintDevice> QtReportPrinterDialogs::setupPrinter() {
    std::unique_ptr<QPrinter> printer = letterPrinter();
    QPrintDialog dialog(printer.get(), m_parent);
    // Printer set-up offers no page range.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return printer;
}

std::unique_ptr<QPagedPaintDevice> QtReportPrinterDialogs::choosePrinter(int pageCount, int* from,
                                                                         int* to) {
    std::unique_ptr<QPrinter> printer = letterPrinter();
    QPrintDialog dialog(printer.get(), m_parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    // The dialog opens with All Pages selected.
    printer->setPrintRange(QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    *from = 1;
    *to = pageCount;
    // Only a page range with a positive start overrides the default; a Selection choice prints
    // every page.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        *from = printer->fromPage();
        *to = printer->toPage();
    }
    return printer;
}

}  // namespace tolvenix::ui
