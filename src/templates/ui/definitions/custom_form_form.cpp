/*
 * Edits a form or label definition on top of TDefinitionEditor, using the form definition's file
 * names. It adds a raw template page bound to the FORMDATA memo, six font buttons that each write
 * one numbered font's name, size and style, and Form View, reached by button or F9, which saves
 * the definition, opens the designer and then shows the definition again. FormSetup can open
 * straight on the template page with a given line selected, and beforePost sets the label flag
 * after the editor's own checks.
 */
#include "templates/ui/definitions/custom_form_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/ui/kit/data_source.h"
#include "core/shell/messages.h"
#include "core/ui/kit/links/memo_link.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/custom_statement_form.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/designer/form_designer.h"

namespace tolvenix::ui {

TCustomFormForm::TCustomFormForm(TFileForm& files, QWidget* parent)
    : TDefinitionEditor(files, FormDefinitionFileNames(), parent) {
    setObjectName("CustomFormForm");
    setWindowTitle(kCustomFormCaption);
    MemoFormData = new QPlainTextEdit;
    MemoFormData->setObjectName("MemoFormData");
    MemoFormData->setAccessibleName(QStringLiteral("Template"));
    MemoFormData->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoFormData->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    // Binds the template text to the FORMDATA memo field of the editor's data source.
    new MemoLink(MemoFormData, Source(), QStringLiteral("FORMDATA"));
    // Tabs in order Files, Line Detail, Filters; the Files and Filters pages come from the base
    // editor.
    Pages->addTab(FilesPage, QStringLiteral("&Files"));
    Pages->addTab(MemoFormData, QStringLiteral("Line &Detail"));
    Pages->addTab(FiltersPage, QStringLiteral("F&ilters"));

    auto* body = new QWidget(this);
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(new QLabel(QStringLiteral("Fonts:"), body));
    for (int n = 1; n <= 6; ++n) {
        auto* b = new QPushButton(QStringLiteral("Font &%1").arg(n), body);
        b->setObjectName(QStringLiteral("BitBtnFont%1").arg(n));
        b->setAutoDefault(false);
        // Button 3, for example, writes FONTNAME3, FONTSIZE3 and FONTSTYLE3.
        const QString suffix = QString::number(n);
        connect(b, &QPushButton::clicked, this, [this, suffix] {
            ChooseDefinitionFont(this, Source(), "FONTNAME" + suffix, "FONTSIZE" + suffix, "FONTSTYLE" + suffix);
        });
        BitBtnFont[size_t(n - 1)] = b;
        fonts->addWidget(b);
    }
    fonts->addStretch(1);
    BitBtnView = new QPushButton(QStringLiteral("Form &View"), body);
    BitBtnView->setObjectName("BitBtnView");
    BitBtnView->setAutoDefault(false);
    connect(BitBtnView, &QPushButton::clicked, this, &TCustomFormForm::ViewClick);
    auto* view = new QShortcut(QKeySequence(Qt::Key_F9), this);
    // F9 works only while the focus is somewhere inside this window.
    view->setContext(Qt::WidgetWithChildrenShortcut);
    connect(view, &QShortcut::activated, this, &TCustomFormForm::ViewClick);
    fonts->addWidget(BitBtnView);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages, 1);
    layout->addLayout(fonts);
    setBody(body, 26);
    resize(760, 520);
}

// "Form &View": the definition is saved first, so the designer reads what the editor shows, and
// read again after it, so the raw template shows what the designer saved.
void TCustomFormForm::ViewClick() {
    const QString code = CurrentCode();
    // Nothing happens with no current code or when saving fails, so the designer never opens on
    // unsaved edits.
    if (code.isEmpty() || !postPending()) return;
    OpenFormDesigner(this, m_files, code);
    ShowDefinition(code);
}

void TCustomFormForm::FormSetup() {
    TDefinitionEditor::FormSetup();
    // Only when a line was asked for and the header table is open; the data source is put into
    // editing before the line is selected.
    if (LineToSelect > 0 && TableHeader()) {
        Pages->setCurrentWidget(MemoFormData);
        Messages::statusError(Source()->edit());
        SelectTemplateLine(MemoFormData, LineToSelect);
    }
    // Reset whatever happened, so a later FormSetup does not select the line again.
    LineToSelect = 0;
}

db::Status TCustomFormForm::beforePost(db::Cursor& header) {
    // A failure in the editor's own checks is returned before the label flag is touched.
    if (db::Status s = TDefinitionEditor::beforePost(header); !s) return s;
    return ApplyLabelFlag(header);
}

}  // namespace tolvenix::ui
