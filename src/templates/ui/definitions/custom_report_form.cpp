/*
 * Edits a column report definition: the header fields live in the editor's Source(), while the
 * column rows come from a ReportColumn cursor this form opens for itself. That cursor is bound
 * through m_columnSource, and GridColumns lists its rows by record number, kept in m_rows.
 * definitionChanged refills the sort lists and rebuilds the grid. Choosing a grid row posts the
 * pending column edit before the cursor moves. Add, delete and move go through the definition
 * store's functions and then rebuild the grid from the current code's rows. postPending posts the
 * column before the header, and releaseDefinition drops the column cursor.
 */
#include "templates/ui/definitions/custom_report_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/ui/bill_list/list_grid.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/combo_box_link.h"
#include "templates/report_definition_store.h"
#include "templates/ui/definitions/definition_editor_parts.h"

namespace tolvenix::ui {
namespace {

// Each alignment is stored as the same word it shows.
const QList<QPair<QString, QString>> kAlignments = {
    {"Left", "Left"}, {"Center", "Center"}, {"Right", "Right"}};

// Returns a label whose mnemonic moves the focus to the control.
QLabel* buddy(const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    return label;
}

}  // namespace

TCustomReportForm::TCustomReportForm(TFileForm& files, QWidget* parent)
    : TDefinitionEditor(files, ColumnReportFileNames(), parent) {
    setObjectName("CustomReportForm");
    setWindowTitle(kCustomReportFormCaption);
    // A second data source, bound to the column cursor once openColumns opens it, for the two
    // column pages.
    m_columnSource = new DataSource(this);
    Pages->addTab(FilesPage, QStringLiteral("&Files"));
    Pages->addTab(columnPropertiesPage(), QStringLiteral("Column &Properties"));
    Pages->addTab(columnTitlesPage(), QStringLiteral("Column &Titles"));
    Pages->addTab(headingsPage(), QStringLiteral("H&eadings"));
    Pages->addTab(marginsPage(), QStringLiteral("&Margins"));
    Pages->addTab(filtersPage(), QStringLiteral("F&ilters"));
    Pages->addTab(sortingPage(), QStringLiteral("&Sorting"));

    auto* body = new QWidget(this);
    auto* columns = new QGroupBox(QStringLiteral("Report Columns"), body);
    GridColumns = new QTableWidget(0, 2, columns);
    GridColumns->setObjectName("GridColumns");
    GridColumns->setAccessibleName(QStringLiteral("Report Columns"));
    GridColumns->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Field")});
    GridColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    GridColumns->verticalHeader()->setVisible(false);
    GridColumns->horizontalHeader()->setStretchLastSection(true);
    GridColumns->setMinimumWidth(260);
    connect(GridColumns, &QTableWidget::currentCellChanged, this, [this](int row) { SelectColumn(row); });
    BitBtnAddColumn = new QPushButton(QStringLiteral("&Add"), columns);
    BitBtnAddColumn->setObjectName("BitBtnAddColumn");
    BitBtnDeleteColumn = new QPushButton(QStringLiteral("De&lete"), columns);
    BitBtnDeleteColumn->setObjectName("BitBtnDeleteColumn");
    for (QPushButton* b : {BitBtnAddColumn, BitBtnDeleteColumn}) b->setAutoDefault(false);
    connect(BitBtnAddColumn, &QPushButton::clicked, this, &TCustomReportForm::AddColumnClick);
    connect(BitBtnDeleteColumn, &QPushButton::clicked, this, &TCustomReportForm::DeleteColumnClick);
    auto* columnButtons = new QHBoxLayout;
    columnButtons->addWidget(BitBtnAddColumn);
    columnButtons->addWidget(BitBtnDeleteColumn);
    columnButtons->addStretch(1);
    auto* columnLayout = new QVBoxLayout(columns);
    columnLayout->addWidget(GridColumns, 1);
    columnLayout->addLayout(columnButtons);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages, 1);
    layout->addWidget(columns);
    setBody(body, 24);
    resize(1000, 560);
}

TCustomReportForm::~TCustomReportForm() {
    // Detaches the cursor first: m_columnSource is a child object deleted after the members, so it
    // must not be left holding the column cursor once m_columns is gone.
    m_columnSource->setCursor(nullptr);
}

