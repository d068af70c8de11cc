/*
 * Lists the report definitions of the form's shared ReportHeader cursor in a grid, with a find box
 * and a sort by code or description. Showing applies the filter for the list's kind, restores the
 * sort held in firm setting LIST5 and binds the data source to the shared cursor; done() clears
 * the filter, passes the chosen record to RestoreOrder, stores the sort and unbinds. OK and a
 * double click accept; New, Edit Format and Report Detail close by reject() with m_opening naming
 * the definition to open. PickReportDefinition and ListDefinitionsOnF5 use the same window as a
 * pick list.
 */
#include "templates/ui/definitions/report_list_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/ui/bill_list/list_grid.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/kit/enter_key_rule.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/find_sort_boxes.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/copy_report_form.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/definitions/new_report_form.h"

namespace tolvenix::ui {
namespace {

// Custom reports are those whose TYPE is not 'S', statement forms those where it is; any other
// filter gives an empty expression, which clears the cursor's filter.
const char* filterExpression(ReportListFilter filter) {
    switch (filter) {
        case ReportListFilter::CustomReports: return "TYPE <> 'S'";
        case ReportListFilter::StatementForms: return "TYPE = 'S'";
        default: return "";
    }
}

}  // namespace

TReportListForm::TReportListForm(TFileForm& files, ReportListFilter filter, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_filter(filter) {
    setObjectName("ReportListForm");
    setWindowTitle(kReportListCaption);
    const FindSortBoxes boxes =
        MakeFindSortBoxes(this, {QStringLiteral("Code"), QStringLiteral("Description")}, this);
    EditFind = boxes.find;
    ComboBoxSort = boxes.sort;

    m_source = new DataSource(this);
    auto* model = new CursorTableModel(m_source, {{"CODE", "Code", true}, {"DESC", "Description", true}}, this);
    DBGrid1 = NewRowGrid(this, model, "DBGrid1");
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->installEventFilter(this);
    // NearestFind records whether the last find hit a row; hasRow() checks it.
    m_find = new NearestFind(DBGrid1);

    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons are not auto-default, so Enter does not press one; Enter in the grid is handled
        // in eventFilter.
        b->setAutoDefault(false);
        return b;
    };
    BitBtnOK = button(QStringLiteral("&OK"), "BitBtnOK");
    BitBtnCancel = button(QStringLiteral("&Cancel"), "BitBtnCancel");
    SetRowButton(BitBtnOK, RowButton::Ok);
    SetRowButton(BitBtnCancel, RowButton::Cancel);
    BitBtnNew = button(QStringLiteral("&New"), "BitBtnNew");
    BitBtnEdit = button(QStringLiteral("&Edit Format"), "BitBtnEdit");
    BitBtnDetail = button(QStringLiteral("&Report Detail"), "BitBtnDetail");
    BitBtnDelete = button(QStringLiteral("&Delete"), "BitBtnDelete");
    BitBtnCopy = button(QStringLiteral("Cop&y"), "BitBtnCopy");
    QPushButton* help = NewHelpButton(this, 34);
    connect(BitBtnOK, &QPushButton::clicked, this, &TReportListForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnNew, &QPushButton::clicked, this, &TReportListForm::NewClick);
    connect(BitBtnEdit, &QPushButton::clicked, this, [this] { EditClick(true); });
    connect(BitBtnDetail, &QPushButton::clicked, this, [this] { EditClick(false); });
    connect(BitBtnDelete, &QPushButton::clicked, this, &TReportListForm::DeleteClick);
    connect(BitBtnCopy, &QPushButton::clicked, this, &TReportListForm::CopyClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TReportListForm::OKClick);
    connect(EditFind, &QLineEdit::textEdited, this, &TReportListForm::find);
    connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, &TReportListForm::resort);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, EditFind,
            qOverload<>(&QWidget::setFocus));
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this), &QShortcut::activated, ComboBoxSort,
            qOverload<>(&QWidget::setFocus));

    auto* top = new QGridLayout;
    top->addWidget(boxes.findLabel, 0, 0);
    top->addWidget(EditFind, 0, 1);
    top->addWidget(boxes.sortLabel, 0, 2);
    top->addWidget(ComboBoxSort, 0, 3);
    top->setColumnStretch(1, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {BitBtnOK, BitBtnCancel, BitBtnNew, BitBtnEdit, BitBtnDetail, BitBtnDelete, BitBtnCopy, help})
        side->addWidget(b);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    setTabOrder(EditFind, ComboBoxSort);
    setTabOrder(ComboBoxSort, DBGrid1);
    resize(560, 420);
}

