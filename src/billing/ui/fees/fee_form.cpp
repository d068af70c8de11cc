/*
 * Builds the "Create New Fee Schedule" dialog and the schedule-code edit that other fee windows
 * share. OK passes the code, description and copy-from text to CreateFeeSchedule, which reports
 * progress through a callback, and the progress window is set up and shown only on the first
 * callback. On failure the message is shown and the focus goes to whichever field the outcome
 * names, and on success the dialog closes with the accept result. The copy-from code can be picked
 * from the schedule list with the "..." button or with F5 in that edit.
 */
#include "billing/ui/fees/fee_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/fees/fee_schedules.h"
#include "billing/ui/fees/fee_list.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/maintenance/reindex_form.h"
#include "core/ui/kit/window_closing.h"

namespace tolvenix::ui {

QLineEdit* NewFeeScheduleEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(10);
    // The validator refuses anything but ASCII letters and digits, so spaces and punctuation never
    // reach the text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), edit));
    // The width fits about 14 average characters, which leaves room for the 10-character limit
    // plus the frame.
    edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 14);
    // textEdited is emitted only for the user's own edits and not for setText, so the upper-casing
    // below does not run its own handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        // Text that is already upper case is left alone, so the cursor is not reset on every
        // keystroke.
        if (text == text.toUpper()) return;
        // setText puts the cursor at the end, so it is saved here and restored afterwards. For
        // example, inserting "b" at position 1 of "AC" gives "ABC" with the cursor still at 2.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    return edit;
}

TFeeForm::TFeeForm(TFileForm& files, QWidget* parent) : ResultDialog(parent), m_files(files) {
    setObjectName("FeeForm");
    setWindowTitle(kFeeFormCaption);
    EditCode = NewFeeScheduleEdit(this, "EditCode");
    EditDescription = new QLineEdit(this);
    EditDescription->setObjectName("EditDescription");
    EditDescription->setMaxLength(40);
    EditDescription->setMinimumWidth(EditDescription->fontMetrics().averageCharWidth() * 42);
    EditCopyFrom = NewFeeScheduleEdit(this, "EditCopyFrom");
    // The filter sends F5 in this edit to eventFilter, which opens the schedule list.
    EditCopyFrom->installEventFilter(this);
    auto* list = new QToolButton(this);
    list->setText(QStringLiteral("..."));
    list->setAccessibleName(QStringLiteral("Fee Schedule List"));
    // With NoFocus, Tab skips the "..." button and it can only be clicked.
    list->setFocusPolicy(Qt::NoFocus);
    connect(list, &QToolButton::clicked, this, &TFeeForm::CopyFromListClick);
    auto* copyRow = new QHBoxLayout;
    copyRow->setSpacing(2);
    copyRow->addWidget(EditCopyFrom);
    copyRow->addWidget(list);
    copyRow->addStretch(1);

    auto* form = new QFormLayout;
    // When a row layout is given it becomes the field, but the label's buddy stays the edit, so
    // the Alt+Y mnemonic focuses the edit and not the button.
    auto add = [&](const QString& caption, QWidget* control, QLayout* row = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        if (row) form->addRow(label, row);
        else form->addRow(label, control);
    };
    add(QStringLiteral("&Schedule Code:"), EditCode);
    add(QStringLiteral("&Description:"), EditDescription);
    add(QStringLiteral("Cop&y From:"), EditCopyFrom, copyRow);

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    // As the default button, OK is pressed by Enter in any of the edits.
    BitBtnOK->setDefault(true);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFeeForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TFeeForm::CopyFromListClick() {
    TFeeList list(m_files, this);
    list.exec();
    // An accepted list leaves the shared FeeSchedule cursor on the chosen row, and this reads
    // FEE_CODE from that row. The null check covers a module with no schedule cursor.
    if (list.ResultCode() == kAccept && m_files.FeeSchedule)
        EditCopyFrom->setText(QString::fromStdString(m_files.FeeSchedule->asString("FEE_CODE")));
    // The focus goes back to the copy-from edit whether or not a schedule was chosen.
    EditCopyFrom->setFocus();
}

void TFeeForm::OKClick() {
    BusyHandler busy(this);
    TReindexForm progress(this);
    // The progress window stays hidden until the first progress callback, so a creation that never
    // reports progress shows no window.
    bool shown = false;
    RuleOutcome o = CreateFeeSchedule(
        m_files, EditCode->text(), EditDescription->text(), EditCopyFrom->text(),
        [&](int k, int n) {
            if (!shown) {
                progress.setCaption(kFeeFormCaption);
                progress.showFile(m_files.tableFile(TableNo::FeeDetail), QStringLiteral("Fee Schedule Detail"));
                progress.setBarMaximum(n);
                progress.show();
                shown = true;
            }
            progress.setBarPosition(k);
            progress.setProgressText(QStringLiteral("%1 of %2").arg(k).arg(n));
            // The window is pumped after each update so that it reflects the new position while
            // the creation is still running.
            progress.pump();
        });
    // close is called whether or not the window was ever shown.
    progress.close();
    if (!o) {
        Messages::error(o.message);
        // The outcome names the field that failed: a copy-from problem puts the focus in
        // EditCopyFrom, and any other field puts it in EditCode.
        if (o.field == kCopyFromField) EditCopyFrom->setFocus();
        else EditCode->setFocus();
        return;
    }
    // The dialog closes with the accept result only after CreateFeeSchedule has succeeded.
    closeWith(kAccept);
}

bool TFeeForm::eventFilter(QObject* watched, QEvent* event) {
    // F5 is handled only in EditCopyFrom. Returning true consumes the key so the edit never sees
    // it.
    if (watched == EditCopyFrom && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        CopyFromListClick();
        return true;
    }
    return ResultDialog::eventFilter(watched, event);
}

}  // namespace tolvenix::ui