// The field names are built from prefix and suffix: prefix "T" with no suffix gives TFONTNAME,
// TFONTSIZE and TFONTSTYLE, and suffix "2" with no prefix gives FONTNAME2.
QWidget* TCustomReportForm::fontEdit(QWidget* parent, DataSource* source, const QString& prefix,
                                     const QString& suffix) {
    BoundControls bound(source);
    QLineEdit* name = bound.edit(parent, prefix + "FONTNAME" + suffix, 24);
    name->setAccessibleName(QStringLiteral("Font"));
    const auto choose = [this, source, prefix, suffix] {
        ChooseDefinitionFont(this, source, prefix + "FONTNAME" + suffix, prefix + "FONTSIZE" + suffix,
                             prefix + "FONTSTYLE" + suffix);
    };
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Select Font [F5]"));
    button->setAccessibleName(QStringLiteral("Select Font"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, choose);
    // F5 picks a font only while the name edit has the focus; the button takes no focus.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), name);
    f5->setContext(Qt::WidgetShortcut);
    connect(f5, &QShortcut::activated, this, choose);
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(name);
    row->addWidget(button);
    row->addStretch(1);
    // The focus proxy lets the label's mnemonic land on the name edit inside the box.
    box->setFocusProxy(name);
    return box;
}

QWidget* TCustomReportForm::columnPropertiesPage() {
    auto* page = new QWidget;
    BoundControls bound(m_columnSource);
    LabelColumn = new QLabel(page);
    LabelColumn->setObjectName("LabelColumn");
    ButtonColumnUp = new QToolButton(page);
    ButtonColumnUp->setArrowType(Qt::UpArrow);
    ButtonColumnUp->setAccessibleName(QStringLiteral("Move column later"));
    ButtonColumnUp->setToolTip(QStringLiteral("Move column later"));
    ButtonColumnDown = new QToolButton(page);
    ButtonColumnDown->setArrowType(Qt::DownArrow);
    ButtonColumnDown->setAccessibleName(QStringLiteral("Move column earlier"));
    ButtonColumnDown->setToolTip(QStringLiteral("Move column earlier"));
    // The up arrow passes +1 and the down arrow -1 as the step handed to MoveReportColumn.
    connect(ButtonColumnUp, &QToolButton::clicked, this, [this] { MoveColumnClick(+1); });
    connect(ButtonColumnDown, &QToolButton::clicked, this, [this] { MoveColumnClick(-1); });
    auto* number = new QHBoxLayout;
    number->addWidget(LabelColumn);
    number->addWidget(ButtonColumnUp);
    number->addWidget(ButtonColumnDown);
    number->addStretch(1);

    ComboColumnFile = new DropDownBox(page);
    ComboColumnFile->setObjectName("ComboColumnFile");
    ComboColumnFile->setEditable(true);
    ComboColumnFile->setMinimumContentsLength(14);
    ComboColumnFile->setAccessibleName(QStringLiteral("Column file"));
    new ComboBoxLink(ComboColumnFile, m_columnSource, QStringLiteral("FILE"));
    // Refilled just before it opens with the files chosen on the Files page, keeping the typed
    // text.
    ComboColumnFile->BeforeDropDown = [this] {
        const QString text = ComboColumnFile->currentText();
        const QSignalBlocker block(ComboColumnFile);
        ComboColumnFile->clear();
        ComboColumnFile->addItems(FilesPage->chosenFiles());
        ComboColumnFile->setEditText(text);
    };
    ComboColumnField = new DropDownBox(page);
    ComboColumnField->setObjectName("ComboColumnField");
    ComboColumnField->setMinimumContentsLength(14);
    ComboColumnField->setAccessibleName(QStringLiteral("Column field"));
    new ComboBoxLink(ComboColumnField, m_columnSource, QStringLiteral("FIELD"));
    ComboColumnField->BeforeDropDown = [this] { FillFieldBox(ComboColumnField, m_files, ComboColumnFile->currentText()); };
    // The field list follows the column's file whenever its text changes.
    connect(ComboColumnFile, &QComboBox::currentTextChanged, this,
            [this] { FillFieldBox(ComboColumnField, m_files, ComboColumnFile->currentText()); });
    QComboBox* align = bound.combo(page, "ALIGN", kAlignments);
    QLineEdit* width = bound.edit(page, "WIDTH", 8);
    // With no prefix or suffix, the column font uses FONTNAME, FONTSIZE and FONTSTYLE of the
    // column record.
    QWidget* font = fontEdit(page, m_columnSource, {}, {});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Column"), number);
    form->addRow(buddy(QStringLiteral("F&ile"), ComboColumnFile, page), ComboColumnFile);
    form->addRow(buddy(QStringLiteral("Fiel&d"), ComboColumnField, page), ComboColumnField);
    form->addRow(buddy(QStringLiteral("F&ont"), font, page), font);
    form->addRow(buddy(QStringLiteral("Ali&gnment"), align, page), align);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(width);
    widthRow->addWidget(new QLabel(QStringLiteral("inches"), page));
    widthRow->addStretch(1);
    form->addRow(buddy(QStringLiteral("&Width"), width, page), widthRow);
    auto* totals = new QGroupBox(QStringLiteral("Column Totals"), page);
    QLineEdit* subtotal = bound.edit(totals, "SUB_TOTAL", 4);
    QCheckBox* grand = bound.check(totals, "GRAND_TOTL", QStringLiteral("G&rand total"));
    auto* totalsForm = new QFormLayout(totals);
    totalsForm->addRow(buddy(QStringLiteral("S&ubtotal this column on a change in column:"), subtotal, totals), subtotal);
    totalsForm->addRow(grand);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(totals);
    layout->addStretch(1);
    return page;
}

QWidget* TCustomReportForm::columnTitlesPage() {
    auto* page = new QWidget;
    BoundControls bound(m_columnSource);
    auto* form = new QFormLayout(page);
    // Fields TITLE1 to TITLE3 of the column record.
    for (int n = 1; n <= 3; ++n) {
        QLineEdit* title = bound.edit(page, QStringLiteral("TITLE%1").arg(n));
        form->addRow(buddy(QStringLiteral("Column Title &%1").arg(n), title, page), title);
    }
    // The title font uses TFONTNAME, TFONTSIZE and TFONTSTYLE.
    QWidget* font = fontEdit(page, m_columnSource, QStringLiteral("T"), {});
    form->addRow(buddy(QStringLiteral("F&ont"), font, page), font);
    QComboBox* align = bound.combo(page, "TALIGN", kAlignments);
    form->addRow(buddy(QStringLiteral("Ali&gnment"), align, page), align);
    return page;
}

QWidget* TCustomReportForm::headingsPage() {
    auto* page = new QWidget;
    BoundControls bound(Source());
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Font"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Alignment"), page), 0, 3);
    // Headings 1 to 6 are header fields: HEADINGn, its font FONTNAMEn and so on, and ALIGNn,
    // unlike the column page's unnumbered ALIGN.
    for (int n = 1; n <= 6; ++n) {
        const QString suffix = QString::number(n);
        QLineEdit* heading = bound.edit(page, "HEADING" + suffix);
        heading->setMinimumWidth(heading->fontMetrics().averageCharWidth() * 36);
        QWidget* font = fontEdit(page, Source(), {}, suffix);
        QComboBox* align = bound.combo(page, "ALIGN" + suffix, kAlignments);
        align->setAccessibleName(QStringLiteral("Heading %1 alignment").arg(n));
        font->setAccessibleName(QStringLiteral("Heading %1 font").arg(n));
        grid->addWidget(buddy(QStringLiteral("Heading &%1").arg(n), heading, page), n, 0);
        grid->addWidget(heading, n, 1);
        grid->addWidget(font, n, 2);
        grid->addWidget(align, n, 3);
    }
    grid->setColumnStretch(1, 1);
    // Row 7, below the six headings, takes the spare height.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TCustomReportForm::marginsPage() {
    auto* page = new QWidget;
    BoundControls bound(Source());
    auto* group = new QGroupBox(QStringLiteral("Report Margins in Inches"), page);
    auto* form = new QFormLayout(group);
    const struct {
        const char* caption;
        const char* field;
    } rows[] = {{"&Left Margin", "LEFT"},   {"&Top Margin", "TOP"},
                {"&Right Margin", "RIGHT"}, {"&Bottom Margin", "BOTTOM"},
                {"Space Between &Columns", "COL_SPACE"}};
    for (const auto& r : rows) {
        QLineEdit* e = bound.edit(group, r.field, 8);
        form->addRow(buddy(QString::fromLatin1(r.caption), e, group), e);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TCustomReportForm::filtersPage() {
    auto* page = new QWidget;
    BoundControls bound(Source());
    CheckTotalOnly = bound.check(page, "TOTAL_ONLY", QStringLiteral("Print &Totals Only"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The base editor's FiltersPage is placed in this page, with the Totals Only box below it.
    layout->addWidget(FiltersPage, 1);
    layout->addWidget(CheckTotalOnly);
    return page;
}

QWidget* TCustomReportForm::sortingPage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Select Fields to Sort By"), page);
    auto* form = new QFormLayout(group);
    for (int n = 1; n <= 5; ++n) {
        auto* box = new DropDownBox(group);
        box->setObjectName(QStringLiteral("ComboSORT_FLD%1").arg(n));
        box->setMinimumContentsLength(20);
        new ComboBoxLink(box, Source(), QStringLiteral("SORT_FLD%1").arg(n));
        // Sort fields are offered only from the primary file, read when the list opens.
        box->BeforeDropDown = [this, box] { FillFieldBox(box, m_files, FilesPage->ComboPriFile->currentText()); };
        ComboSort[size_t(n - 1)] = box;
        form->addRow(buddy(QStringLiteral("&%1.").arg(n), box, group), box);
    }
    auto* clear = new QPushButton(QStringLiteral("Clea&r Sort Options"), page);
    clear->setObjectName("BitBtnClearSort");
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &TCustomReportForm::ClearSortClick);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

bool TCustomReportForm::openColumns() {
    // Opened once and kept until releaseDefinition resets it; a failure is shown and returns
    // false.
    if (m_columns) return true;
    auto opened = OpenOwnCursor(m_files, TableNo::ReportColumn);
    if (!opened) {
        Messages::statusError(opened.status());
        return false;
    }
    m_columns = std::move(*opened);
    m_columnSource->setCursor(m_columns.get());
    return true;
}

void TCustomReportForm::definitionChanged() {
    TDefinitionEditor::definitionChanged();
    // Each sort list is refilled from the primary file of the new definition.
    for (DropDownBox* box : ComboSort) FillFieldBox(box, m_files, FilesPage->ComboPriFile->currentText());
    if (openColumns()) {
        // A pending column edit is posted before the grid is rebuilt, and the first row is
        // selected.
        postColumn();
        showColumns(0);
    } else {
        showNoColumns();
    }
    // The column count used for numbering: with 3 rows, AddColumnClick numbers the next column 4.
    m_count = int(m_rows.size());
}

void TCustomReportForm::showNoColumns() {
    m_rows.clear();
    const QSignalBlocker block(GridColumns);
    GridColumns->setRowCount(0);
    m_columnSource->setEnabled(false);
    LabelColumn->clear();
    // Add is disabled as well, so no column can be added without the column cursor.
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnAddColumn, ButtonColumnUp,
                                                      ButtonColumnDown, BitBtnDeleteColumn})
        w->setEnabled(false);
}