TReportListForm::~TReportListForm() = default;

void TReportListForm::SetPickList() {
    for (QPushButton* b : {BitBtnNew, BitBtnEdit, BitBtnDelete}) b->setVisible(false);
}

void TReportListForm::showEvent(QShowEvent* event) {
    // Cleared on each show, so a choice from an earlier showing is not acted on again.
    m_opening.reset();
    applyFilter();
    // LIST5 of 1 means description order; any other value, or no firm record, means code order.
    // The blocker keeps the index change from calling resort before the cursor is bound; resort
    // runs below.
    const int remembered = m_files.Firm ? int(m_files.Firm->asNumber("LIST5")) : 0;
    {
        const QSignalBlocker block(ComboBoxSort);
        ComboBoxSort->setCurrentIndex(remembered == 1 ? 1 : 0);
    }
    m_source->setCursor(m_files.ReportHeader.get());
    resort();
    EditFind->clear();
    // Enter trapping is off while the list is open; done() sets it again from TRAP_CR.
    SetTrapEnter(false);
    ResultDialog::showEvent(event);
    EditFind->setFocus();
}

void TReportListForm::applyFilter() {
    db::Cursor* header = m_files.ReportHeader.get();
    if (!header) return;
    const std::string expression = filterExpression(m_filter);
    ReportFailure(expression.empty() ? header->clearFilter() : header->setFilter(expression));
}

void TReportListForm::resort() {
    db::Cursor* header = m_files.ReportHeader.get();
    if (!header) return;
    // The record number is kept so the list stays on the same definition after the index changes;
    // 0 means there was no row.
    const uint32_t row = header->recordNumber();
    if (!ReportFailure(header->setIndex(ComboBoxSort->currentIndex() == 1 ? "DESC" : "CODE")) &&
        (!row || !header->goTo(row)))
        ReportFailure(header->first());  // the row has gone (or is filtered out): the first
    reload();
}

void TReportListForm::reload() {
    m_source->resync();
}

void TReportListForm::find() {
    db::Cursor* header = m_files.ReportHeader.get();
    if (!header) return;
    const db::Status answer = SeekNearestText(*header, EditFind->text());
    // A find counts as found only when the seek succeeded and the cursor is not past the end.
    const bool found = answer.ok() && !header->eof();
    reload();
    m_find->shown(found);
    ReportFailure(answer);
}

bool TReportListForm::hasRow() const {
    db::Cursor* header = m_files.ReportHeader.get();
    // A row is current only with a cursor that is not empty, not at its end, and a last find that
    // hit; after a failed find OK, Edit, Delete and Copy do nothing.
    return header && !header->isEmpty() && !header->eof() && m_find->found();
}

QString TReportListForm::currentCode() const {
    return hasRow() ? QString::fromStdString(m_files.ReportHeader->asString("CODE")).trimmed() : QString();
}

void TReportListForm::OKClick() {
    if (hasRow()) closeWith(kAccept);
}

void TReportListForm::NewClick() {
    // The filter is cleared before the dialog, so the new definition can be reached whatever its
    // type; on cancel the filter and order are put back.
    if (db::Cursor* header = m_files.ReportHeader.get();
        header && ReportFailure(header->clearFilter()))
        return;
    TNewReportForm dialog(m_files, this);
    dialog.exec();
    if (dialog.ResultCode() != kAccept) {
        applyFilter();
        resort();
        return;
    }
    // After an accepted dialog the shared cursor stands on the new definition, so its code is read
    // here and it opens for format editing.
    m_opening = ReportListOpening{currentCode(), true};
    reject();
}

