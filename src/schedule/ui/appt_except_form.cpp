/*
 * Edits a list of exception dates held as strings in a one-column, read-only grid. setItems stores
 * the strings and fill rebuilds every row from m_items. The add and delete actions change m_items
 * first and then refill, so the grid only ever mirrors m_items and is never edited in place. OK
 * closes with kAccept and Cancel with 0; the caller then reads items().
 */
#include "schedule/ui/appt_except_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"

namespace tolvenix::ui {

TApptExceptForm::TApptExceptForm(QWidget* parent)
    : ResultDialog(parent), m_grid(new QTableWidget(0, 1, this)) {
    setObjectName(QStringLiteral("ApptExceptForm"));
    setWindowTitle(kExceptCaption);
    m_grid->setAccessibleName(QStringLiteral("Exception dates"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Fixed height of exactly seven rows: 7 rows of the 20-pixel default section size is 140
    // pixels, plus the frame at top and bottom.
    m_grid->setFixedHeight(7 * 20 + 2 * m_grid->frameWidth());
    auto* add = new QPushButton(QStringLiteral("&Add Date"), this);
    auto* del = new QPushButton(QStringLiteral("&Delete Date"), this);
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    ok->setDefault(true);
    connect(add, &QPushButton::clicked, this, &TApptExceptForm::AddDateClick);
    connect(del, &QPushButton::clicked, this, &TApptExceptForm::DeleteDateClick);
    // items() keeps any adds and deletes whichever button closes the dialog, so a caller must
    // check the result before taking them.
    connect(ok, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, del, ok, cancel}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void TApptExceptForm::setItems(const QStringList& items) {
    m_items = items;
    fill();
}

void TApptExceptForm::fill() {
    // setRowCount also drops rows past the new count, so a delete shrinks the grid without a
    // separate clear.
    m_grid->setRowCount(int(m_items.size()));
    for (int r = 0; r < m_items.size(); ++r) {
        // Text that is no number becomes 0 through toInt. An item YmdToDate gives no date for is
        // shown as its raw stored text, so it stays visible.
        auto date = YmdToDate(m_items[r].trimmed().toInt());
        m_grid->setItem(r, 0, new QTableWidgetItem(date ? shortDateText(*date) : m_items[r]));
    }
    // Every refill puts the cursor back on the first row, including after a delete.
    if (!m_items.isEmpty()) m_grid->setCurrentCell(0, 0);
}

void TApptExceptForm::addDate(int ymd) {
    m_items.append(QString::number(ymd));
    fill();
    // The new item is the last row, so this overrides fill's move to row 0 and leaves the cursor
    // on it.
    m_grid->setCurrentCell(int(m_items.size()) - 1, 0);
}

void TApptExceptForm::AddDateClick() {
    QString text;
    // A cancelled picker changes nothing, and text readShortDate cannot read is dropped. A date
    // already in the list is appended again, not merged.
    if (!SelectDate(text)) return;
    auto date = readShortDate(text);
    if (date) addDate(DateToYmd(*date));
}

void TApptExceptForm::DeleteDateClick() {
    const int row = m_grid->currentRow();
    // currentRow is -1 when the grid is empty or has no current cell. The upper bound keeps
    // removeAt inside m_items.
    if (row < 0 || row >= m_items.size()) return;
    // Only an explicit Yes deletes; No and Cancel both leave the list untouched.
    if (Messages::confirm(kDeleteExceptionQuestion, MessageButtons::YesNoCancel) !=
        MessageAnswer::Yes)
        return;
    m_items.removeAt(row);
    fill();
}

}  // namespace tolvenix::ui