void TCustomReportForm::showColumns(uint32_t current) {
    // current is the record number to select again; 0 selects the first row.
    auto rows = ReportColumnRows(*m_columns, CurrentCode());
    if (ReportFailure(rows)) {
        showNoColumns();
        return;
    }
    m_rows = *rows;
    BitBtnAddColumn->setEnabled(true);
    // Blocks the grid's signals so each setItem does not run SelectColumn; it is called once at
    // the end.
    const QSignalBlocker block(GridColumns);
    GridColumns->setRowCount(int(m_rows.size()));
    int selected = m_rows.empty() ? -1 : 0;
    // A column that could not be read shows empty; the first failure is reported once.
    FirstFailure failures;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        // A row whose record cannot be reached keeps no items.
        if (failures.failed(m_columns->goTo(m_rows[size_t(r)]))) continue;
        const QString file = QString::fromStdString(m_columns->asString("FILE")).trimmed();
        const QString field = QString::fromStdString(m_columns->asString("FIELD")).trimmed();
        GridColumns->setItem(r, 0, new QTableWidgetItem(file));
        GridColumns->setItem(r, 1, new QTableWidgetItem(FieldDescription(m_files, file, field)));
        // With rows {12, 15, 20} and current 15, for example, row 1 is selected.
        if (m_rows[size_t(r)] == current) selected = r;
    }
    failures.report();
    GridColumns->setCurrentCell(selected, 0);
    SelectColumn(selected);
}

