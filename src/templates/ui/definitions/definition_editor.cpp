/*
 * Serves as the base of the definition editors. It owns a cursor of its own on the report header
 * table, indexed by CODE, a DataSource bound to that cursor, the files and filters pages, a tab
 * widget and a status bar; subclasses add their pages and pass them to setBody. FormSetup opens
 * the cursor on first use, moves to the definition the shared ReportHeader cursor stands on (or to
 * the first one) and shows the window. Each scroll of the source updates the status bar and calls
 * definitionChanged so the pages refill. Pending edits are posted before a search, a jump to a
 * code or OK, and closing drops the cursor so the next FormSetup opens a fresh one.
 */
#include "templates/ui/definitions/definition_editor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "templates/report_definition.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/definitions/new_report_form.h"
#include "templates/ui/definitions/report_list_form.h"

namespace tolvenix::ui {
TDefinitionEditor::TDefinitionEditor(TFileForm& files, const QStringList& fileNames, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files) {
    m_source = new DataSource(this);
    m_content = new QWidget(this);
    FilesPage = new DefinitionFilesPage(files, m_source, fileNames);
    // The filters page asks the files page through this lambda on each call, so it sees the files
    // chosen at that moment.
    FiltersPage = new DefinitionFiltersPage(files, m_source, [this] { return FilesPage->chosenFiles(); });
    Pages = new QTabWidget(m_content);
    Pages->setObjectName("PageControl1");
    StatusBar1 = new QStatusBar(m_content);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    connect(m_source, &DataSource::scrolled, this, &TDefinitionEditor::moved);
}

// Detaches the source from the cursor before the cursor member is freed, so the source keeps no
// pointer to it.
TDefinitionEditor::~TDefinitionEditor() {
    m_source->setCursor(nullptr);
}

void TDefinitionEditor::setBody(QWidget* body, int helpContext) {
    // Each navigator calls the given DataSource move; a click does nothing while no cursor is
    // open, for example after the window was closed, and a failed move is reported.
    const auto navigator = [this](const QString& text, const QString& name, auto move) {
        auto* b = new QToolButton(m_content);
        b->setText(text);
        b->setAccessibleName(name);
        b->setToolTip(name);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, move] {
            if (!m_header) return;
            Messages::statusError((m_source->*move)());
        });
        return b;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(navigator(QStringLiteral("|<"), QStringLiteral("First definition"), &DataSource::first));
    row->addWidget(navigator(QStringLiteral("<"), QStringLiteral("Prior definition"), &DataSource::prior));
    row->addWidget(navigator(QStringLiteral(">"), QStringLiteral("Next definition"), &DataSource::next));
    row->addWidget(navigator(QStringLiteral(">|"), QStringLiteral("Last definition"), &DataSource::last));
    row->addStretch(1);
    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, m_content);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    BitBtnSearch = button(QStringLiteral("&Search"), "BitBtnSearch");
    BitBtnNew = button(QStringLiteral("&New"), "BitBtnNew");
    BitBtnDelete = button(QStringLiteral("&Delete"), "BitBtnDelete");
    BitBtnOK = button(QStringLiteral("&OK"), "BitBtnOK");
    BitBtnCancel = button(QStringLiteral("&Cancel"), "BitBtnCancel");
    SetRowButton(BitBtnOK, RowButton::Ok);
    SetRowButton(BitBtnCancel, RowButton::Cancel);
    QPushButton* help = NewHelpButton(m_content, helpContext);
    connect(BitBtnSearch, &QPushButton::clicked, this, &TDefinitionEditor::SearchClick);
    connect(BitBtnNew, &QPushButton::clicked, this, &TDefinitionEditor::NewClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TDefinitionEditor::DeleteClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TDefinitionEditor::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TDefinitionEditor::CancelClick);
    for (QPushButton* b : {BitBtnSearch, BitBtnNew, BitBtnDelete, BitBtnOK, BitBtnCancel, help}) row->addWidget(b);
    auto* layout = new QVBoxLayout(m_content);
    layout->addWidget(body, 1);
    layout->addLayout(row);
    layout->addWidget(StatusBar1);
    setWidget(m_content);
}

bool TDefinitionEditor::openCursor() {
    // Opening happens once: while the cursor is held, later calls return at once.
    if (m_header) return true;
    auto opened = OpenOwnCursor(m_files, TableNo::ReportHeader);
    db::Status s = opened ? (*opened)->setIndex("CODE") : opened.status();
    // A failure to open or to set the CODE index is reported, and the opened cursor is dropped, so
    // the next call tries again.
    if (!s) {
        Messages::statusError(s);
        return false;
    }
    m_header = std::move(*opened);
    // Every post on this cursor first runs beforePost, which writes the filter operators into the
    // row.
    m_header->setBeforePost([this](db::Cursor& c) { return beforePost(c); });
    m_source->setCursor(m_header.get());
    return true;
}

