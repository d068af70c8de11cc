/*
 * Base dialog of the pick lists. It builds the sort box, find box, grid and button column, and it
 * routes sort changes, typed text, OK, double click, Enter and the buttons to the subclass's
 * virtual hooks. Every find's status passes through findDone, which reloads the grid and sets
 * m_chosen and m_findFailed; a grid row change sets m_chosen only when the user makes it.
 * showEvent restores the remembered sort, applies it once with m_applying set, then calls shown().
 * done runs closing(), restores the Enter trap and stores the sort.
 */
#include "patients/ui/lists/list_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/engine_failure.h"
#include "core/kit/enter_key_rule.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/find_sort_boxes.h"
#include "core/ui/kit/grid_view.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/window_factory.h"
#include "patients/find/list_find.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/record_window.h"

namespace tolvenix::ui {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, a focused button does not become the default, so Enter stays with OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TListWindow::TListWindow(TFileForm& files, WindowFactory* factory, const QString& caption,
                         int helpContext, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_factory(factory), m_source(new DataSource(this)) {
    setWindowTitle(caption);
    setModal(true);

    const FindSortBoxes boxes = MakeFindSortBoxes(this, {}, this);
    m_sortLabel = boxes.sortLabel;
    m_sortBox = boxes.sort;
    m_findLabel = boxes.findLabel;
    m_findEdit = boxes.find;
    setTabOrder(m_sortBox, m_findEdit);  // the sort choice comes first, as it stands above

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(caption);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid is filtered for Enter, and its viewport for resizes, which call sizeColumns.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { accepted(); });

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QVBoxLayout(m_buttonFrame);
    m_ok = makeButton(m_buttonFrame, QStringLiteral("&OK"), "BitBtnOK");
    m_ok->setDefault(true);
    m_cancel = makeButton(m_buttonFrame, QStringLiteral("&Cancel"), "BitBtnCancel");
    SetRowButton(m_ok, RowButton::Ok);
    SetRowButton(m_cancel, RowButton::Cancel);
    // A negative context gives a Help button that stays disabled.
    if (helpContext >= 0) {
        SetHelpContext(this, helpContext);
        m_help = NewHelpButton(m_buttonFrame, helpContext);
        m_help->setObjectName(QStringLiteral("BitBtnHelp"));
        m_help->setAutoDefault(false);
    } else {
        m_help = makeButton(m_buttonFrame, QStringLiteral("&Help"), "BitBtnHelp");
        m_help->setEnabled(false);
    }
    m_new = makeButton(m_buttonFrame, QStringLiteral("&New"), "BitBtnNew");
    m_edit = makeButton(m_buttonFrame, QStringLiteral("&Edit"), "BitBtnEdit");
    m_delete = makeButton(m_buttonFrame, QStringLiteral("&Delete"), "BitBtnDelete");
    for (QPushButton* b : {m_ok, m_cancel, m_help, m_new, m_edit, m_delete}) buttons->addWidget(b);
    buttons->addStretch(1);
    connect(m_ok, &QPushButton::clicked, this, [this] { accepted(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, [this] { newOrEdit(true); });
    connect(m_edit, &QPushButton::clicked, this, [this] { newOrEdit(false); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Delete asks only when a row is chosen, and only a Yes answer deletes; No and Cancel do
        // nothing.
        if (!gridRowCurrent()) return;
        if (Messages::confirm(kDeleteRecordQuestion, MessageButtons::YesNoCancel) ==
            MessageAnswer::Yes)
            deleteRow();
    });

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_sortLabel, 0, 0);
    layout->addWidget(m_sortBox, 0, 1);
    layout->addWidget(m_findLabel, 1, 0);
    layout->addWidget(m_findEdit, 1, 1, 1, 3);
    layout->addWidget(m_grid, 2, 0, 1, 4);
    // The button frame spans all three rows in column 4. Columns 2 and 3 of row 0 are left for
    // addChoice.
    layout->addWidget(m_buttonFrame, 0, 4, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(2, 1);

    connect(m_sortBox, &QComboBox::currentIndexChanged, this, &TListWindow::onSortChanged);
    connect(m_findEdit, &QLineEdit::textChanged, this, &TListWindow::onFindChanged);
    resize(760, 460);
}

void TListWindow::addChoice(QLabel* label, QComboBox* box) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    layout->addWidget(label, 0, 2);
    layout->addWidget(box, 0, 3);
    label->setBuddy(box);
    // The tab order becomes sort, then the added box, then find.
    setTabOrder(m_sortBox, box);
    setTabOrder(box, m_findEdit);
}

void TListWindow::setGridModel(ListGridModel* model) {
    m_model = model;
    m_grid->setModel(model);
    new GridLink(m_grid, model);
    setTabOrder(m_findEdit, m_grid);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only the first user move after a find that chose no row acts here. Once m_chosen
                // is set, or while the model is changing rows, the handler returns, so reload
                // moves never count as picks.
                if (!current.isValid() || m_chosen || m_model->changingRows()) return;
                // The user picks a row after a find chose none; the cursor may still stand
                // past its end, or where a failed find left it.
                m_chosen = true;
                m_findFailed = false;
                ReportFailure(m_model->moveToRow(current.row()));
            });
}

void TListWindow::setPickOnly(bool pickOnly) {
    m_pickOnly = pickOnly;
    for (QPushButton* b : {m_new, m_edit, m_delete}) b->setVisible(!pickOnly);
}