void TCustomReportForm::SelectColumn(int row) {
    if (!m_columns) return;
    // A failed post keeps the column cursor on the record it was on.
    if (!postColumn()) return;
    // A row outside the grid, such as -1 for an empty grid, disables the column source and the
    // buttons.
    const bool any = row >= 0 && row < int(m_rows.size());
    if (any) Messages::statusError(m_columns->goTo(m_rows[size_t(row)]));
    m_columnSource->setEnabled(any);
    m_columnSource->resync();
    FillFieldBox(ComboColumnField, m_files, ComboColumnFile->currentText());
    // The label shows the COLUMN number read from the record, not the grid row.
    LabelColumn->setText(any ? QString::number(int(m_columns->asNumber("COLUMN"))) : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonColumnUp, ButtonColumnDown, BitBtnDeleteColumn})
        w->setEnabled(any);
}

bool TCustomReportForm::postColumn() {
    // Nothing being edited counts as posted.
    if (!m_columnSource->isEditing()) return true;
    db::Status s = m_columnSource->post();
    Messages::statusError(s);
    return s.ok();
}

bool TCustomReportForm::postPending() {
    // The header is posted only after the column posts.
    return postColumn() && TDefinitionEditor::postPending();
}

void TCustomReportForm::releaseDefinition() {
    // Unposted column edits are discarded before the cursor is dropped.
    m_columnSource->cancel();
    m_columnSource->setCursor(nullptr);
    m_columns.reset();
    m_rows.clear();
    GridColumns->setRowCount(0);
}

