/*
 * Builds the item detail dialog over a BillSession's current bill line and bill row. The
 * constructor fills each edit from the line cursor through lineEdit and each check box from its
 * boolean field, keeping edit/field and box/field pairs in m_lineEdits and m_checks for the store
 * step. The four bill diagnosis edits are filled from the bill cursor only when it seeks to the
 * session's bill number. OK runs storeLine, then storeBillDiagnoses, and closes only when both
 * return true. Each store writes only when a typed value differs from the stored one.
 */
#include "billing/ui/tran_detail_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/ledger/bill_session.h"
#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/text/typed_number.h"
#include "core/ui/kit/help_context.h"

namespace tolvenix::ui {

TTranDetailForm::TTranDetailForm(BillSession& session, QWidget* parent)
    : ui::ResultDialog(parent), m_session(session) {
    setWindowTitle(kTranDetailCaption);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    EditPatResp = lineEdit("PAT_RESP", 15);
    top->addRow(QStringLiteral("&Patient Responsibility for this Item"), EditPatResp);
    layout->addLayout(top);

    auto* medical = new QGroupBox(QStringLiteral("Medical Claim Information"), this);
    auto* form = new QFormLayout(medical);
    EditDiag = lineEdit("DIAG", 4);
    // The mask takes up to four digits and shows blanks as '_'; storeLine strips those before
    // comparing or storing, so "12__" is read as "12".
    EditDiag->setInputMask(QStringLiteral("9999;_"));
    form->addRow(QStringLiteral("&Diagnosis for this Item (1-4)"), EditDiag);
    form->addRow(QStringLiteral("Procedure Modifier &1"), lineEdit("MOD1", 10));
    form->addRow(QStringLiteral("Procedure Modifier &2"), lineEdit("MOD2", 10));
    form->addRow(QStringLiteral("Place of &Service"), lineEdit("MED_POS", 10));
    form->addRow(QStringLiteral("&Type of Service"), lineEdit("MED_TOS", 10));
    auto* billDiag = new QGroupBox(QStringLiteral("Diagnosis for this Bill"), medical);
    auto* diagForm = new QFormLayout(billDiag);
    db::Cursor& bill = m_session.bill();
    // Another bill's diagnoses must not show here (OK would store them in this one).
    const bool onBill =
        FoundOrReported(SeekKey(bill, "INVOICE", db::IndexKey::number(m_session.billNumber())));
    for (int n = 0; n < 4; ++n) {
        m_billDiag[n] = new QLineEdit(billDiag);
        m_billDiag[n]->setMaxLength(10);
        // Fields are named DIAG1 to DIAG4 from n + 1; when the seek fails the edits start empty.
        if (onBill) m_billDiag[n]->setText(Text(bill, ("DIAG" + std::to_string(n + 1)).c_str()));
        diagForm->addRow(QStringLiteral("&%1.").arg(n + 1), m_billDiag[n]);
    }
    form->addRow(billDiag);
    layout->addWidget(medical);

    db::Cursor& line = m_session.lines();
    // Each box starts from its line field and is kept with that field name, so storeLine can
    // compare and write it by name.
    auto check = [&](const QString& text, const char* field) {
        auto* box = new QCheckBox(text, this);
        box->setChecked(line.asBool(field));
        m_checks.append({box, QString::fromLatin1(field)});
        layout->addWidget(box);
        return box;
    };
    CheckBillPat = check(QStringLiteral("Bill Patient &Only"), "BILL_PAT");
    CheckBillIns = check(QStringLiteral("Bill &Insurance Only"), "BILL_INS");
    CheckBillNever = check(QStringLiteral("&Never Bill"), "BILL_NEVER");
    CheckDeduct = check(QStringLiteral("Consider Dedu&ctible"), "DEDUCT");
    CheckTaxable = check(QStringLiteral("T&axable"), "TAXABLE");
    check(QStringLiteral("Note on &Statement"), "NOTE_STMT");
    check(QStringLiteral("Note on Ins&urance"), "NOTE_INS");
    // Patient Only and Insurance Only exclude each other: checking one clears the other.
    connect(CheckBillPat, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBillIns->setChecked(false);
    });
    connect(CheckBillIns, &QCheckBox::toggled, this, [this](bool on) {
        if (on) CheckBillPat->setChecked(false);
    });
    connect(CheckBillNever, &QCheckBox::toggled, this, [this] {
        if (CheckBillIns->isChecked()) CheckBillPat->setChecked(false);
    });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    // The dialog has no page of its own: its help is the billing window's.
    buttons->addButton(NewWindowHelpButton(this), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTranDetailForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTranDetailForm::reject);
    layout->addWidget(buttons);
}

