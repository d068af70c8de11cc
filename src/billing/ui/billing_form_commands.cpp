// The billing window's commands on the open bill (deletions, line detail, item payment, bill
// options, recall, the patient window, the printers), its balances and "Bill To" box, and its keys.
#include "billing/ui/billing_form.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "billing/ui/bill_lines_model.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "billing/ui/item_pay_form.h"
#include "billing/ui/tran_detail_form.h"
#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/kit/hourglass_cursor.h"
#include "core/security/practice_clearance.h"
#include "core/shell/messages.h"
#include "core/text/currency_text.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {

namespace {

// Right numbers handed to PracticeHasPasswordClearance before the patient window, the statement
// printer, the ledger printer and the claim window open.
constexpr int kRightPatients = 6;
constexpr int kRightStatements = 24;
constexpr int kRightLedger = 32;
constexpr int kRightInsuranceForms = 20;

}  // namespace

void TBillingForm::WriteBalances() {
    // Without a session (between a close and the next set-up), a default BillBalances is written,
    // so the labels can be filled at any time.
    const BillBalances b = m_session ? m_session->balances() : BillBalances{};
    // The order matches the indexes of m_balances and m_balanceTitles: index 0 is the tax, and
    // index 5 is the family balance.
    const double values[] = {b.tax, b.insurance, b.patient, b.bill, b.patientBalance,
                             b.familyBalance};
    for (int i = 0; i < 6; ++i) {
        // The tax amount is left blank when the bill shows no tax; every other amount is always
        // written.
        const QString amount = i == 0 && !b.showTax ? QString() : CurrencyText(values[i]);
        m_balances[i]->setText(amount);
        // A screen reader reads the amount with its title, not the title alone.
        QString title = m_balanceTitles[i]->text();
        // For example, a title "Bill:" becomes "Bill", and the accessible name becomes "Bill"
        // followed by a space and the amount.
        title.remove(QLatin1Char(':'));
        m_balances[i]->setAccessibleName(amount.isEmpty() ? title : title + QLatin1Char(' ') + amount);
    }
    // Only the tax title is hidden; the tax amount label stays in place with empty text.
    m_balanceTitles[0]->setVisible(b.showTax);
}

void TBillingForm::SetBillingDescriptions() {
    db::Cursor& bill = m_session->bill();
    // The row read again as the file has it. On no row there is nothing to describe; a read
    // that failed (which leaves the cursor on none) says why.
    const db::Status reread = bill.goTo(bill.recordNumber());
    if (bill.isEmpty()) {
        // A plain not-found means the cursor has no row and nothing is described; any other failed
        // read is reported.
        if (reread.kind() != db::ErrorKind::NotFound) ReportFailure(reread);
        return;
    }
    // Only this bill's choices: none shown when its row cannot be read.
    const bool onBill =
        FoundOrReported(SeekKey(bill, "INVOICE", db::IndexKey::number(m_session->billNumber())));
    // The first cell of the Patient row is never filled here; only its Yes/No column is.
    m_billToRows[0][0]->clear();
    if (!onBill) {
        // With no row for the bill, every cell of the box is cleared, so no other bill's choices
        // stay on show.
        for (auto& row : m_billToRows)
            for (auto* cell : row) cell->clear();
        return;
    }
    m_billToRows[0][1]->setText(bill.asBool("BILL_PAT") ? "Yes" : "No");
    for (int n = 1; n <= 3; ++n) {
        // For example, n = 2 reads the fields INS2_CODE, INS2_PAID and INS2_BILL.
        const std::string ins = "INS" + std::to_string(n);
        const QString code = Text(bill, (ins + "_CODE").c_str());
        db::Cursor* contacts = m_files.Contact.get();
        // Three cases clear both cells of that insurer row: an empty code, no contact file, or a
        // failed seek. The seek moves the contact cursor.
        if (!code.isEmpty() && contacts &&
            FoundOrReported(SeekKey(*contacts, "CODE", TextKey(code)))) {
            QString company = Text(*contacts, "COMPANY");
            if (bill.asBool(ins + "_PAID")) company += QStringLiteral(" (Paid)");
            m_billToRows[n][0]->setText(company);
            m_billToRows[n][1]->setText(bill.asBool(ins + "_BILL") ? "Yes" : "No");
        } else {
            m_billToRows[n][0]->clear();
            m_billToRows[n][1]->clear();
        }
    }
}