void TCustomReportForm::AddColumnClick() {
    const QString code = CurrentCode();
    if (code.isEmpty() || !openColumns() || !postColumn()) return;
    // Counted up before the add, so the new column takes the next number.
    ++m_count;
    db::Status s = AddReportColumn(*m_columns, code, m_count);
    Messages::statusError(s);
    // On success the new record is selected; otherwise the first row.
    showColumns(s ? m_columns->recordNumber() : 0);
}

void TCustomReportForm::DeleteColumnClick() {
    const int row = GridColumns->currentRow();
    if (!m_columns || row < 0 || row >= int(m_rows.size())) return;
    // Only Yes deletes; No and Cancel both leave the column.
    if (Messages::confirm(kDeleteColumnQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes) return;
    // Pending edits on the column are discarded rather than posted.
    m_columnSource->cancel();
    db::Status s = m_columns->goTo(m_rows[size_t(row)]);
    if (s) s = m_columns->deleteRecord();
    // The code's remaining columns are renumbered only after a successful delete.
    if (s) s = RenumberReportColumns(*m_columns, CurrentCode());
    Messages::statusError(s);
    showColumns(0);
}

void TCustomReportForm::MoveColumnClick(int step) {
    const int row = GridColumns->currentRow();
    if (!m_columns || row < 0 || row >= int(m_rows.size()) || !postColumn()) return;
    // The record number is kept so the grid selects the same column after the move.
    const uint32_t moving = m_rows[size_t(row)];
    db::Status s = m_columns->goTo(moving);
    // The move is told the column's current COLUMN number, the step and the column count.
    if (s) s = MoveReportColumn(*m_columns, CurrentCode(), int(m_columns->asNumber("COLUMN")), step, m_count);
    Messages::statusError(s);
    showColumns(moving);
}

// Empties SORT_FLD1 to SORT_FLD5 in the header; each failure is shown and the rest are still
// cleared.
void TCustomReportForm::ClearSortClick() {
    for (int n = 1; n <= 5; ++n)
        Messages::statusError(
            Source()->setFieldText(QStringLiteral("SORT_FLD%1").arg(n), QString()));
}

}  // namespace tolvenix::ui
