/*
 * Edits the code, description and raw template text of the report definition on which the shared
 * ReportHeader cursor stands. The constructor builds the window once, and each FormSetup fills it
 * again from the cursor's current row, turning stored CRLF line breaks into the LF the editor
 * uses. OKClick turns them back into CRLF and hands code, description and text to
 * SaveReportTemplate. ViewClick saves the same way, closes the window and opens the form designer
 * on the shown code. SelectTemplateLine lets FormSetup put the caret on a requested template line.
 */
#include "templates/ui/definitions/custom_statement_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "templates/report_definition_store.h"
#include "templates/ui/designer/form_designer.h"

namespace tolvenix::ui {

void SelectTemplateLine(QPlainTextEdit* memo, int line) {
    const QTextBlock block = memo->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    // The cursor starts at the block's start, and KeepAnchor stretches the selection to the
    // block's end, so the whole line is selected without its line break.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->setFocus();
}

TCustomStatementForm::TCustomStatementForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files) {
    setObjectName("CustomStatementForm");
    setWindowTitle(kCustomStatementCaption);
    auto* content = new QWidget(this);
    LabelCode = new QLabel(content);
    LabelCode->setObjectName("LabelCode");
    EditDesc = new QLineEdit(content);
    EditDesc->setObjectName("EditDesc");
    EditDesc->setMaxLength(40);
    // The width is 42 average characters so that the 40 allowed fit with a little room.
    EditDesc->setMinimumWidth(EditDesc->fontMetrics().averageCharWidth() * 42);
    MemoFormData = new QPlainTextEdit(content);
    MemoFormData->setObjectName("MemoFormData");
    MemoFormData->setAccessibleName(QStringLiteral("Template"));
    MemoFormData->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoFormData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoFormData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-width font keeps the template's characters lined up in columns as they are stored.
    MemoFormData->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    MemoFormData->setMinimumSize(560, 320);

    auto* form = new QFormLayout;
    auto* codeCaption = new QLabel(QStringLiteral("Statement Code:"), content);
    form->addRow(codeCaption, LabelCode);
    form->addRow(QStringLiteral("&Description:"), EditDesc);

    BitBtnView = new QPushButton(QStringLiteral("Form &View"), content);
    BitBtnView->setObjectName("BitBtnView");
    connect(BitBtnView, &QPushButton::clicked, this, &TCustomStatementForm::ViewClick);
    auto* view = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // With this context, F9 fires only while the focus is inside this window and not in other MDI
    // windows.
    view->setContext(Qt::WidgetWithChildrenShortcut);
    connect(view, &QShortcut::activated, this, &TCustomStatementForm::ViewClick);
    BitBtnOK = NewRowButton(RowButton::Ok, content);
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnCancel = NewRowButton(RowButton::Cancel, content);
    BitBtnCancel->setObjectName("BitBtnCancel");
    QPushButton* help = NewHelpButton(content, 0);
    // The window closes only when the save succeeded; otherwise it stays open and OKClick has
    // already reported the error.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        if (OKClick()) close();
    });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtnView, BitBtnOK, BitBtnCancel, help}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    layout->addWidget(MemoFormData, 1);
    layout->addLayout(buttons);
    setWidget(content);
    setTabOrder(EditDesc, MemoFormData);
    setTabOrder(MemoFormData, BitBtnOK);
    setTabOrder(BitBtnOK, BitBtnCancel);
    setTabOrder(BitBtnCancel, help);
}

void TCustomStatementForm::FormSetup() {
    db::Cursor* header = m_files.ReportHeader.get();
    QString code, desc, text;
    // With no shared cursor, an empty table or a cursor past the end, code, description and text
    // stay empty and a blank definition is shown; a failed refresh is reported but reading still
    // goes on.
    if (header) {
        Messages::statusError(header->refresh());
        if (!header->isEmpty() && !header->eof()) {
            code = QString::fromStdString(header->asString("CODE")).trimmed();
            desc = QString::fromStdString(header->asString("DESC")).trimmed();
            auto memo = header->memoText("FORMDATA");
            // A row without a template memo leaves the text empty.
            if (memo) text = QString::fromStdString(*memo);
        }
    }
    LabelCode->setText(code);
    EditDesc->setText(desc);
    // The stored text uses CRLF, for example "A\r\nB", which the editor shows as "A\nB"; OKClick
    // converts it back.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    MemoFormData->setPlainText(text);
    // The editor takes the work area below the speed buttons.
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    // LineToSelect is set by the caller before FormSetup and cleared afterwards, so a later
    // opening without it puts the focus on the description.
    if (LineToSelect > 0) SelectTemplateLine(MemoFormData, LineToSelect);
    else EditDesc->setFocus();
    LineToSelect = 0;
}

// "Form &View": the text is saved and the window closed as by OK, then the designer opens on it.
void TCustomStatementForm::ViewClick() {
    const QString code = LabelCode->text();
    // Nothing is closed or opened when the save fails; the window stays open on the shown text.
    if (!OKClick()) return;
    close();
    OpenFormDesigner(window(), m_files, code);
}

bool TCustomStatementForm::OKClick() {
    // Without a shared cursor, the status starts as an Invalid error carrying
    // kReportNotFoundMessage, so the save is skipped and that message is reported.
    db::Status s = m_files.ReportHeader ? db::Status{} : db::Status{db::ErrorKind::Invalid, kReportNotFoundMessage.toStdString()};
    if (s) {
        QString text = MemoFormData->toPlainText();
        // Turns each LF back into CRLF, so "A\nB" is saved as "A\r\nB".
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        s = SaveReportTemplate(*m_files.ReportHeader, LabelCode->text(), EditDesc->text(), text);
    }
    if (!s) Messages::statusError(s);
    return s.ok();
}

}  // namespace tolvenix::ui
