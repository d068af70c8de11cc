/*
 * Runs the export when OK is pressed. The typed name is checked and an existing file needs a yes,
 * then rows are written from the caller's cursor or a table opened for the run. A refusal or
 * failure keeps the dialog open; success reports the count and closes.
 */
#include "backup/ui/exchange/export_form.h"

#include <QLineEdit>

#include "backup/exchange/export_target.h"
#include "backup/exchange/report_tables.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

TExportForm::TExportForm(TFileForm& files, QWidget* parent)
    : ExchangeDialog(files, kExportFormCaption, QStringLiteral("&Export Text File:"), parent) {
    setObjectName("ExportForm");
    SetHelpContext(this, kExportHelpContext);
}

void TExportForm::setOwnTable(db::Cursor* cursor, QList<ComputedColumn> computed) {
    m_own = cursor;
    m_computed = std::move(computed);
    hideTableChoice();
}

void TExportForm::OKClick() {
    const ExportTarget target = CheckExportTarget(EditText->text());
    // Puts focus back on the name with its text selected, so the user can retype after each early
    // return.
    auto stay = [this] {
        EditText->setFocus();
        EditText->selectAll();
    };
    if (!target.refusal.isEmpty()) {
        Messages::error(target.refusal);
        return stay();
    }
    if (target.replaces &&
        Messages::confirm(kExportReplaceQuestion.arg(EditText->text().trimmed())) !=
            MessageAnswer::Yes)
        return stay();
    auto exportRows = [&]() -> db::Result<int> {
        HourglassCursor hourglass;
        if (m_own) return ExportFile(*m_own, target.path, m_computed);
        // The chosen table is held only inside this lambda; a null cursor means it could not be
        // opened, and its status is returned in place of a row count.
        SharedTableForRun run(m_files, chosenTable());
        return run.cursor() ? ExportFile(*run.cursor(), target.path)
                            : db::Result<int>(run.status());
    };
    const db::Result<int> rows = exportRows();
    if (!rows) {
        Messages::statusError(rows.status());
        return stay();
    }
    Messages::information(ExportDoneText(*rows, target.path));
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
