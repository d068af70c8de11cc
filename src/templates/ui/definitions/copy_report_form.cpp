/*
 * A dialog asking for a new report code and name, which copies the source definition's header and
 * its column rows under that code. OKClick opens its own header and column cursors and calls
 * CopyReportDefinition. On success it refreshes the shared header cursor, moves it to the new code
 * and closes with kAccept; on any failure it shows the status and keeps the dialog open on the
 * code edit.
 */
#include "templates/ui/definitions/copy_report_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "templates/report_definition.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/definition_editor_parts.h"

namespace tolvenix::ui {
TCopyReportForm::TCopyReportForm(TFileForm& files, const QString& sourceCode, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_source(sourceCode.trimmed()) {
    setObjectName("CopyReportForm");
    setWindowTitle(kCopyReportCaption);
    EditCode = new QLineEdit(this);
    EditCode->setObjectName("EditCode");
    EditCode->setMaxLength(10);
    EditCode->setMaximumWidth(EditCode->fontMetrics().averageCharWidth() * 15);
    UpperCaseAsTyped(EditCode);
    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditName->setMaxLength(40);
    EditName->setMinimumWidth(EditName->fontMetrics().averageCharWidth() * 42);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("New Report &Code:"), EditCode);
    form->addRow(QStringLiteral("New Report &Name:"), EditName);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName("BitBtnOK");
    connect(ok, &QPushButton::clicked, this, &TCopyReportForm::OKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCopyReportForm::showEvent(QShowEvent* event) {
    // Cleared on every show, so a dialog shown again starts empty.
    EditCode->clear();
    EditName->clear();
    ResultDialog::showEvent(event);
    EditCode->setFocus();
}

void TCopyReportForm::OKClick() {
    const QString code = EditCode->text().trimmed().toUpper();
    db::Status s;
    // An empty code after trimming gives an Invalid status with the missing-code message, and no
    // cursor is opened.
    if (code.isEmpty()) {
        s = {db::ErrorKind::Invalid, kMissingReportCodeMessage.toStdString()};
    } else {
        auto header = OpenOwnCursor(m_files, TableNo::ReportHeader);
        auto columns = OpenOwnCursor(m_files, TableNo::ReportColumn);
        // The first failure wins: opening the header, then opening the columns, then the copy.
        s = !header ? header.status() : !columns ? columns.status()
            : CopyReportDefinition(**header, **columns, m_source, code, EditName->text());
    }
    if (!s) {
        Messages::statusError(s);
        EditCode->setFocus();
        return;
    }
    // Only when the shared cursor exists; a failed refresh or find is shown, but the dialog still
    // accepts, since the copy is already made.
    if (db::Cursor* shared = m_files.ReportHeader.get()) {
        Messages::statusError(shared->refresh());
        Messages::statusError(FindReportDefinition(*shared, code).status());
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
