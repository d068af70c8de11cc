#include "backup/ui/exchange/exchange_commands.h"

#include "backup/ui/exchange/export_form.h"
#include "backup/ui/exchange/import_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

void InstallExchangeCommands(TMainForm& main, TFileForm& files) {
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
