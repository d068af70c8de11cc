/*
 * Shows, modally, the billing history rows of one invoice over a cursor that it opens in showEvent
 * and frees in done. A DataSource ties that cursor to a three-column grid model and a notes memo,
 * so both follow the cursor's current row. New posts any pending edit before it starts a row dated
 * today. Delete asks first, and it cancels an unposted insert instead of deleting it. OK posts
 * before it accepts, and Cancel discards the edit. While the date column is current, plus and
 * minus or Shift+Up and Shift+Down step the row's date. Until the table opens, m_history is null,
 * and New and Delete are disabled and do nothing.
 */
#include "billing/ui/bill_list/bill_history_form.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/bill_list/bill_lists.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {

namespace {

// The "DATE" column comes first in the model's column list, and the date-step keys act only while
// it is current.
constexpr int kDateColumn = 0;

// Today as a Julian day number from the application clock, the form the history helpers take a
// date in.
int32_t today() {
    return int32_t(Clock::instance().now().date().toJulianDay());
}

}  // namespace

// No table is open yet: the grid and memo stay empty until showEvent gives the source a cursor.
TBillHistoryForm::TBillHistoryForm(TFileForm& files, int invoice, QWidget* parent)
    : QDialog(parent), m_files(files), m_invoice(invoice) {
    setObjectName("BillHistoryForm");
    setWindowTitle(kBillHistoryCaption);
    m_source = new DataSource(this);
    m_model = new CursorTableModel(m_source,
                                   {{"DATE", "Billing Date"},
                                    {"METHOD", "Billing Method"},
                                    {"DESC", "Billing Recipient"}},
                                   this);
    DBGrid1 = NewRowGrid(this, m_model, "DBGrid1", true);
    DBGrid1->setAccessibleName(kBillHistoryCaption);
    // Key presses reach eventFilter before the grid acts on them, so the date keys can be taken
    // there.
    DBGrid1->installEventFilter(this);
    DBMemoNotes = new QPlainTextEdit(this);
    DBMemoNotes->setObjectName("DBMemoNotes");
    DBMemoNotes->setTabChangesFocus(true);
    // The memo grows to at most five text lines.
    DBMemoNotes->setMaximumHeight(DBMemoNotes->fontMetrics().height() * 5);
    new MemoLink(DBMemoNotes, m_source, "NOTES");
    auto* notesLabel = new QLabel(QStringLiteral("&Notes:"), this);
    notesLabel->setBuddy(DBMemoNotes);

    BitBtnNew = new QPushButton(QStringLiteral("N&ew"), this);
    BitBtnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    connect(BitBtnNew, &QPushButton::clicked, this, &TBillHistoryForm::NewClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TBillHistoryForm::DeleteClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TBillHistoryForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TBillHistoryForm::CancelClick);
    QHBoxLayout* buttons = NewButtonRow({BitBtnNew, BitBtnDelete}, {BitBtnOK, BitBtnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(notesLabel);
    layout->addWidget(DBMemoNotes);
    layout->addLayout(buttons);
    resize(DBGrid1->fontMetrics().averageCharWidth() * 90, 360);
}

TBillHistoryForm::~TBillHistoryForm() = default;

void TBillHistoryForm::showEvent(QShowEvent* event) {
    // The table is opened afresh on each showing, in shared mode.
    auto opened = db::Cursor::open(
        QFile::encodeName(m_files.tableFile(TableNo::BillHistory)).toStdString(),
        db::AccessMode::Shared);
    if (!opened) {
        Messages::statusError(opened.status());
    } else {
        m_history = std::move(*opened);
        Messages::statusError(ListBillHistory(*m_history, m_invoice));
    }
    // If the open failed, m_history is still null: the source gets no cursor, and New and Delete
    // are disabled below.
    m_source->setCursor(m_history.get());
    m_model->refresh();
    for (QPushButton* b : {BitBtnNew, BitBtnDelete}) b->setEnabled(m_history != nullptr);
    QDialog::showEvent(event);
    // The columns are sized after the base show, once the grid has its real width.
    SizeGridColumns(DBGrid1, 3, 1.0);
}

void TBillHistoryForm::NewClick() {
    if (!m_history) return;
    // A refused post stops here, so the edit is not lost under a new row.
    if (m_source->isEditing()) {
        db::Status s = m_source->post();
        Messages::statusError(s);
        if (!s) return;
    }
    db::Status s = StartBillHistoryRow(*m_history, m_invoice, today());
    Messages::statusError(s);
    // The grid and memo are moved to the row the helper left current.
    m_source->resync();
    DBGrid1->setFocus();
}

void TBillHistoryForm::DeleteClick() {
    if (!m_history || m_history->isEmpty()) return;
    if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    // Closed while the question was up: its table went with it.
    if (!m_history) return;
    // A row being inserted is not stored yet, so it is cancelled rather than deleted.
    if (m_history->state() == db::CursorState::Insert) {
        m_source->cancel();
        return;
    }
    Messages::statusError(m_source->deleteRecord());
}

// The days argument is +1 or -1 from the key handler; the helper gets the invoice and today along
// with it.
void TBillHistoryForm::stepDate(int days) {
    if (!m_history) return;
    Messages::statusError(StepBillHistoryDate(*m_history, m_invoice, today(), days));
    m_source->resync();
}

void TBillHistoryForm::OKClick() {
    if (m_source->isEditing()) {
        db::Status s = m_source->post();
        Messages::statusError(s);
        if (!s) return;
    }
    accept();
}

void TBillHistoryForm::CancelClick() {
    // Any pending edit is dropped before the dialog closes.
    m_source->cancel();
    reject();
}

void TBillHistoryForm::done(int result) {
    // done runs for OK, Cancel and any other close. The source lets go of the cursor before the
    // cursor is freed, so it never holds a freed pointer.
    m_source->setCursor(nullptr);
    m_history.reset();
    QDialog::done(result);
}

bool TBillHistoryForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        DBGrid1->currentIndex().column() == kDateColumn) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An exact match, so Shift together with another modifier does not step the date.
        const bool shift = key->modifiers() == Qt::ShiftModifier;
        // The text test catches "+" from any key that types it, the keypad included.
        if (key->text() == u"+" || (shift && key->key() == Qt::Key_Up)) {
            stepDate(1);
            return true;
        }
        if (key->text() == u"-" || (shift && key->key() == Qt::Key_Down)) {
            stepDate(-1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
