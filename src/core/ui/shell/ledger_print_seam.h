#pragma once

#include <QString>
#include <functional>

namespace tolvenix::ui {

// The patient ledger of one account in the statement window, which stands above the windows
// that offer it; the program installs it at start.
using LedgerPrinter = std::function<void(const QString& client, const QString& patient)>;
void InstallLedgerPrinter(LedgerPrinter printer);
bool CanPrintLedger();
void PrintLedger(const QString& client, const QString& patient);

}  // namespace tolvenix::ui
