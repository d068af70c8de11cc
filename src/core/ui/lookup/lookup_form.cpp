/*
 * Builds the modal dialog that edits one lookup code and its description, two labelled fields
 * above OK, Cancel and Help. The caller fills the fields before exec() and reads them back when
 * ResultCode() is kAccept. OKClick gives that result only when a code was typed.
 */
#include "core/ui/lookup/lookup_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookup/lookup_codes.h"
#include "core/shell/messages.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {

TLookupForm::TLookupForm(QWidget* parent) : ResultDialog(parent) {
    setObjectName("LookupForm");
    setWindowTitle(kEditLookupCaption);
    SetHelpContext(this, kHelpContext);

    // The & in each caption, together with setBuddy, lets Alt+C and Alt+D move the focus to the
    // edit beside it.
    auto* labelCode = new QLabel(QStringLiteral("&Code"), this);
    MaskEditCode = NewCodeEdit(this, QStringLiteral("MaskEditCode"));
    labelCode->setBuddy(MaskEditCode);
    auto* labelDescription = new QLabel(QStringLiteral("&Description"), this);
    EditDescription = new QLineEdit(this);
    EditDescription->setObjectName("EditDescription");
    // A description holds at most 40 characters; the edit is made about 42 average characters wide
    // so a full one shows.
    EditDescription->setMaxLength(40);
    labelDescription->setBuddy(EditDescription);
    EditDescription->setMinimumWidth(EditDescription->fontMetrics().averageCharWidth() * 42);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnHelp = NewHelpButton(this, kHelpContext);
    BitBtnHelp->setObjectName("BitBtnHelp");
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &TLookupForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(labelCode, 0, 0);
    fields->addWidget(MaskEditCode, 0, 1, Qt::AlignLeft);
    fields->addWidget(labelDescription, 1, 0);
    fields->addWidget(EditDescription, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    buttons->addWidget(BitBtnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Tab runs from the code to the description, then to OK.
    setTabOrder(MaskEditCode, EditDescription);
    setTabOrder(EditDescription, BitBtnOK);
}

// A code of only spaces counts as empty, because trimmed() leaves nothing. The form then stays
// open with the focus back on the code.
void TLookupForm::OKClick() {
    if (MaskEditCode->text().trimmed().isEmpty()) {
        Messages::error(kEmptyLookupCodeMessage);
        MaskEditCode->setFocus();
        return;
    }
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
