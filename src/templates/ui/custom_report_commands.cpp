#include "templates/ui/custom_report_commands.h"

#include <QMdiArea>

#include "core/ui/shell/main_form.h"
#include "templates/ui/custom_print_form.h"

namespace tolvenix::ui {

void InstallCustomReportCommands(TMainForm& main, TFileForm& files) {
    main.setCommandHandler(Command::PrintCustomReports, [&main, &files] {
        auto* form = new TCustomPrintForm(files);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
    });
}

}  // namespace tolvenix::ui
