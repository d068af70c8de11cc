/*
 * Builds the list from which files are ticked before a maintenance run. It has one checkable item
 * per table number from 1 to TableNo::Count, Select All and Select None buttons, and a backup
 * warning. setTicks and ticks() map list position i to TableTicks index i, so item i stands for
 * table i + 1. Callers set the ticks, run the dialog, and read ticks() back only after an accepted
 * result.
 */
#include "core/ui/maintenance/rebuild_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/maintenance/maintenance_texts.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

TRebuildForm::TRebuildForm(QWidget* parent) : ResultDialog(parent), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("RebuildForm"));
    // Two columns: the list flows top to bottom and wraps.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    // The height is 13 rows of 20 pixels plus 8, and with wrapping the rest of the files flow into
    // a second column.
    m_list->setMinimumSize(420, 13 * 20 + 8);
    m_list->setAccessibleName(QStringLiteral("Data files to process"));
    for (int table = 1; table <= TableNo::Count; ++table) {
        auto* item = new QListWidgetItem(RebuildListName(table), m_list);
        // Items can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    auto* all = new QPushButton(QStringLiteral("Select &All"), this);
    auto* none = new QPushButton(QStringLiteral("Select &None"), this);
    auto* okButton = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    okButton->setDefault(true);
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(okButton, &QPushButton::clicked, this, &TRebuildForm::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {all, none}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {okButton, cancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(MaintenanceText::kBackupWarning, this));
    layout->addLayout(buttons);
}

void TRebuildForm::setTicks(const TableTicks& ticks) {
    for (int i = 0; i < m_list->count(); ++i) {
        // One TableTicks entry is read per list item, so the array must hold at least count()
        // entries.
        m_list->item(i)->setCheckState(ticks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
}

TableTicks TRebuildForm::ticks() const {
    // The array is value-initialised, so any entry past the list's items stays false.
    TableTicks ticks{};
    for (int i = 0; i < m_list->count(); ++i) {
        ticks[size_t(i)] = m_list->item(i)->checkState() == Qt::Checked;
    }
    return ticks;
}

void TRebuildForm::tickAll(bool on) {
    // fill() sets every entry, so the uninitialised array is never read as it stands.
    TableTicks ticks;
    ticks.fill(on);
    setTicks(ticks);
}

void TRebuildForm::ok() {
    // With nothing ticked, OK rejects instead of accepting, so the caller runs nothing.
    for (bool ticked : ticks()) {
        if (ticked) {
            closeWith(kAccept);
            return;
        }
    }
    reject();
}

}  // namespace tolvenix::ui
