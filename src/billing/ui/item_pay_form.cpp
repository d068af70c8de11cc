#include "billing/ui/item_pay_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "billing/ledger/bill_session.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/maintenance/practice_selection.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {

namespace {

QWidget* withButton(QWidget* edit, const QString& hint, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    auto* list = new QPushButton(QStringLiteral("..."), row);
    list->setToolTip(hint);
    list->setAccessibleName(hint);
    // The code and employee lists are not part of the program yet.
    list->setEnabled(false);
    layout->addWidget(list);
    return row;
}

QDate dateOf(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() ? bill_detail::DateOf(*date) : QDate();
}

}  // namespace

TItemPayForm::TItemPayForm(BillSession& session, TFileForm& files, uint32_t chargeRecord,
                           double item, const QString& provider, QWidget* parent)
    : QDialog(parent), m_session(session), m_chargeRecord(chargeRecord), m_item(item) {
    (void)files;
    setWindowTitle(kItemPayCaption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditAmount = new QLineEdit(this);
    EditAmount->setObjectName(QStringLiteral("EditAmount"));
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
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
    form->addRow(QStringLiteral("Payment &Code"),
                 withButton(EditCode, QStringLiteral("List all codes [F5]"), this));
    form->addRow(QStringLiteral("Payment &Date"), EditPaymentDate);
    form->addRow(QStringLiteral("Patient A&ging Date"), EditAgingDate);
    form->addRow(QStringLiteral("P&rovider"),
                 withButton(EditProvider, QStringLiteral("List all providers [F5]"), this));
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
    notes.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    payment.notes = notes;
    BillSession::PayField focus = BillSession::PayField::None;
    if (!m_session.PayItem(payment, &focus)) {
        if (focus == BillSession::PayField::Code) EditCode->setFocus();
        if (focus == BillSession::PayField::Provider) EditProvider->setFocus();
        if (m_session.lines().state() != db::CursorState::Browse) m_session.CancelLine();
        return;
    }
    QDialog::accept();
}

}  // namespace tolvenix::ui
