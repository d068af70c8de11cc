/*
 * Runs an import when OK is pressed, on the caller's cursor or on a table opened for the run, and
 * closes afterwards whether it worked or not. A row hidden at rest is shown during the run and
 * updated through a callback with the current line number.
 */
#include "backup/ui/exchange/import_form.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "backup/exchange/exchange_text.h"
#include "backup/exchange/import_file.h"
#include "backup/exchange/report_tables.h"
#include "core/kit/hourglass_cursor.h"
#include "core/shell/messages.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

TImportForm::TImportForm(TFileForm& files, QWidget* parent)
    : ExchangeDialog(files, kImportFormCaption, QStringLiteral("&Import Text File:"), parent) {
    setObjectName("ImportForm");
    SetHelpContext(this, kImportHelpContext);
    LabelProcessed = new QLabel(QStringLiteral("Records Processed:"), this);
    LabelLine = new QLabel(this);
    LabelLine->setObjectName("LabelLine");
    LabelLine->setAccessibleName(QStringLiteral("Records Processed"));
    LabelLine->setMinimumWidth(LabelLine->fontMetrics().averageCharWidth() * 10);
    form()->addRow(LabelProcessed, LabelLine);
    form()->setRowVisible(LabelLine, false);
}

void TImportForm::setOwnTable(db::Cursor* cursor, int table, QStringList computedColumns,
                              bool updateMatchedFeeRows) {
    m_own = cursor;
    m_ownTable = table;
    m_computed = std::move(computedColumns);
    m_updateMatched = updateMatchedFeeRows;
    hideTableChoice();
}

void TImportForm::OKClick() {
    BusyHandler busy(this);
    ImportRequest request;
    // With a caller's own table the combo is hidden, so the number given to setOwnTable is used
    // instead of the combo's choice.
    request.table = m_own ? m_ownTable : chosenTable();
    request.importName = EditText->text().trimmed();
    request.computedColumns = m_computed;
    request.updateMatchedFeeRows = m_updateMatched;
    request.lineShown = [this](int line) {
        LabelLine->setText(QString::number(line));
        // Lets the label repaint during the run while leaving user input unprocessed, so clicks
        // and keys do not act on the dialog mid-import.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    form()->setRowVisible(LabelLine, true);
    db::Status s;
    int imported = 0;
    {
        HourglassCursor hourglass;
        if (m_own) {
            s = ImportFile(m_files, *m_own, request, &imported);
        } else {
            SharedTableForRun run(m_files, request.table);
            s = run.cursor() ? ImportFile(m_files, *run.cursor(), request, &imported)
                             : run.status();
        }
    }
    form()->setRowVisible(LabelLine, false);
    if (s) {
        // The message names the file by the path built from the trimmed name, not by the name as
        // typed.
        Messages::information(ImportDoneText(imported, ExchangeFilePath(request.importName)));
    } else {
        Messages::statusError(s);
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
