/*
 * Drives the fee-adjustment window: pick a fee schedule, enter an amount, a percent and a rounding
 * rule, calculate proposed new fees and write-offs into the grid, edit them if needed, then save
 * them to the schedule. A FeeAdjustSession owns the fee cursor, and the grid reads it through a
 * DataSource and a CodeNameModel. FormSetup must run first to open the session. Each step that
 * changes the session's rows first detaches the DataSource, then reattaches it and refreshes the
 * model. closeEvent detaches the grid and closes the session. Import and export go through
 * optional shell hooks.
 */
#include "billing/ui/fees/fee_adjust_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/fees/fee_adjust.h"
#include "billing/ui/bill_list/code_name_model.h"
#include "billing/ui/fees/fee_form.h"
#include "billing/ui/fees/fee_list.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/typed_number_edit.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/window_links.h"
#include "patients/keys/key_builder.h"

namespace tolvenix::ui {

namespace {

// Zero-based grid columns of New Fee and New W.O.; only edits in these two columns mark a row as
// typed.
constexpr int kNewFeeColumn = 4;
constexpr int kNewWriteOffColumn = 5;
// The grid's computed column, written and read by the export and import of the shown rows.
const QString kDescriptionColumn = QStringLiteral("DESCRIPTION");

}  // namespace

TFeeAdjustForm::TFeeAdjustForm(TFileForm& files, QWidget* parent)
    : TChildForm(Lifetime::FreedOnClose, parent),
      m_files(files),
      m_session(std::make_unique<FeeAdjustSession>(files)) {
    setObjectName("FeeAdjustForm");
    setWindowTitle(kFeeAdjustCaption);
    auto* content = new QWidget(this);
    auto* panel = new TAutoFillPanel(content);

    EditSchedule = NewFeeScheduleEdit(content, "EditSchedule");
    // The event filter turns F5 in this box into the schedule list.
    EditSchedule->installEventFilter(this);
    new AutoFillHint(EditSchedule, files.FeeSchedule, TableNo::FeeSchedule, panel,
                     AutoFillBelow);
    // Leaving the box redisplays the schedule, so the grid follows the code as typed.
    connect(EditSchedule, &QLineEdit::editingFinished, this, &TFeeAdjustForm::showSchedule);
    auto* list = new QToolButton(content);
    list->setText(QStringLiteral("..."));
    list->setAccessibleName(kFeeListCaption);
    list->setFocusPolicy(Qt::NoFocus);
    connect(list, &QToolButton::clicked, this, &TFeeAdjustForm::ScheduleListClick);
    LabelDescription = new QLabel(content);
    LabelDescription->setObjectName("LabelDescription");
    LabelDescription->setMinimumWidth(LabelDescription->fontMetrics().averageCharWidth() * 40);
    auto* scheduleRow = new QHBoxLayout;
    scheduleRow->setSpacing(2);
    scheduleRow->addWidget(EditSchedule);
    scheduleRow->addWidget(list);
    scheduleRow->addSpacing(8);
    scheduleRow->addWidget(LabelDescription, 1);

    auto number = [content](const char* name) {
        auto* e = new QLineEdit(content);
        e->setObjectName(name);
        e->setMaximumWidth(e->fontMetrics().averageCharWidth() * 14);
        return e;
    };
    EditAmount = number("EditAmount");
    EditPercent = number("EditPercent");
    EditRoundTo = number("EditRoundTo");
    ComboBoxRounding = new QComboBox(content);
    ComboBoxRounding->setObjectName("ComboBoxRounding");
    ComboBoxRounding->addItems({QStringLiteral("Round to Nearest"), QStringLiteral("Round Up"),
                                QStringLiteral("Round Down")});
    // Changing any adjustment input also redisplays the schedule, which first posts any pending
    // grid edit.
    for (QLineEdit* e : {EditAmount, EditPercent, EditRoundTo})
        connect(e, &QLineEdit::editingFinished, this, &TFeeAdjustForm::showSchedule);
    connect(ComboBoxRounding, &QComboBox::currentIndexChanged, this, &TFeeAdjustForm::showSchedule);
    auto* roundRow = new QHBoxLayout;
    roundRow->addWidget(ComboBoxRounding);
    roundRow->addWidget(EditRoundTo);
    roundRow->addStretch(1);

    auto* form = new QFormLayout;
    auto add = [&](const QString& caption, QWidget* control, QLayout* row = nullptr) {
        auto* label = new QLabel(caption, content);
        label->setBuddy(control);
        if (row) form->addRow(label, row);
        else form->addRow(label, control);
    };
    add(QStringLiteral("Fee &Schedule:"), EditSchedule, scheduleRow);
    add(QStringLiteral("Adjust by &Amount:"), EditAmount);
    add(QStringLiteral("Adjust by &Percent:"), EditPercent);
    add(QStringLiteral("&Rounding Method:"), ComboBoxRounding, roundRow);
    EditRoundTo->setAccessibleName(QStringLiteral("Round to"));

    m_source = new DataSource(this);
    // The description column has no stored field; the model fills it through codeDescription from
    // each row's billing code.
    m_model = new CodeNameModel(m_source,
                                {{"BILL_CODE", "Billing Code", true},
                                 {kDescriptionColumn, QStringLiteral("Description"), true},
                                 {"AMOUNT", "Current Fee", true},
                                 {"WO_AMOUNT", "Current W.O.", true},
                                 {"SAVE_FEE", "New Fee"},
                                 {"SAVE_WO", "New W.O."}},
                                0, 1, [this](const QString& code) { return codeDescription(code); },
                                this);
    DBGrid1 = NewRowGrid(content, m_model, "DBGrid1", true);
    // Edits to the two new-value columns are reported to the session by the row's record number,
    // so it can tell typed rows from calculated ones.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& at) {
        if (at.column() == kNewFeeColumn || at.column() == kNewWriteOffColumn)
            m_session->markTyped(m_model->recordNumberAt(at.row()));
    });

    BitBtnCalculate = new QPushButton(QStringLiteral("Calculate &New Fee Schedule"), content);
    BitBtnSave = new QPushButton(QStringLiteral("&Save New Fee Schedule"), content);
    BitBtnCancel = NewRowButton(RowButton::Cancel, content);
    BitBtnImport = new QPushButton(QStringLiteral("&Import New..."), content);
    BitBtnExport = new QPushButton(QStringLiteral("E&xport Current..."), content);
    connect(BitBtnImport, &QPushButton::clicked, this, &TFeeAdjustForm::ImportClick);
    connect(BitBtnExport, &QPushButton::clicked, this, &TFeeAdjustForm::ExportClick);
    connect(BitBtnCalculate, &QPushButton::clicked, this, &TFeeAdjustForm::CalculateClick);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFeeAdjustForm::SaveClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtnCalculate, BitBtnSave, BitBtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // The exchange dialogs come through the shell; without them the buttons are not offered.
    BitBtnImport->setEnabled(bool(windowLinks().importOwnTable));
    BitBtnExport->setEnabled(bool(windowLinks().exportOwnTable));
    for (QPushButton* b : {BitBtnImport, BitBtnExport}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    panel->raise();
    setWidget(content);
    resize(820, 520);
}

