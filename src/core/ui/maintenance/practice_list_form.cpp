/*
 * Builds and runs the practice list. The constructor lays out a two-column grid with OK, Cancel
 * and New buttons, and each showing refills the grid from the practices in the data folder. OK or
 * a double click passes the chosen code to SwitchPractice with the PracticeSwitch given at
 * construction. New opens TSelectPracticeForm with that same switch, may show the logon through
 * logonAfterNew, and then closes this list with 0. TrapEnter is switched off while the list is
 * shown, and when the dialog finishes in any way it is set again from the open practice's TRAP_CR
 * field.
 */
#include "core/ui/maintenance/practice_list_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/kit/enter_key_rule.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/maintenance/select_practice_form.h"

namespace tolvenix::ui {

TPracticeList::TPracticeList(PracticeSwitch with, QWidget* parent)
    : ResultDialog(parent), m_switch(std::move(with)), m_grid(new QTableWidget(this)) {
    setObjectName(QStringLiteral("PracticeList"));
    setWindowTitle(kCaption);
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Practice Code"), QStringLiteral("Name")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(17);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setColumnWidth(0, 99);
    m_grid->setColumnWidth(1, 212);
    // The minimum width is both column widths plus room for the always-on vertical scroll bar: 99
    // + 212 + 24 = 335.
    m_grid->setMinimumWidth(99 + 212 + 24);
    m_grid->setAccessibleName(QStringLiteral("Practices"));
    // A double click runs the same ok() as the OK button, so it works only on a row that is
    // current.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TPracticeList::ok);

    auto* okButton = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    auto* newButton = new QPushButton(QStringLiteral("&New"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TPracticeList::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(newButton, &QPushButton::clicked, this, &TPracticeList::newPractice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {okButton, cancel, newButton}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    // Closing the list in any way takes TrapEnter from the open practice's record again.
    connect(this, &QDialog::finished, this, [] {
        // With no data module or no open firm record, TrapEnter stays as showEvent left it.
        if (FileForm && FileForm->Firm) SetTrapEnter(FileForm->Firm->asBool("TRAP_CR"));
    });
}

void TPracticeList::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // Enter is not trapped while the list is shown.
    SetTrapEnter(false);
    fill();
}

void TPracticeList::fill() {
    // The list is read again on every show, so newly created practices appear. Clearing the rows
    // first keeps them from being listed twice.
    const QList<PracticeEntry> practices = ListPractices(DataDir(), DemoMode());
    m_grid->setRowCount(0);
    for (const PracticeEntry& p : practices) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(p.code));
        auto* name = new QTableWidgetItem(PracticeListName(p, DataDir()));
        name->setToolTip(name->text());
        m_grid->setItem(row, 1, name);
    }
    // The name column takes the viewport width left after the code column, less 2, but never less
    // than 212. For example, a viewport of 330 gives 330 - 99 - 2 = 229.
    int width = m_grid->viewport()->width() - m_grid->columnWidth(0) - 2;
    m_grid->setColumnWidth(1, qMax(212, width));
    // With no rows, nothing is selected, so ok() finds no current row and returns without closing.
    if (m_grid->rowCount() > 0) m_grid->selectRow(0);
    m_grid->setFocus();
}

void TPracticeList::ok() {
    // With no practice listed there is nothing to open.
    const int row = m_grid->currentRow();
    QTableWidgetItem* item = row >= 0 ? m_grid->item(row, 0) : nullptr;
    if (!item || item->text().trimmed().isEmpty()) return;
    // The wait cursor is restored before closing, whether or not the switch succeeded.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = SwitchPractice(item->text().trimmed(), m_switch);
    QApplication::restoreOverrideCursor();
    // kAccept only when the practice opened; otherwise 0, and the caller then skips the logon.
    closeWith(opened ? kAccept : 0);
}

void TPracticeList::newPractice() {
    TSelectPracticeForm form(m_switch, this);
    form.exec();
    // The logon is tried only when the new code was accepted and a callback is set.
    if (form.ResultCode() == kAccept && logonAfterNew) logonAfterNew();
    // The caller does not show the logon a second time.
    closeWith(0);
}

}  // namespace tolvenix::ui
