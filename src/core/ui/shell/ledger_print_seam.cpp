/*
 * Keeps one installed ledger printer in a function-local static; until one is installed,
 * CanPrintLedger is false and PrintLedger does nothing.
 */
#include "core/ui/shell/ledger_print_seam.h"

namespace tolvenix::ui {

namespace {
LedgerPrinter& Printer() {
    static LedgerPrinter printer;
    return printer;
}
}  // namespace

void InstallLedgerPrinter(LedgerPrinter printer) { Printer() = std::move(printer); }

bool CanPrintLedger() { return bool(Printer()); }

void PrintLedger(const QString& client, const QString& patient) {
    if (Printer()) Printer()(client, patient);
}

}  // namespace tolvenix::ui
