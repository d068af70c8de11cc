/*
 * Lists the lookup codes of one type in a read-only grid and lets the user pick one, or add,
 * change and delete codes. The grid reads the TFileForm's Lookup cursor through a DataSource and a
 * CursorTableModel. showEvent limits that cursor to the type and binds it. done() posts any
 * pending change, clears the range while keeping the chosen row, and unbinds the cursor, so the
 * caller can read the chosen code from it after the list closes.
 */
#include "core/ui/lookup/lookup_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/kit/enter_key_rule.h"
#include "core/lookup/lookup_codes.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/lookup/lookup_form.h"

namespace tolvenix::ui {

TLookupList::TLookupList(TFileForm& files, const QString& type, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_type(type) {
    setObjectName("LookupList");
    setWindowTitle(kLookupListCaption);

    m_source = new DataSource(this);
    m_model = new CursorTableModel(
        m_source, {{QStringLiteral("CODE"), QStringLiteral("Code"), true},
                   {QStringLiteral("DESC1"), QStringLiteral("Description"), true}},
        this);
    m_model->setReadOnly(true);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Enter on the grid is caught by eventFilter and picks the row as OK does, like a double
    // click.
    DBGrid1->installEventFilter(this);
    new GridLink(DBGrid1, m_model);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TLookupList::OKClick);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnNew = new QPushButton(QStringLiteral("&New"), this);
    BitBtnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    BitBtnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    connect(BitBtnOK, &QPushButton::clicked, this, &TLookupList::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnNew, &QPushButton::clicked, this, &TLookupList::NewClick);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TLookupList::EditClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TLookupList::DeleteClick);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtnOK, BitBtnCancel, BitBtnNew, BitBtnEdit, BitBtnDelete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // The description column takes what the code column leaves.
    const int codeWidth = DBGrid1->fontMetrics().averageCharWidth() * 12;
    DBGrid1->setColumnWidth(0, codeWidth);
    DBGrid1->setMinimumWidth(codeWidth + DBGrid1->fontMetrics().averageCharWidth() * 42);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The width comes from the layout; the height starts at 360 pixels.
    resize(sizeHint().width(), 360);
}

TLookupList::~TLookupList() = default;

// A failure to set the range is only reported, and the list still opens. With no Lookup cursor the
// grid is bound to nothing and New, Edit and Delete are disabled, which leaves OK to reject.
void TLookupList::showEvent(QShowEvent* event) {
    db::Cursor* lookup = m_files.Lookup.get();
    if (lookup) {
        if (db::Status s = SetLookupTypeRange(*lookup, m_type); !s) Messages::error(FailureText(s));
    }
    m_source->setCursor(lookup);
    m_source->resync();
    setWindowTitle(LookupListTitle(m_type));
    // Enter trapping is off while the list is up; done() restores it from the firm's TRAP_CR flag.
    SetTrapEnter(false);
    for (QPushButton* b : {BitBtnNew, BitBtnEdit, BitBtnDelete}) b->setEnabled(lookup != nullptr);
    ResultDialog::showEvent(event);
    DBGrid1->setFocus();
}

// An unposted change is posted first, so the record number read next belongs to a stored row.
// After the range is cleared, the row is sought again by that number. A number of 0 or a failed
// clearRange skips the seek.
void TLookupList::done(int result) {
    if (db::Cursor* lookup = m_files.Lookup.get()) {
        if (lookup->state() != db::CursorState::Browse) {
            if (db::Status s = lookup->post(); !s) Messages::error(FailureText(s));
        }
        // The caller reads the chosen code after the list closes: keep the row.
        const uint32_t chosen = lookup->recordNumber();
        db::Status back = lookup->clearRange();
        if (back && chosen != 0) back = lookup->goTo(chosen);
        Messages::statusError(back);
    }
    m_source->setCursor(nullptr);
    SetTrapEnter(m_files.Firm && m_files.Firm->asBool("TRAP_CR"));
    ResultDialog::done(result);
}

// True only with a bound cursor that has rows and is not past its end.
bool TLookupList::hasCurrentCode() const {
    const db::Cursor* lookup = m_source->cursor();
    return lookup && !lookup->isEmpty() && !lookup->eof();
}

// With no current row, OK closes as Cancel does, so the caller never gets kAccept without a code
// to read.
void TLookupList::OKClick() {
    if (hasCurrentCode()) {
        closeWith(kAccept);
    } else {
        reject();
    }
}

bool TLookupList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKClick();
            return true;
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

// Editing prefills the form from the current row. A new code, or no current row, opens the form
// blank and appends. If the append or edit, StoreLookupCode or post fails, cancel drops the record
// and the failure is shown. resync redraws the grid either way.
void TLookupList::editCode(bool isNew) {
    db::Cursor* lookup = m_source->cursor();
    if (!lookup) return;
    TLookupForm form(this);
    if (!isNew && hasCurrentCode()) {
        form.MaskEditCode->setText(QString::fromStdString(lookup->asString("CODE")));
        form.EditDescription->setText(QString::fromStdString(lookup->asString("DESC1")));
    }
    form.exec();
    if (form.ResultCode() != kAccept) return;
    db::Status s = isNew || !hasCurrentCode() ? m_source->append() : m_source->edit();
    if (s) {
        s = StoreLookupCode(*lookup, m_type, form.MaskEditCode->text(),
                            form.EditDescription->text());
    }
    // Posted at once, so the list shows the code where its order puts it.
    if (s) s = m_source->post();
    if (!s) {
        m_source->cancel();
        Messages::error(FailureText(s));
    }
    m_source->resync();
}

// The source and the model are refreshed even when the delete fails, so the grid shows what the
// file holds.
void TLookupList::DeleteClick() {
    if (!hasCurrentCode()) return;
    if (Messages::confirm(kDeleteRecordQuestion) != MessageAnswer::Yes) return;
    if (db::Status s = m_source->deleteRecord(); !s) Messages::error(FailureText(s));
    Messages::statusError(m_source->refresh());
    m_model->refresh();
}

}  // namespace tolvenix::ui
