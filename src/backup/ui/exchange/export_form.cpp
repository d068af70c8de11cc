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
    db::Status s;
    {
        HourglassCursor hourglass;
        if (m_own) {
            s = ExportFile(*m_own, target.path, m_computed);
        } else {
            SharedTableForRun run(m_files, chosenTable());
            s = run.cursor() ? ExportFile(*run.cursor(), target.path) : run.status();
        }
    }
    if (!s) {
        Messages::error(QString::fromStdString(s.message()));
        return stay();
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
