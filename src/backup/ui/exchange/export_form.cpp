#include "backup/ui/exchange/export_form.h"

#include <QLineEdit>

#include "backup/exchange/exchange_text.h"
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
    const QString path = ExchangeFilePath(EditText->text());
    db::Status s;
    {
        HourglassCursor hourglass;
        if (m_own) {
            s = ExportFile(*m_own, path, m_computed);
        } else {
            SharedTableForRun run(m_files, chosenTable());
            s = run.cursor() ? ExportFile(*run.cursor(), path) : run.status();
        }
    }
    if (!s) {
        Messages::error(QString::fromStdString(s.message()));
        EditText->setFocus();
        return;
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