QLineEdit* TTranDetailForm::lineEdit(const char* field, int width) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(width);
    db::Cursor& line = m_session.lines();
    // The pair is recorded so storeLine writes this edit back to the same field.
    edit->setText(fieldText(line, line.fieldIndex(field)));
    m_lineEdits.append({edit, QString::fromLatin1(field)});
    return edit;
}

void TTranDetailForm::accept() {
    // The line is stored first, so a refused line leaves the bill's diagnoses unwritten. If the
    // line posts but the diagnoses fail, the window stays open; a second OK finds the line
    // unchanged and moves straight on to the diagnoses.
    if (!storeLine() || !storeBillDiagnoses()) return;
    QDialog::accept();
}

bool TTranDetailForm::storeLine() {
    db::Cursor& line = m_session.lines();
    bool changed = false;
    auto same = [&](const QString& field, const QString& text) {
        return fieldText(line, line.fieldIndex(field.toStdString())) == text;
    };
    for (const auto& [edit, field] : m_lineEdits) {
        QString text = edit->text().trimmed();
        if (edit == EditDiag) text.remove(QLatin1Char('_'));
        // The text is compared as it would be stored (trimmed, mask blanks removed), so a value
        // that differs only by spaces is not a change.
        changed = changed || !same(field, text);
    }
    for (const auto& [box, field] : m_checks)
        changed = changed || line.asBool(field.toStdString()) != box->isChecked();
    // With nothing changed the line is neither put in edit nor posted.
    if (!changed) return true;
    // The patient's share is money, read by the rule for typed numbers before anything changes.
    const TypedNumber share = ReadTypedNumber(EditPatResp->text(), TypedDecimals::Cents);
    if (!share.ok()) {
        Messages::error(share.refusal);
        EditPatResp->setFocus();
        return false;
    }
    // A line in Browse is put into edit here, and only that edit is cancelled on failure; a line
    // already in edit stays as it was.
    const bool editedHere = line.state() == db::CursorState::Browse;
    if (editedHere && !m_session.EditLine()) return false;
    // A value the line does not take is reported, and the line is not stored without it.
    db::Status s;
    for (const auto& [edit, field] : m_lineEdits) {
        QString text = edit->text().trimmed();
        if (edit == EditDiag) text.remove(QLatin1Char('_'));
        // The first failed write stops the loop, and s carries that failure on to the check boxes
        // and the report.
        if (!s) break;
        if (edit == EditPatResp)
            s = share.blank ? line.setBlank("PAT_RESP") : SetMoney(line, "PAT_RESP", share.value);
        else
            s = setFieldFromText(line, line.fieldIndex(field.toStdString()), text);
    }
    for (const auto& [box, field] : m_checks)
        if (s) s = line.setBool(field.toStdString(), box->isChecked());
    // ReportFailure tells any failure and returns true for it, so PostLine runs only after every
    // field was set.
    if (!ReportFailure(s) && m_session.PostLine()) return true;
    // The typed values stay in the window for another OK; a line the grid had in edit before
    // keeps that edit.
    if (editedHere) m_session.CancelLine();
    return false;
}

bool TTranDetailForm::storeBillDiagnoses() {
    db::Cursor& bill = m_session.bill();
    auto onBill = SeekKey(bill, "INVOICE", db::IndexKey::number(m_session.billNumber()));
    if (ReportFailure(onBill)) return false;
    // A bill not yet on file has no row to take them.
    if (!*onBill) return true;
    bool changed = false;
    for (int n = 0; n < 4; ++n)
        changed = changed || Text(bill, ("DIAG" + std::to_string(n + 1)).c_str()) !=
                                 m_billDiag[n]->text().trimmed();
    if (!changed) return true;
    db::Status s = bill.edit();
    // Writing stops at the first refused field, and the post is then skipped.
    for (int n = 0; n < 4 && s; ++n)
        s = bill.setString("DIAG" + std::to_string(n + 1),
                           m_billDiag[n]->text().trimmed().toStdString());
    if (s) s = bill.post();
    if (!ReportFailure(s)) return true;
    // A failed edit or post is cancelled, so the bill row is not left in edit.
    bill.cancel();
    return false;
}

}  // namespace tolvenix::ui