void TDefinitionEditor::FormSetup() {
    if (!openCursor()) return;
    QString code;
    if (db::Cursor* shared = m_files.ReportHeader.get(); shared && !shared->isEmpty() && !shared->eof())
        code = QString::fromStdString(shared->asString("CODE"));
    // When the code is empty or not found, or a pending edit could not be posted, the editor moves
    // to the first definition instead.
    if (!ShowDefinition(code)) Messages::statusError(m_source->first());
    Pages->setCurrentIndex(0);
    // The editor takes the work area below the speed buttons.
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    FilesPage->ComboPriFile->setFocus();
}

QString TDefinitionEditor::CurrentCode() const {
    // Empty when no cursor is open, the table is empty or the cursor is past the end.
    if (!m_header || m_header->isEmpty() || m_header->eof()) return {};
    return QString::fromStdString(m_header->asString("CODE")).trimmed();
}

// Nothing to post counts as success; a failed post is reported and returns false so that the
// caller stops.
bool TDefinitionEditor::postPending() {
    if (!m_source->isEditing()) return true;
    db::Status s = m_source->post();
    Messages::statusError(s);
    return s.ok();
}

bool TDefinitionEditor::ShowDefinition(const QString& code) {
    // Returns true only when the definition was found. resync runs even after a failed lookup, so
    // the bound controls follow whatever row the cursor is now on.
    if (!m_header || !postPending()) return false;
    auto found = FindReportDefinition(*m_header, code);
    Messages::statusError(found.status());
    m_source->resync();
    return found.ok() && *found;
}

void TDefinitionEditor::moved() {
    const QString code = CurrentCode();
    // A definition with code X and description Y shows "X: Y"; with no current definition the bar
    // is cleared, and the pages still refill.
    StatusBar1->showMessage(
        code.isEmpty() ? QString()
                       : code + QStringLiteral(": ") + QString::fromStdString(m_header->asString("DESC")).trimmed());
    definitionChanged();
}

void TDefinitionEditor::definitionChanged() {
    FilesPage->refill();
    FiltersPage->refill();
}

db::Status TDefinitionEditor::beforePost(db::Cursor& header) {
    // The post goes ahead or fails with the status of writing the filter operators.
    return WriteFilterOperators(header, FiltersPage->operators());
}

void TDefinitionEditor::SearchClick() {
    if (!postPending()) return;
    // A cancelled search leaves the editor on its current definition.
    if (const std::optional<QString> code = PickReportDefinition(m_files, ReportListFilter::All, this))
        ShowDefinition(*code);
}

void TDefinitionEditor::NewClick() {
    TNewReportForm dialog(m_files, this);
    dialog.exec();
    // The editor stays on its definition; its cursor sees the new one from now on.
    if (m_header) Messages::statusError(m_header->refresh());
}

// Only a Yes answer deletes; No and Cancel both return. Pending edits are discarded and
// releaseDefinition runs before the rows go, and a separate column cursor is opened for the
// delete.
void TDefinitionEditor::DeleteClick() {
    const QString code = CurrentCode();
    if (code.isEmpty()) return;
    if (Messages::confirm(kDeleteReportQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes) return;
    m_source->cancel();
    releaseDefinition();
    auto columns = OpenOwnCursor(m_files, TableNo::ReportColumn);
    db::Status s = columns ? DeleteReportDefinition(*m_header, **columns, code) : columns.status();
    Messages::statusError(s);
    Messages::statusError(m_source->refresh());
    // Deleting the last definition leaves the cursor past the end, so it moves to the new last
    // one.
    if (m_header->eof()) Messages::statusError(m_source->last());
    m_source->resync();
}

void TDefinitionEditor::OKClick() {
    if (!postPending()) return;
    close();
}

// Cancel discards pending edits, while OK closes only after they were posted.
void TDefinitionEditor::CancelClick() {
    m_source->cancel();
    close();
}

void TDefinitionEditor::closeEvent(QCloseEvent* event) {
    // Edits are cancelled before the definition is released, and the source is detached before the
    // cursor is freed; with m_header empty, the navigators do nothing and the next FormSetup
    // reopens the cursor.
    m_source->cancel();
    releaseDefinition();
    m_source->setCursor(nullptr);
    m_header.reset();
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
