/*
 * Builds the "Apply Item Payment" dialog for one charge item of an open BillSession and posts the
 * payment through PayItem. The constructor fills both dates with today and the provider passed in.
 * It gives the code and provider edits list buttons, with F5, when a list is available. accept()
 * gathers the entries into an ItemPayment carrying the charge record and item number given at
 * construction. A refusal puts the focus on the field PayItem names and keeps the dialog open; a
 * success closes it.
 */
#include "billing/ui/item_pay_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "billing/ledger/bill_session.h"
#include "billing/ledger/bill_session_detail.h"
#include "billing/ui/codes/code_list.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

namespace {

// The edit with its list button; F5 in the edit does the same. A list that is not there keeps
// the button disabled.
QWidget* withButton(QLineEdit* edit, const QString& hint, QWidget* parent,
                    std::function<void()> pick = {}) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    auto* list = new QToolButton(row);
    list->setText(QStringLiteral("..."));
    list->setToolTip(hint);
    // The accessible name drops the key hint: "List all codes [F5]" becomes "List all codes".
    list->setAccessibleName(QString(hint).section(QLatin1String(" ["), 0, 0));
    // Without focus, Tab moves from edit to edit, and the list is reached by a click or F5.
    list->setFocusPolicy(Qt::NoFocus);
    list->setEnabled(bool(pick));
    if (pick) {
        QObject::connect(list, &QToolButton::clicked, row, pick);
        // WidgetShortcut fires F5 only while this edit has the focus, so each row's F5 opens its
        // own list.
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), edit);
        f5->setContext(Qt::WidgetShortcut);
        QObject::connect(f5, &QShortcut::activated, row, pick);
    }
    layout->addWidget(list);
    return row;
}

// The date of a date edit, or a null QDate when its text does not read as a date; PayItem then
// receives that null date.
QDate dateOf(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() ? bill_detail::DateOf(*date) : QDate();
}

}  // namespace

TItemPayForm::TItemPayForm(BillSession& session, TFileForm& files, uint32_t chargeRecord,
                           double item, const QString& provider, QWidget* parent)
    : QDialog(parent), m_session(session), m_chargeRecord(chargeRecord), m_item(item) {
    setWindowTitle(kItemPayCaption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditAmount = new QLineEdit(this);
    EditAmount->setObjectName(QStringLiteral("EditAmount"));
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    // Codes are at most nine characters and upper-cased as typed. textEdited is not raised by
    // setText, so the upper-casing does not call itself again.
    EditCode->setMaxLength(9);
    connect(EditCode, &QLineEdit::textEdited, EditCode,
            [this](const QString& text) { EditCode->setText(text.toUpper()); });
    EditPaymentDate = new DateEdit(this);
    EditAgingDate = new DateEdit(this);
    const QString today = shortDateText(SystemDate().date());
    EditPaymentDate->setDateText(today);
    EditAgingDate->setDateText(today);
    EditProvider = NewCodeEdit(this, QStringLiteral("EditProvider"));
    EditProvider->setText(provider.trimmed().toUpper());
    form->addRow(QStringLiteral("Payment &Amount"), EditAmount);
    std::function<void()> pickCode;
    // The code list is offered only when the main form can make it and the code table is open.
    // Otherwise pickCode stays empty and the button is disabled.
    if (TMainForm* main = MainForm();
        main && main->factory().hasWindow(TCodeList::FormNumber) && files.Code) {
        // The lambda holds `files` by reference, so the file form must outlive this dialog.
        pickCode = [this, main, &files] {
            EditCode->setFocus();
            auto* list = qobject_cast<TCodeList*>(main->EnsureForm(TCodeList::FormNumber));
            if (!list) return;
            list->StartText = EditCode->text().trimmed();
            list->exec();
            if (list->ResultCode() == ResultDialog::kAccept)
                EditCode->setText(Text(*files.Code, "CODE"));
        };
    }
    AddBuddyRow(form, QStringLiteral("Payment &Code"), EditCode,
                withButton(EditCode, QStringLiteral("List all codes [F5]"), this, pickCode));
    AddBuddyRow(form, QStringLiteral("Payment &Date"), EditPaymentDate,
                DateEditRow(this, EditPaymentDate, QStringLiteral("Payment Date")));
    AddBuddyRow(form, QStringLiteral("Patient A&ging Date"), EditAgingDate,
                DateEditRow(this, EditAgingDate, QStringLiteral("Patient Aging Date")));
    std::function<void()> pickProvider;
    // Without an employee chooser, pickProvider stays empty and the provider button is disabled.
    if (auto choose = recordWindowLinks().chooseEmployee) {
        pickProvider = [this, choose] {
            EditProvider->setFocus();
            // A choice that yields no code leaves the provider as it was.
            if (const auto code = ChosenCode(choose(this, true))) EditProvider->setText(*code);
        };
    }
    AddBuddyRow(form, QStringLiteral("P&rovider"), EditProvider,
                withButton(EditProvider, QStringLiteral("List all providers [F5]"), this,
                           pickProvider));
    layout->addLayout(form);
    RadioFull = new QRadioButton(QStringLiteral("&Full Payment"), this);
    RadioPartial = new QRadioButton(QStringLiteral("&Partial Payment"), this);
    RadioFull->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioFull);
    kinds->addWidget(RadioPartial);
    layout->addLayout(kinds);
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setAccessibleName(QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);
    layout->addWidget(MemoNotes);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TItemPayForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TItemPayForm::reject);
    layout->addWidget(buttons);
}

void TItemPayForm::accept() {
    ItemPayment payment;
    payment.chargeRecord = m_chargeRecord;
    payment.item = m_item;
    payment.amountText = EditAmount->text();
    payment.code = EditCode->text().trimmed();
    payment.paymentDate = dateOf(EditPaymentDate);
    payment.agingDate = dateOf(EditAgingDate);
    payment.provider = EditProvider->text().trimmed();
    payment.fullPayment = RadioFull->isChecked();
    QString notes = MemoNotes->toPlainText();
    // Line breaks are stored as CR LF: "a\nb" is saved as "a\r\nb".
    notes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    payment.notes = notes;
    BillSession::PayField focus = BillSession::PayField::None;
    // PayItem names the field at fault through `focus`; None moves the focus nowhere.
    if (!m_session.PayItem(payment, &focus)) {
        if (focus == BillSession::PayField::Amount) EditAmount->setFocus();
        if (focus == BillSession::PayField::Code) EditCode->setFocus();
        if (focus == BillSession::PayField::Provider) EditProvider->setFocus();
        // A payment line left in editing is cancelled, so the bill's lines are back in browse
        // state before the next try.
        if (m_session.lines().state() != db::CursorState::Browse) m_session.CancelLine();
        return;
    }
    // Only a posted payment closes the dialog.
    QDialog::accept();
}

}  // namespace tolvenix::ui
