/*
 * Lists the devices, showing each as its label with the device name in brackets and storing the
 * name itself on the item. It preselects the current device, and chosenDevice() returns the name
 * from the selected item. Double-clicking an item accepts the dialog just as the Select button
 * does.
 */
#include "platform/scanning/select_source_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::platform {

SelectSourceDialog::SelectSourceDialog(const QList<ScanDevice>& devices, const QString& current, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(SelectSourceCaption);
    auto* label = new QLabel(tr("&Sources:"), this);
    label->setBuddy(m_list);
    for (const ScanDevice& device : devices) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  [%2]").arg(device.label, device.name), m_list);
        item->setData(Qt::UserRole, device.name);
        if (device.name == current) m_list->setCurrentItem(item);
    }
    // When the current device is not in the list, the first device is preselected; an empty list
    // leaves nothing selected.
    if (!m_list->currentItem() && m_list->count() > 0) m_list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Select"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 260);
}

QString SelectSourceDialog::chosenDevice() const {
    const QListWidgetItem* item = m_list->currentItem();
    // With no selection, as with an empty device list, the result is an empty name.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

}  // namespace tolvenix::platform
