/*
 * Wires the definition editors into the main window: a creator for each of the three editor
 * windows, keyed by its form number, and handlers for the two Reports design commands. Each
 * command shows the report list modally, filtered either to custom reports or to statements and
 * forms. When the list hands back a definition to open, OpenDefinitionEditor finds it on the
 * shared ReportHeader cursor and chooses the editor from its TYPE field and the list's format
 * flag.
 */
#include "templates/ui/definitions/definition_commands.h"

#include <QMdiArea>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/main_menu.h"
#include "templates/report_definition.h"
#include "templates/ui/definitions/custom_form_form.h"
#include "templates/ui/definitions/custom_report_form.h"
#include "templates/ui/definitions/custom_statement_form.h"
#include "templates/ui/definitions/report_list_form.h"
#include "templates/ui/designer/form_designer.h"

namespace tolvenix::ui {
namespace {

template <class Form>
void addCreator(TMainForm& main, TFileForm& files) {
    // The creator captures main and files by reference, so both must outlive the factory; each
    // form it makes is added to main's MDI area.
    main.factory().setCreator(Form::FormNumber, [&main, &files] {
        auto* form = new Form(files);
        main.mdiArea()->addSubWindow(form);
        return form;
    });
}

void openList(TMainForm& main, TFileForm& files, ReportListFilter filter) {
    // The list runs modally on the stack; Opening() is empty when it closes without a definition
    // to open.
    TReportListForm list(files, filter, &main);
    list.exec();
    if (list.Opening()) OpenDefinitionEditor(main, files, *list.Opening());
}

}  // namespace

void OpenDefinitionEditor(TMainForm& main, TFileForm& files, const ReportListOpening& opening) {
    db::Cursor* header = files.ReportHeader.get();
    if (!header) return;
    // When FoundOrReported is false for the lookup of the code, nothing opens.
    if (!FoundOrReported(FindReportDefinition(*header, opening.code))) return;
    // TYPE is trimmed and upper-cased, so "c " counts as "C". A column report opens in the column
    // editor even when the format was asked for; any other type goes to the designer for a format
    // request, else "F" to the form editor, and any other type, the empty one included, to the
    // statement editor.
    const QString type = QString::fromStdString(header->asString("TYPE")).trimmed().toUpper();
    if (type == QLatin1String("C")) {
        if (auto* form = qobject_cast<TCustomReportForm*>(main.EnsureForm(TCustomReportForm::FormNumber)))
            form->FormSetup();
    } else if (opening.format) {
        OpenFormDesigner(&main, files, opening.code);
    } else if (type == QLatin1String("F")) {
        if (auto* form = qobject_cast<TCustomFormForm*>(main.EnsureForm(TCustomFormForm::FormNumber)))
            form->FormSetup();
    } else if (auto* form = qobject_cast<TCustomStatementForm*>(main.EnsureForm(TCustomStatementForm::FormNumber))) {
        form->FormSetup();
    }
}

void InstallDefinitionCommands(TMainForm& main, TFileForm& files) {
    addCreator<TCustomReportForm>(main, files);
    addCreator<TCustomFormForm>(main, files);
    addCreator<TCustomStatementForm>(main, files);
    main.setCommandHandler(Command::DesignCustomReports,
                           [&main, &files] { openList(main, files, ReportListFilter::CustomReports); });
    main.setCommandHandler(Command::DesignStatementsForms,
                           [&main, &files] { openList(main, files, ReportListFilter::StatementForms); });
}

}  // namespace tolvenix::ui