void TListWindow::setFindMask(const QString& editMask) {
    // An empty edit mask removes the input mask.
    const QString mask = editMask.isEmpty() ? QString() : inputMaskFromEditMask(editMask);
    // With the mask unchanged, the typed text is kept.
    if (m_findEdit->inputMask() == mask) return;
    // The text is cleared with the mask off and signals blocked, so no find fires and text typed
    // under the old mask is not carried into the new one.
    const QSignalBlocker quiet(m_findEdit);
    m_findEdit->setInputMask(QString());
    m_findEdit->clear();
    m_findEdit->setInputMask(mask);
}

bool TListWindow::cursorOnRow() const {
    db::Cursor* cursor = m_source->cursor();
    // Record number 0 also counts as no row.
    return cursor && !cursor->isEmpty() && !cursor->eof() && !cursor->bof() &&
           cursor->recordNumber() != 0;
}

bool TListWindow::gridRowCurrent() {
    return m_chosen && cursorOnRow();
}

void TListWindow::findDone(const db::Status& answer) {
    // onRow is taken before the reload, and m_chosen stays true across rowsMoved so the row-change
    // handler ignores the resync.
    const bool onRow = answer.ok() && cursorOnRow();
    m_chosen = true;  // the reload's own moves of the grid's row are no pick of the user's
    rowsMoved();
    m_chosen = onRow;
    m_findFailed = !answer.ok();
    // With no row chosen, the selection is cleared so the grid shows nothing as picked.
    if (!onRow && m_model) m_grid->selectionModel()->clear();
    ReportFailure(answer);
}

int TListWindow::gridRoom() const {
    return m_grid->viewport()->width();
}

bool TListWindow::editOnOK(bool openOnOK) {
    if (!openOnOK) return false;
    // Returns true even when no row is chosen, so OK on an open-on-OK list never accepts.
    if (gridRowCurrent()) newOrEdit(false);
    return true;
}

std::optional<uint32_t> TListWindow::chosenRecord(bool& isNew) {
    if (gridRowCurrent()) return m_source->cursor()->recordNumber();
    // Edit with 3 rows shown and none chosen, or after a failed find, gives nullopt. Edit on an
    // empty view turns into New with 0. New with a row chosen still returns that row's number.
    if (!isNew && (m_findFailed || (m_model && m_model->rowCount() > 0))) return std::nullopt;
    isNew = true;
    return 0;
}

void TListWindow::openRecord(RecordWindow* window, bool isNew, uint32_t recno) {
    if (!window) return;
    // The list is hidden and rejected before the record window is set up; recno was read by the
    // caller before closing() could reset the subclass's cursor.
    hide();
    reject();
    window->FormSetup();
    if (isNew)
        window->NewRecord();
    else
        window->GotoRecord(recno);
}

void TListWindow::rowsMoved() {
    m_source->resync();
}

void TListWindow::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // Enter accepts in a list; it walks the fields again once the list closes.
    SetTrapEnter(false);
    const bool canOpen = recordWindowExists();
    m_new->setEnabled(canOpen);
    m_edit->setEnabled(canOpen);
    {
        // The find box is cleared with signals blocked, so no find runs for it.
        const QSignalBlocker quiet(m_findEdit);
        m_findEdit->clear();
    }
    const int remembered = RememberedListSort(m_files, listField());
    {
        const QSignalBlocker quiet(m_sortBox);
        // The remembered index is clamped to the box's range, and signals are blocked so
        // onSortChanged does not apply it a second time.
        m_sortBox->setCurrentIndex(qBound(0, remembered, m_sortBox->count() - 1));
    }
    // m_applying makes onSortChanged and onFindChanged ignore any signals raised while applySort
    // runs.
    m_applying = true;
    db::Status found = applySort(m_sortBox->currentIndex());
    m_applying = false;
    // shown() always runs, but its status replaces the sort's only when the sort succeeded, so the
    // first failure is the one reported.
    if (db::Status started = shown(); found) found = started;
    findDone(found);
    sizeColumns();
    m_findEdit->setFocus();
}

void TListWindow::done(int result) {
    closing();
    // The Enter trap comes back from the firm record's TRAP_CR only when that record exists and
    // has data.
    if (m_files.Firm && !m_files.Firm->isEmpty()) SetTrapEnter(m_files.Firm->asBool("TRAP_CR"));
    // The sort is stored after closing(), from the box's current index.
    RememberListSort(m_files, listField(), m_sortBox->currentIndex());
    ResultDialog::done(result);
}

void TListWindow::onSortChanged(int index) {
    if (m_applying) return;
    findDone(applySort(index));
}

void TListWindow::onFindChanged() {
    if (m_applying) return;
    // displayText keeps mask placeholders in the text; the patient list's phone sort trims them.
    findDone(applyFind(m_findEdit->displayText()));
}

bool TListWindow::eventFilter(QObject* watched, QEvent* event) {
    // A viewport resize resizes the columns without consuming the event.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) sizeColumns();
    if (event->type() != QEvent::KeyPress) return ResultDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_findEdit) {
        switch (key->key()) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Up:
            case Qt::Key_Down: {
                // The keys that move through rows belong to the grid.
                m_grid->setFocus();
                // Focus moves first, then a copy of the key goes to the grid and the original is
                // consumed.
                QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(m_grid, &copy);
                return true;
            }
            default:
                break;
        }
    } else if (watched == m_grid &&
               (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // In the grid, Enter accepts the row instead of reaching the default button.
        accepted();
        return true;
    }
    return ResultDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