void TReportListForm::EditClick(bool format) {
    const QString code = currentCode();
    // Edit Format passes true and Report Detail false; with no row the window closes with no
    // opening set.
    if (!code.isEmpty()) m_opening = ReportListOpening{code, format};
    reject();
}

void TReportListForm::DeleteClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // Only Yes deletes; No and Cancel both leave the definition alone.
    if (Messages::confirm(kDeleteReportQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes) return;
    // The delete runs through own cursors on the header and column tables; a failed header open is
    // reported before a failed column open.
    auto header = OpenOwnCursor(m_files, TableNo::ReportHeader);
    auto columns = OpenOwnCursor(m_files, TableNo::ReportColumn);
    db::Status s = !header ? header.status() : !columns ? columns.status()
                                                        : DeleteReportDefinition(**header, **columns, code);
    ReportFailure(s);
    // After the shared view is refreshed, a cursor left past the end is moved to the last row.
    if (!ReportFailure(m_source->refresh()))
        if (db::Cursor* shared = m_files.ReportHeader.get(); shared && shared->eof())
            ReportFailure(shared->last());
    reload();
}

void TReportListForm::CopyClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    TCopyReportForm dialog(m_files, code, this);
    dialog.exec();
    if (dialog.ResultCode() != kAccept) return;
    // The copy is shown in code order, the find box emptied.
    {
        const QSignalBlocker block(ComboBoxSort);
        // Code order, set with signals blocked so resort runs only once, below.
        ComboBoxSort->setCurrentIndex(0);
    }
    EditFind->clear();
    resort();
}

void TReportListForm::done(int result) {
    if (db::Cursor* header = m_files.ReportHeader.get()) {
        // The chosen record is kept and passed with the CODE index name to RestoreOrder once the
        // filter is cleared.
        const uint32_t chosen = header->recordNumber();
        if (!ReportFailure(header->clearFilter())) RestoreOrder(*header, "CODE", chosen);
    }
    StoreFirmSettings(m_files, [this](db::Cursor& firm) {
        // The sort index, 0 for code and 1 for description, is stored for showEvent to read next
        // time.
        return firm.setNumber("LIST5", ComboBoxSort->currentIndex());
    });
    // The data source is unbound before the window closes.
    m_source->setCursor(nullptr);
    SetTrapEnter(m_files.Firm && m_files.Firm->asBool("TRAP_CR"));
    ResultDialog::done(result);
}

bool TReportListForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == EditFind || watched == DBGrid1)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the grid accepts, as OK does.
        if (watched == DBGrid1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            OKClick();
            return true;
        }
        // Arrow and page keys in the find box move through the grid: focus moves there and the
        // same event is sent on.
        if (watched == EditFind && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                    key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            DBGrid1->setFocus();
            QCoreApplication::sendEvent(DBGrid1, event);
            return true;
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

std::optional<QString> PickReportDefinition(TFileForm& files, ReportListFilter filter, QWidget* parent) {
    TReportListForm list(files, filter, parent);
    list.SetPickList();
    list.exec();
    // Nothing when the list was not accepted or there is no shared cursor; otherwise the code of
    // the row the shared cursor stands on, and a blank code also gives nothing.
    if (list.ResultCode() != ResultDialog::kAccept || !files.ReportHeader) return std::nullopt;
    const QString code = QString::fromStdString(files.ReportHeader->asString("CODE")).trimmed();
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

void ListDefinitionsOnF5(QLineEdit* edit, TFileForm& files, ReportListFilter filter) {
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), edit);
    // The shortcut is a child of the edit and fires only while the edit has focus.
    f5->setContext(Qt::WidgetShortcut);
    // `files` is held by reference in the handler, so it must outlive the edit.
    QObject::connect(f5, &QShortcut::activated, edit, [edit, &files, filter] {
        if (const std::optional<QString> code = PickReportDefinition(files, filter, edit->window()))
            edit->setText(*code);
    });
}

}  // namespace tolvenix::ui
