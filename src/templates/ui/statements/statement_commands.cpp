/*
 * Registers the main window's command handlers and the cross-window links that open statement,
 * ledger and aging windows. Each handler and each link makes a new window, adds it to the main
 * window's workspace and then calls FormSetup. The two links also call SetRanges after FormSetup,
 * so their ranges are filled into a window that is already shown and centred. Every lambda holds
 * main and files by reference, so both must outlive the registered handlers and links.
 */
#include "templates/ui/statements/statement_commands.h"

#include <QMdiArea>

#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "templates/ui/statements/aging_form.h"
#include "templates/ui/statements/statement_print_form.h"

namespace tolvenix::ui {

void InstallStatementCommands(TMainForm& main, TFileForm& files) {
    for (auto [command, mode] : {std::pair{Command::PrintStatements, StatementMode::Statement},
                                 std::pair{Command::PatientLedger, StatementMode::Ledger}}) {
        // The init-capture copies mode into each handler, because a structured binding cannot be
        // captured directly before C++20, and each handler must keep its own mode after the loop
        // ends.
        main.setCommandHandler(command, [&main, &files, mode = mode] {
            auto* form = new TPrintCustomStatementForm(files, mode);
            main.mdiArea()->addSubWindow(form);
            form->FormSetup();
        });
    }
    for (auto [command, report] : {std::pair{Command::PatientAging, AgingReport::Patient},
                                   std::pair{Command::InsuranceAging, AgingReport::Insurance}}) {
        main.setCommandHandler(command, [&main, &files, report = report] {
            auto* form = new TAgingForm(files, report);
            main.mdiArea()->addSubWindow(form);
            form->FormSetup();
        });
    }
    windowLinks().printLedger = [&main, &files](const QString& client, const QString& patient) {
        auto* form = new TPrintCustomStatementForm(files, StatementMode::Ledger);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
        form->SetRanges(client, patient);
    };
    windowLinks().printBill = [&main, &files](bool ledger, bool estimates, const QString& client,
                                              const QString& patient, const QString& bill) {
        // The ledger flag picks the window's mode, and estimates is handed to the window, which
        // hides its billing log box when the flag is set.
        auto* form = new TPrintCustomStatementForm(files, ledger ? StatementMode::Ledger : StatementMode::Statement,
                                                   estimates);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
        form->SetRanges(client, patient, bill);
    };
}

}  // namespace tolvenix::ui