void TBillingForm::DeleteLine() {
    if (m_phase != Phase::BillOpen) return;
    // Only Yes goes on; No and Cancel both leave the line in place.
    if (Messages::confirm(kDeleteLineQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    saveNotes();
    LineColumn refused = LineColumn::None;
    if (!m_session->DeleteLine(&refused)) {
        // The cell holding the value the rules refused is selected, so the user sees which one
        // blocked the deletion.
        if (refused != LineColumn::None) selectColumn(refused);
        return;
    }
    reloadLines();
    WriteBalances();
    // A bill left without lines closes; a refused close is told and leaves it open.
    if (const std::optional<bool> lines = m_session->hasLines(); lines && !*lines)
        (void)BitBtnNewClick();
}

void TBillingForm::DeleteEntireBill() {
    if (m_phase != Phase::BillOpen) return;
    if (Messages::confirm(kDeleteBillQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    // The grid is disabled while the session deletes the lines, and it is re-enabled whether or
    // not the deletion succeeded.
    DBGrid1->setEnabled(false);
    const bool deleted = m_session->DeleteAllLines();
    DBGrid1->setEnabled(true);
    // The lines and balances are redrawn even after a failed deletion; only a success goes on to
    // close the bill.
    reloadLines();
    WriteBalances();
    // A refused close is told and leaves the emptied bill open.
    if (deleted) (void)BitBtnNewClick();
}

void TBillingForm::LineDetail() {
    // requireLines is checked before the dialog opens.
    if (m_phase != Phase::BillOpen || !requireLines()) return;
    if (m_session->lines().isEmpty()) Messages::statusError(m_session->lines().first());
    TTranDetailForm dialog(*m_session, this);
    dialog.exec();
    // The detail dialog works on the session directly. Balances, lines, the Bill To box and the
    // balance labels are all refreshed after it closes.
    m_session->CalcBalances();
    reloadLines();
    SetBillingDescriptions();
    WriteBalances();
}

void TBillingForm::PayItem() {
    // Item payment is not offered on an estimate.
    if (m_phase != Phase::BillOpen || EstimateMode || !requireLines()) return;
    db::Cursor& lines = m_session->lines();
    if (lines.isEmpty()) Messages::statusError(lines.first());
    // The dialog gets the current line's record number, its ITEM number and the provider typed in
    // the header.
    TItemPayForm dialog(*m_session, m_files, lines.recordNumber(), lines.asNumber("ITEM"),
                        MaskEditProvider->text(), this);
    dialog.exec();
    reloadLines();
    WriteBalances();
    DBGrid1->setFocus();
}

void TBillingForm::BillOptions() {
    // settleLine runs before the options open, so they see the line being edited; a refusal stops
    // here.
    if (m_phase != Phase::BillOpen || !settleLine()) return;
    const BillSession::BillRows rows = m_session->OptionsRows();
    // Without a bill row there are no options to show.
    if (!rows.bill) return;
    BillOptionsRequest request{rows.bill, rows.party, rows.patient,
                               [this](const QString& provider, int32_t date) {
                                   // The session receives the provider as the dialog gave it; the
                                   // header edit shows it trimmed.
                                   m_session->SetHeader(provider, date);
                                   MaskEditProvider->setText(provider.trimmed());
                                   MaskEditDate->setDateText(dateText(date));
                                   writeHeaderLabel();
                               }};
    ShowBillOptions(m_files, request, this);
    // The options may change the tax rate, deductible and insurers the balances rest on.
    m_session->CalcBalances();
    reloadLines();
    SetBillingDescriptions();
    WriteBalances();
    DBGrid1->setFocus();
}

void TBillingForm::NewRecall() {
    TMainForm* main = MainForm();
    // A reminder needs the main window and an open bill.
    if (!main || m_phase != Phase::BillOpen) return;
    const QString patient = MaskEditPatient->text().trimmed();
    QString client;
    if (db::Cursor* patients = m_files.Patient.get()) {
        // A reminder is not made for a patient whose row could not be read.
        auto found = SeekKey(*patients, "CODE", TextKey(patient));
        // A failed read stops here. A patient simply not found, or no patient file, still gets a
        // reminder with an empty client.
        if (ReportFailure(found)) return;
        if (*found) client = Text(*patients, "CLIENT");
    }
    if (auto* form = qobject_cast<TRecallForm*>(main->EnsureForm(TRecallForm::FormNumber))) {
        // FormSetup runs on the reminder window before the new reminder is made for the patient.
        form->FormSetup();
        form->NewForPatient(patient, client);
    }
}

void TBillingForm::OpenPatientWindow() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (m_phase != Phase::BillOpen || !links.openPatient) return;
    // Without the right (the refusal told), nothing happens.
    if (!ClearedOrTold(PracticeHasPasswordClearance(m_files, kRightPatients))) return;
    // The hourglass lasts until the method returns, covering the seek and the close.
    HourglassCursor hourglass;
    db::Cursor* patients = m_files.Patient.get();
    if (!patients ||
        !FoundOrReported(SeekKey(*patients, "CODE", TextKey(MaskEditPatient->text().trimmed()))))
        return;
    // The patient's record number is taken before the bill closes, and the window opens only when
    // the close succeeded.
    const uint32_t recno = patients->recordNumber();
    if (closeKeepingHeader()) links.openPatient(recno);
}

bool TBillingForm::closeKeepingHeader() {
    // The header texts are captured before the close and written back after it, so the header
    // names this bill again. The patient edit is not touched.
    const QString bill = MaskEditBill->text();
    const QString date = MaskEditDate->dateText();
    const QString provider = MaskEditProvider->text();
    if (!BitBtnNewClick()) return false;
    MaskEditBill->setText(bill);
    MaskEditDate->setDateText(date);
    MaskEditProvider->setText(provider);
    return true;
}

void TBillingForm::PrintMenu() {
    // A bill without lines, or one whose line count is unknown, gets no print menu.
    if (m_phase != Phase::BillOpen || !settleLine() || !m_session->hasLines().value_or(false))
        return;
    const bool printers = bool(windowLinks().printBill);
    QMenu menu(this);
    QAction* insurance = menu.addAction(QStringLiteral("Print &Insurance"));
    insurance->setEnabled(bool(windowLinks().printClaim));
    QAction* ledger = menu.addAction(QStringLiteral("Print &Ledger"));
    // The ledger needs the bill printer and is never offered on an estimate.
    ledger->setEnabled(printers && !EstimateMode);
    QAction* statement = menu.addAction(QStringLiteral("Print &Statement"));
    statement->setEnabled(printers);
    // The menu opens with its bottom at the button's top-left corner. A dismissed menu returns
    // null and prints nothing.
    QAction* chosen = menu.exec(BitBtnPrint->mapToGlobal(QPoint(0, -menu.sizeHint().height())));
    if (chosen == insurance) PrintInsurance();
    else if (chosen == ledger) PrintBill(PrintChoice::Ledger);
    else if (chosen == statement) PrintBill(PrintChoice::Statement);
}

void TBillingForm::PrintInsurance() {
    if (!windowLinks().printClaim || m_phase != Phase::BillOpen) return;
    // The claim window asks the right its menu item asks.
    if (!ClearedOrTold(PracticeHasPasswordClearance(m_files, kRightInsuranceForms))) return;
    // The bill number is read while the bill is still open, because the claim window receives it
    // after the close.
    const double bill = m_session->billNumber();
    // The header keeps the bill, so entering the grid again reopens it.
    if (!closeKeepingHeader()) return;
    windowLinks().printClaim(bill, EstimateMode);
}

void TBillingForm::PrintBill(PrintChoice choice) {
    const auto& print = windowLinks().printBill;
    // Insurance is not printed here; PrintMenu sends it to PrintInsurance.
    if (m_phase != Phase::BillOpen || !print || choice == PrintChoice::Insurance) return;
    const bool ledger = choice == PrintChoice::Ledger;
    if (ledger && EstimateMode) return;
    // The printers ask the rights the menu asks for them.
    if (!ClearedOrTold(
            PracticeHasPasswordClearance(m_files, ledger ? kRightLedger : kRightStatements)))
        return;
    // The client and patient codes are taken from the session before the close. The bill number
    // comes from the header text that closeKeepingHeader restored.
    const QString client = m_session->clientCode();
    const QString patient = m_session->patientCode();
    if (!closeKeepingHeader()) return;
    print(ledger, EstimateMode, client, patient, MaskEditBill->text().trimmed());
}

bool TBillingForm::eventFilter(QObject* watched, QEvent* event) {
    // Between a close and the next set-up the window holds no session: what its controls do
    // as they lose the focus or hide then has nothing to act on.
    if (!m_session) return TChildForm::eventFilter(watched, event);
    // A refused opening swallows the focus-in, and the window stays in header entry. After a
    // successful opening, the event goes on to the checks below with the bill open.
    if (watched == DBGrid1 && event->type() == QEvent::FocusIn && m_phase == Phase::HeaderEntry) {
        // Entering the grid opens the bill named in the header.
        if (!OpenBill()) return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::FocusIn)
        BitBtnNotes->setText(QStringLiteral("Not&es"));
    if (watched == DBGrid1 && event->type() == QEvent::FocusOut && m_phase == Phase::BillOpen)
        gridLeft(static_cast<QFocusEvent*>(event)->reason());
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && m_phase == Phase::BillOpen) {
        // A key the grid's own keys do not take (a minus typed into Amount) is typed as usual.
        if (gridKey(static_cast<QKeyEvent*>(event))) return true;
    }
    // Because the constructor installs this filter on the box and its labels, a click on the box
    // or on any of its labels opens the bill options.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_billTo || watched->parent() == m_billTo)) {
        BillOptions();
        return true;
    }
    // Notes are stored each time the memo loses the focus.
    if (watched == m_notes && event->type() == QEvent::FocusOut) saveNotes();
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        // F5 in the patient or provider edit opens its list only when the matching chooser link
        // exists; in the bill edit, F5 always lists bills.
        if (watched == MaskEditPatient && recordWindowLinks().choosePatient) {
            listPatients();
            return true;
        }
        if (watched == MaskEditProvider && recordWindowLinks().chooseEmployee) {
            listProviders();
            return true;
        }
        if (watched == MaskEditBill) {
            listBills();
            return true;
        }
    }
    // Leaving a header edit checks what was typed in it. The provider edit takes the auto-fill
    // panel's suggestion.
    if (event->type() == QEvent::FocusOut) {
        if (watched == MaskEditPatient) patientLeft();
        if (watched == MaskEditBill) billLeft();
        if (watched == MaskEditProvider) AcceptAutoFill(MaskEditProvider, m_hint);
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == MaskEditDate) dateEntered();
        // Entering the patient edit clears the status bar and reads the grid's lines again, if a
        // model exists.
        if (watched == MaskEditPatient) {
            m_status->clearMessage();
            if (m_model) m_model->reload();
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TBillingForm::keyPressEvent(QKeyEvent* event) {
    // F6 acts only with no modifier and only while a bill is open.
    if (m_phase == Phase::BillOpen && event->key() == Qt::Key_F6 &&
        event->modifiers() == Qt::NoModifier) {
        OpenPatientWindow();
        return;
    }
    // F7 lists bills in any phase.
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        listBills();
        return;
    }
    if (m_phase == Phase::BillOpen && event->key() == Qt::Key_F8) {
        // Ctrl+F8 deletes the whole bill. F8 with any other modifiers, or none, deletes the
        // current line.
        if (event->modifiers() & Qt::ControlModifier)
            DeleteEntireBill();
        else
            DeleteLine();
        return;
    }
    // Any key not taken above goes to the base window.
    TChildForm::keyPressEvent(event);
}

}  // namespace tolvenix::ui