TFeeAdjustForm::~TFeeAdjustForm() = default;

// Must run before the window is used, because it opens the session and attaches its cursor. An
// open failure is reported as the fee file not being exclusive, and the close is queued so it
// happens after the caller has returned false.
bool TFeeAdjustForm::FormSetup() {
    if (db::Status s = m_session->open(); !s) {
        Messages::error(kFeeFileNotExclusiveMessage);
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    m_source->setCursor(m_session->cursor());
    m_model->refresh();
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    // Columns are sized after show(), once the grid has its laid-out width.
    SizeGridColumns(DBGrid1, 2, 1.0);
    EditSchedule->setFocus();
    return true;
}

// Looks the code up in the shared Code cursor and returns its DESC. An unopened cursor or an
// unknown code gives empty text; only a failed lookup gives an error status.
db::Result<QString> TFeeAdjustForm::codeDescription(const QString& code) {
    db::Cursor* codes = m_files.Code.get();
    if (!codes) return QString();
    auto found = FindCode(*codes, "CODE", "CODE", code);
    if (!found) return found.status();
    return *found ? QString::fromStdString(codes->asString("DESC")) : QString();
}

// Posts any pending grid edit (a failed post is reported, but the switch goes on), then detaches
// the grid while the session moves to the schedule typed. The label is cleared and set again only
// when the schedule was found and its FeeSchedule row read without failure.
void TFeeAdjustForm::showSchedule() {
    if (!m_session->cursor()) return;
    if (m_source->isEditing()) {
        if (db::Status s = m_source->post(); !s) Messages::statusError(s);
    }
    m_source->setCursor(nullptr);
    auto shown = m_session->showSchedule(EditSchedule->text());
    if (!shown) Messages::statusError(shown.status());
    LabelDescription->clear();
    if (shown && *shown && m_files.FeeSchedule) {
        auto found = FindCode(*m_files.FeeSchedule, "CODE", "FEE_CODE", m_session->schedule());
        if (!ReportFailure(found) && *found)
            LabelDescription->setText(QString::fromStdString(m_files.FeeSchedule->asString("DESC")));
    }
    m_source->setCursor(m_session->cursor());
    m_model->refresh();
}

// Opens the fee list as a pick list with New and Delete disabled; on accept it reads FEE_CODE from
// the shared FeeSchedule cursor's current row.
void TFeeAdjustForm::ScheduleListClick() {
    TFeeList list(m_files, this);
    list.BitBtnNew->setEnabled(false);
    list.BitBtnDelete->setEnabled(false);
    list.exec();
    if (list.ResultCode() == ResultDialog::kAccept && m_files.FeeSchedule) {
        EditSchedule->setText(QString::fromStdString(m_files.FeeSchedule->asString("FEE_CODE")));
        showSchedule();
    }
    EditSchedule->setFocus();
}

void TFeeAdjustForm::CalculateClick() {
    // Redisplays first so pending edits are posted and the session's schedule matches the box.
    showSchedule();
    if (m_session->schedule().isEmpty()) {
        Messages::error(kInvalidAdjustedScheduleMessage);
        EditSchedule->setFocus();
        return;
    }
    // The boxes are parsed in turn, and the first one rejected stops the calculation.
    const std::optional<double> amount = TypedNumberOf(EditAmount, TypedDecimals::Cents);
    if (!amount) return;
    const std::optional<double> percent = TypedNumberOf(EditPercent, TypedDecimals::Any);
    if (!percent) return;
    const std::optional<double> unit = TypedNumberOf(EditRoundTo, TypedDecimals::Cents);
    if (!unit) return;
    FeeAdjustment adjustment;
    adjustment.amount = *amount;
    adjustment.percent = *percent;
    // Relies on FeeRounding following the combo's item order: nearest, up, down.
    adjustment.rounding = FeeRounding(ComboBoxRounding->currentIndex());
    adjustment.unit = *unit;
    db::Status s;
    {
        HourglassCursor hourglass;
        // The grid is detached during the calculation and reattached even when it fails, so the
        // model shows whatever rows the session then has.
        m_source->setCursor(nullptr);
        s = m_session->calculate(adjustment);
        m_source->setCursor(m_session->cursor());
        m_model->refresh();
    }
    if (!s) Messages::statusError(s);
}

void TFeeAdjustForm::SaveClick() {
    // scheduleReady posts pending edits and requires a schedule before anything is saved.
    if (!scheduleReady()) return;
    // Saving fees that were never proposed would blank every fee of the schedule.
    if (!m_session->hasProposals()) {
        Messages::error(kCalculateFirstMessage);
        return;
    }
    // Only Yes saves; No and Cancel both leave the window open unchanged.
    if (Messages::confirm(kUpdateFeeScheduleQuestion, MessageButtons::YesNoCancel) !=
        MessageAnswer::Yes)
        return;
    db::Status s;
    {
        HourglassCursor hourglass;
        m_source->setCursor(nullptr);
        s = m_session->save();
        m_source->setCursor(m_session->cursor());
        m_model->refresh();
    }
    if (!s) {
        Messages::statusError(s);
        return;
    }
    // Closes only after a successful save; a failed one is reported and the window stays.
    close();
}

// Shared guard for save, import and export: a failed post of the edited row, or an empty schedule,
// stops the caller. The empty schedule is reported and focus goes to the schedule box.
bool TFeeAdjustForm::scheduleReady() {
    if (m_source->isEditing()) {
        if (db::Status s = m_source->post(); !s) {
            Messages::statusError(s);
            return false;
        }
    }
    if (!m_session->schedule().isEmpty()) return true;
    Messages::error(kInvalidAdjustedScheduleMessage);
    EditSchedule->setFocus();
    return false;
}

void TFeeAdjustForm::ExportClick() {
    const auto& exportOwnTable = windowLinks().exportOwnTable;
    if (!exportOwnTable || !scheduleReady()) return;
    // The grid is detached while the export hook uses the session cursor.
    m_source->setCursor(nullptr);
    // A description that could not be read is written empty, never another code's; the first
    // failure is reported once the export is done.
    FirstFailure failures;
    exportOwnTable(m_files, this, m_session->cursor(),
                   {{kDescriptionColumn, [this, &failures](db::Cursor& row) {
                         auto text = codeDescription(QString::fromStdString(row.asString("BILL_CODE")));
                         return failures.failed(text.status()) ? QString() : *text;
                     }}});
    failures.report();
    // The cursor is moved back to the first row before the grid is reattached, and the status of
    // that move goes to statusError.
    Messages::statusError(m_session->cursor()->first());
    m_source->setCursor(m_session->cursor());
    m_model->refresh();
}

void TFeeAdjustForm::ImportClick() {
    const auto& importOwnTable = windowLinks().importOwnTable;
    if (!importOwnTable || !scheduleReady()) return;
    m_source->setCursor(nullptr);
    // The file stays held while the lines go in through the window's own cursor; every fee row
    // must be visible to it so that a line of a row already on file updates that row.
    if (ReportFailure(m_session->cursor()->clearFilter())) {
        showSchedule();
        return;
    }
    importOwnTable(m_files, this, m_session->cursor(), TableNo::FeeDetail, {kDescriptionColumn},
                   true);
    // Reapplies the schedule filter cleared above and reattaches the grid.
    showSchedule();
}

void TFeeAdjustForm::closeEvent(QCloseEvent* event) {
    // The grid releases the cursor before the session closes it.
    m_source->setCursor(nullptr);
    m_session->close();
    TChildForm::closeEvent(event);
}

bool TFeeAdjustForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditSchedule && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        ScheduleListClick();
        return true;
    }
    return TChildForm::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
