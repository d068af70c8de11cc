/*
 * Builds the warning dialog shown before the data files are rebuilt: two warning lines above a row
 * of OK, Cancel and a backup button. OK closes the dialog through closeWith(kAccept) and Cancel
 * rejects it. The backup button calls the function given to the constructor and leaves the dialog
 * open, so the user can back up and then choose.
 */
#include "core/ui/maintenance/update_form.h"

#include "core/ui/kit/row_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvenix::ui {

TUpdateForm::TUpdateForm(std::function<void()> backup, QWidget* parent)
    : ResultDialog(parent), m_backup(std::move(backup)) {
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(kCaption);
    auto* okButton = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    auto* backupButton = new QPushButton(QStringLiteral("&Backup Data Files..."), this);
    // Calling an empty std::function throws bad_function_call, so with no backup function the
    // button is disabled and its click never reaches m_backup.
    backupButton->setEnabled(bool(m_backup));
    connect(okButton, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(backupButton, &QPushButton::clicked, this, [this] { m_backup(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {okButton, cancel, backupButton}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("YOU ARE ABOUT TO REBUILD YOUR DATA FILES."), this));
    layout->addWidget(
        new QLabel(QStringLiteral("** MAKE SURE YOU HAVE A BACKUP BEFORE PROCEEDING **"), this));
    layout->addLayout(buttons);
}

}  // namespace tolvenix::ui
