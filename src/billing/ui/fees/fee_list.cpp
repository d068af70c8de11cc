/*
 * Shows the schedules on the shared FeeSchedule cursor in a grid through a DataSource and a
 * CursorTableModel. Typing in the find box seeks the nearest match, and the sort box switches
 * between code and description order, which is remembered in the firm record's LIST2 field.
 * showEvent attaches the cursor and applies the remembered order. done saves the sort choice, puts
 * the cursor back into code order, detaches it and restores the Enter trap from TRAP_CR. OK
 * accepts only when a row is current and the last find matched, and New and Delete run their own
 * dialogs and then refresh the grid.
 */
#include "billing/ui/fees/fee_list.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "billing/ui/fees/delete_fee_schedule_form.h"
#include "billing/ui/fees/fee_form.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/kit/enter_key_rule.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/find_sort_boxes.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

TFeeList::TFeeList(TFileForm& files, QWidget* parent) : ResultDialog(parent), m_files(files) {
    setObjectName("FeeList");
    setWindowTitle(kFeeListCaption);
    // The sort choices are in index order: 0 is code and 1 is description, which is the mapping
    // resort and done rely on.
    const FindSortBoxes boxes = MakeFindSortBoxes(
        this, {QStringLiteral("Fee Code"), QStringLiteral("Description")}, this);
    EditFind = boxes.find;
    ComboBoxSort = boxes.sort;

    m_source = new DataSource(this);
    m_model = new CursorTableModel(
        m_source, {{"FEE_CODE", "Code", true}, {"DESC", "Description", true}}, this);
    DBGrid1 = NewRowGrid(this, m_model, "DBGrid1");
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, DBGrid1->fontMetrics().averageCharWidth() * 14);
    // The grid's filter turns Enter into OK (see eventFilter).
    DBGrid1->installEventFilter(this);
    // NearestFind's found state is set by find and checked by hasRow, so a failed search blocks OK
    // and Delete.
    m_find = new NearestFind(DBGrid1);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnNew = new QPushButton(QStringLiteral("&New"), this);
    BitBtnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFeeList::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnNew, &QPushButton::clicked, this, &TFeeList::NewClick);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFeeList::DeleteClick);
    // Double-clicking a row does the same as OK and obeys the same hasRow check.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFeeList::OKClick);
    // textEdited ignores programmatic text changes, so only typing triggers a seek.
    connect(EditFind, &QLineEdit::textEdited, this, &TFeeList::find);
    connect(ComboBoxSort, &QComboBox::currentIndexChanged, this, &TFeeList::resort);

    auto* top = new QGridLayout;
    top->addWidget(boxes.findLabel, 0, 0);
    top->addWidget(EditFind, 0, 1);
    top->addWidget(boxes.sortLabel, 1, 0);
    top->addWidget(ComboBoxSort, 1, 1);
    top->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    // With auto-default off, Enter never presses a button by itself. eventFilter handles Enter in
    // the find box and the grid instead.
    for (QPushButton* b : {BitBtnOK, BitBtnCancel, BitBtnNew, BitBtnDelete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    setTabOrder(EditFind, ComboBoxSort);
    setTabOrder(ComboBoxSort, DBGrid1);
    resize(440, 400);
}

TFeeList::~TFeeList() = default;

void TFeeList::showEvent(QShowEvent* event) {
    // Only a stored 1 selects description order. Any other value, and a missing firm record, gives
    // code order.
    const int remembered = m_files.Firm ? int(m_files.Firm->asNumber("LIST2")) : 0;
    // Signals are blocked so that setting the index does not run resort before the cursor is
    // attached. resort is called explicitly once it is.
    ComboBoxSort->blockSignals(true);
    ComboBoxSort->setCurrentIndex(remembered == 1 ? 1 : 0);
    ComboBoxSort->blockSignals(false);
    // The cursor is attached before resort so that the resync there refreshes a source that
    // already has the cursor.
    m_source->setCursor(m_files.FeeSchedule.get());
    resort();
    // The Enter trap is turned off while the list is open, and done turns it back on according to
    // the firm setting.
    SetTrapEnter(false);
    ResultDialog::showEvent(event);
    EditFind->setFocus();
}

void TFeeList::resort() {
    db::Cursor* schedules = m_files.FeeSchedule.get();
    if (!schedules) return;
    // The index is switched by name, and the current record number is passed along with it.
    RestoreOrder(*schedules, ComboBoxSort->currentIndex() == 1 ? "DESC" : "CODE",
                 schedules->recordNumber());
    m_source->resync();
}

void TFeeList::find() {
    db::Cursor* schedules = m_files.FeeSchedule.get();
    if (!schedules) return;
    // A seek counts as found only when it succeeds and does not run off the end. Text past the
    // last key leaves the cursor at eof, which is not a match.
    const db::Status answer = SeekNearestText(*schedules, EditFind->text());
    const bool found = answer.ok() && !schedules->eof();
    m_source->resync();
    m_find->shown(found);
    // The failure is reported only after the grid and the find state are updated.
    ReportFailure(answer);
}

bool TFeeList::hasRow() const {
    db::Cursor* schedules = m_files.FeeSchedule.get();
    // A row exists only when the cursor is present, non-empty and not at eof, and the last find
    // matched.
    return schedules && !schedules->isEmpty() && !schedules->eof() && m_find->found();
}

void TFeeList::OKClick() {
    // Without a current row OK does nothing, and the dialog stays open.
    if (hasRow()) closeWith(kAccept);
}

void TFeeList::NewClick() {
    TFeeForm form(m_files, this);
    form.exec();
    // The source and model are refreshed whatever the child dialog returned, because a schedule
    // may have been added.
    Messages::statusError(m_source->refresh());
    m_model->refresh();
}

void TFeeList::DeleteClick() {
    if (!hasRow()) return;
    TDeleteFeeScheduleForm form(m_files, this);
    // The delete dialog is pre-filled with the current row's code and an empty reassignment code.
    form.EditDelete->setText(QString::fromStdString(m_files.FeeSchedule->asString("FEE_CODE")));
    form.EditReassign->clear();
    form.exec();
    Messages::statusError(m_source->refresh());
    m_model->refresh();
}

void TFeeList::done(int result) {
    // Saves index 0 or 1 in LIST2, which showEvent reads on the next opening.
    StoreFirmSettings(m_files, [this](db::Cursor& firm) {
        return firm.setNumber("LIST2", ComboBoxSort->currentIndex());
    });
    if (db::Cursor* schedules = m_files.FeeSchedule.get()) {
        // Other users of the shared cursor get it back in code order, still at the current record,
        // so an accepted choice stays on the chosen row.
        RestoreOrder(*schedules, "CODE", schedules->recordNumber());
    }
    // Detaching stops the grid from following the shared cursor once the dialog is gone.
    m_source->setCursor(nullptr);
    // The trap follows the firm's TRAP_CR flag and stays off when there is no firm record.
    SetTrapEnter(m_files.Firm && m_files.Firm->asBool("TRAP_CR"));
    ResultDialog::done(result);
}

bool TFeeList::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the find box or the grid runs OKClick and is consumed even when there is no row.
    if (event->type() == QEvent::KeyPress && (watched == EditFind || watched == DBGrid1)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OKClick();
            return true;
        }
        // Arrow and page keys typed in the find box are forwarded to the grid, so rows can be
        // moved through without leaving the box.
        if (watched == EditFind && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                    key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
            QCoreApplication::sendEvent(DBGrid1, event);
            return true;
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
