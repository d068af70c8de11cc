/*
 * Connects the export and import dialogs to the rest of the program. One function puts two
 * callbacks into the shell's window links, so other windows can open a dialog on a table they
 * already hold. The other also registers the main window's two commands, each building its dialog
 * on the stack and running it modally.
 */
#include "backup/ui/exchange/exchange_commands.h"

#include "backup/ui/exchange/export_form.h"
#include "backup/ui/exchange/import_form.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"

namespace tolvenix::ui {

void LinkExchangeWindows() {
    WindowLinks& links = windowLinks();
    links.exportOwnTable = [](TFileForm& files, QWidget* parent, db::Cursor* own,
                              QList<ComputedColumn> computed) {
        TExportForm form(files, parent);
        form.setOwnTable(own, std::move(computed));
        form.exec();
    };
    links.importOwnTable = [](TFileForm& files, QWidget* parent, db::Cursor* own, int table,
                              QStringList computedColumns, bool updateMatchedFeeRows) {
        TImportForm form(files, parent);
        form.setOwnTable(own, table, std::move(computedColumns), updateMatchedFeeRows);
        form.exec();
    };
}

void InstallExchangeCommands(TMainForm& main, TFileForm& files) {
    LinkExchangeWindows();
    // Captured by reference: main and files must outlive every call of these handlers.
    main.setCommandHandler(Command::ExportData, [&main, &files] {
        TExportForm form(files, &main);
        form.exec();
    });
    main.setCommandHandler(Command::ImportData, [&main, &files] {
        TImportForm form(files, &main);
        form.exec();
    });
}

}  // namespace tolvenix::ui
