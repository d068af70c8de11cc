// Header entry and the bill's opening and closing: the header edits and their lists, `SetData`
// (entering the grid), New and the billing of an estimate's completed items.
#include "billing/ui/billing_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

#include "billing/ledger/bill_session_detail.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/text/typed_number.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/account_notices.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/reminders/alert_form.h"

namespace tolvenix::ui {

namespace {

// Reads the date edit's text; a text that does not read as a date, or reads as zero or less, gives
// a null QDate, which dateEntered replaces with today's date.
QDate headerDate(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() && *date > 0 ? bill_detail::DateOf(*date) : QDate();
}

}  // namespace

// Takes the auto-fill hint into the patient edit, then seeks the typed code in the patient file;
// when found, the status bar shows the first name, the middle field followed by ". " only when it
// is non-empty, and the last name, as "Ann B. Lee" or "Ann Lee".
void TBillingForm::patientLeft() {
    AcceptAutoFill(MaskEditPatient, m_hint);
    db::Cursor* patients = m_files.Patient.get();
    if (patients && FoundOrReported(SeekKey(*patients, "CODE", TextKey(MaskEditPatient->text())))) {
        QString name = Text(*patients, "FIRSTNAME") + ' ';
        const QString middle = Text(*patients, "MIDDLE");
        if (!middle.isEmpty()) name += middle + ". ";
        m_status->showMessage(name + Text(*patients, "LASTNAME"));
    }
}

void TBillingForm::billLeft() {
    // Trimming here leaves in the edit exactly the text the number is read from.
    MaskEditBill->setText(MaskEditBill->text().trimmed());
    // Only a look-up: a text that is no bill number fills nothing, and opening the bill says why.
    const TypedNumber number = ReadTypedNumber(MaskEditBill->text(), TypedDecimals::Whole);
    db::Cursor& bills = m_session->bill();
    // Only a whole number above zero is sought, so "0" or "-5" fill nothing; on a find the patient
    // is filled only while its edit is blank, so a patient already typed is kept, while the date
    // and provider are always taken from the bill.
    if (number.ok() && number.value > 0 &&
        FoundOrReported(SeekKey(bills, "INVOICE", db::IndexKey::number(number.value)))) {
        if (MaskEditPatient->text().trimmed().isEmpty())
            MaskEditPatient->setText(Text(bills, "PATIENT"));
        MaskEditDate->setDateText(dateText(bills.asDate("DATE")));
        MaskEditProvider->setText(Text(bills, "EMPLOYEE"));
    }
}

void TBillingForm::dateEntered() {
    // A missing or unreadable date becomes today's.
    if (headerDate(MaskEditDate).isNull())
        MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    db::Cursor* patients = m_files.Patient.get();
    // The provider is taken from the patient's own PROVIDER field only when the provider edit is
    // blank and the patient is found.
    if (MaskEditProvider->text().trimmed().isEmpty() && patients &&
        FoundOrReported(SeekKey(*patients, "CODE", TextKey(MaskEditPatient->text()))))
        MaskEditProvider->setText(Text(*patients, "PROVIDER"));
}

void TBillingForm::writeHeaderLabel() {
    const QString patient = MaskEditPatient->text().trimmed();
    QString name = patient;
    // A patient not on file leaves the name as the bare code, e.g. "P100"; a found one gives
    // "P100, Ann Lee" and also shows "Ann Lee" on the status bar.
    if (db::Cursor* patients = m_files.Patient.get();
        patients && FoundOrReported(SeekKey(*patients, "CODE", TextKey(patient)))) {
        name += QStringLiteral(", ") + Text(*patients, "FIRSTNAME") + ' ' +
                Text(*patients, "LASTNAME");
        m_status->showMessage(Text(*patients, "FIRSTNAME") + ' ' + Text(*patients, "LASTNAME"));
    }
    // Six spaces separate the name, the "Estimate" or "Bill No." title with the bill number, the
    // date and the provider.
    m_headerLabel->setText(QStringLiteral("%1      %2 %3      %4      %5")
                               .arg(name, EstimateMode ? QStringLiteral("Estimate")
                                                       : QStringLiteral("Bill No."),
                                    MaskEditBill->text(), shortDateText(headerDate(MaskEditDate)),
                                    MaskEditProvider->text()));
}

void TBillingForm::listPatients() {
    const RecordWindowLinks& links = recordWindowLinks();
    // With no chooser linked the list does nothing; on a choice, focus moves on to the bill edit.
    if (!links.choosePatient) return;
    MaskEditPatient->setFocus();
    const ListChoice choice = links.choosePatient(this, MaskEditPatient->text().trimmed(), false);
    if (const auto code = ChosenCode(choice)) {
        MaskEditPatient->setText(*code);
        MaskEditBill->setFocus();
    }
}

void TBillingForm::listProviders() {
    const RecordWindowLinks& links = recordWindowLinks();
    if (!links.chooseEmployee) return;
    MaskEditProvider->setFocus();
    // A cancelled choice leaves the provider text as it was.
    if (const auto code = ChosenCode(links.chooseEmployee(this, true)))
        MaskEditProvider->setText(*code);
}

void TBillingForm::listBills() {
    TMainForm* main = MainForm();
    if (!main || !main->factory().hasWindow(TInvoiceList::FormNumber)) return;
    const QString patient = MaskEditPatient->text().trimmed();
    const bool wasOpen = m_phase == Phase::BillOpen;
    // An open bill is settled and closed first; if that is refused, the list is not shown and the
    // bill stays open.
    if (wasOpen && !BitBtnNewClick()) return;
    auto* list = qobject_cast<TInvoiceList*>(main->EnsureForm(TInvoiceList::FormNumber));
    if (!list) return;
    list->PatientCode = patient;
    list->Estimates = EstimateMode;
    list->exec();
    // A cancelled list, or one with no invoice number above zero, leaves the header untouched.
    if (list->ResultCode() != ResultDialog::kAccept || list->Invoice <= 0) return;
    MaskEditBill->setText(QString::number(list->Invoice));
    // The chosen bill fills the header as if typed; a bill open before gives way to it.
    billLeft();
    // When a bill was open the chosen one opens at once into the grid; otherwise the filled header
    // waits with focus on the date.
    if (wasOpen && OpenBill()) DBGrid1->setFocus();
    else if (!wasOpen) MaskEditDate->setFocus();
}

bool TBillingForm::OpenBill() {
    // Acts only from HeaderEntry; an open bill counts as success, and a call while Opening or
    // Closing returns false without acting.
    if (m_phase != Phase::HeaderEntry) return m_phase == Phase::BillOpen;
    m_phase = Phase::Opening;
    // Patient and provider codes are trimmed and upper-cased before the session sees them.
    BillHeader header{MaskEditPatient->text().trimmed().toUpper(), MaskEditBill->text(),
                      headerDate(MaskEditDate), MaskEditProvider->text().trimmed().toUpper()};
    HeaderField focus = HeaderField::None;
    const bool opened = m_session->Open(header, &focus);
    // The edits show whatever header holds for patient and bill after Open, whether or not it
    // opened.
    MaskEditPatient->setText(header.patient);
    MaskEditBill->setText(header.bill);
    if (!opened) {
        m_phase = Phase::HeaderEntry;
        QWidget* target = MaskEditPatient;
        // Focus goes to the field Open named as the cause; any other answer lands on the patient
        // edit.
        if (focus == HeaderField::Bill) target = MaskEditBill;
        if (focus == HeaderField::Date) target = MaskEditDate;
        if (focus == HeaderField::Provider) target = MaskEditProvider;
        target->setFocus();
        return false;
    }
    m_phase = Phase::BillOpen;
    MaskEditProvider->setText(header.provider);
    writeHeaderLabel();
    showPhase();
    reloadLines();
    // A bill with no lines starts with a blank new line so the grid has a row to type into.
    if (m_model->rowCount() == 0) m_model->newLine();
    DBGrid1->setCurrentIndex(m_model->index(std::max(0, m_model->currentRow()), 0));
    WriteBalances();
    SetBillingDescriptions();
    showLine();
    DBGrid1->setFocus();
    // A bill just made shows the patient's billing alerts.
    if (!m_session->postedBill() && AlertForm())
        AlertForm()->CheckRecall(header.patient, QStringLiteral("B"));
    return true;
}

bool TBillingForm::BitBtnNewClick() {
    // With no bill open there is nothing to close, so this counts as done.
    if (m_phase != Phase::BillOpen) return true;
    if (!settleLine()) return false;
    m_phase = Phase::Closing;
    // An estimate with done lines not yet billed offers to bill them.
    bool unbilled = false;
    if (EstimateMode) {
        db::Cursor& lines = m_session->lines();
        db::Status walked;
        // The walk ends on a failed read, at the end of the lines, or at once when there are none;
        // any line done and not yet billed marks the estimate.
        for (walked = lines.first(); walked && !lines.eof() && !lines.isEmpty();
             walked = lines.next())
            if (lines.asBool("EST_DONE") && !lines.asBool("EST_BILLED")) unbilled = true;
        // Lines not read could be done and unbilled: the estimate stays open.
        if (ReportFailure(walked)) {
            m_phase = Phase::BillOpen;
            return false;
        }
    }
    // Number, patient and provider are read before Close, since billEstimate needs them after the
    // session has closed the bill.
    const double estimate = m_session->billNumber();
    const QString patient = m_session->patientCode();
    const QString provider = MaskEditProvider->text();
    // A refused close restores BillOpen and keeps the bill open.
    if (!m_session->Close()) {
        m_phase = Phase::BillOpen;
        return false;
    }
    AccountNotices::totalsChanged();
    m_phase = Phase::HeaderEntry;
    MaskEditBill->clear();
    MaskEditProvider->clear();
    MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    showPhase();
    reloadLines();
    WriteBalances();
    MaskEditPatient->setFocus();
    // Only Yes bills the estimate; No and Cancel both skip it, and the list is refreshed either
    // way.
    if (unbilled && Messages::confirm(kBillEstimateQuestion, MessageButtons::YesNoCancel) ==
                        MessageAnswer::Yes)
        billEstimate(estimate, patient, provider);
    refreshList();
    return true;
}

void TBillingForm::SetListToRefresh(std::function<void()> refresh, QObject* owner) {
    m_refreshList = std::move(refresh);
    // The refresh runs only while both the callback and its owner are non-null.
    m_listOwner = owner;
}

void TBillingForm::StartFromMenu(const QString& patient) {
    // Only starts from header entry; without a patient focus stays on the patient edit, otherwise
    // it moves to the bill number.
    if (m_phase != Phase::HeaderEntry) return;
    MaskEditPatient->setText(patient);
    MaskEditBill->clear();
    if (patient.isEmpty())
        MaskEditPatient->setFocus();
    else
        MaskEditBill->setFocus();
}

void TBillingForm::refreshList() {
    if (m_refreshList && m_listOwner) m_refreshList();
}

void TBillingForm::billEstimate(double estimate, const QString& patient, const QString& provider) {
    // Leaves estimate mode and drops the session so FormSetup builds the window for bills; the
    // header is then filled from the estimate and a bill opened.
    EstimateMode = false;
    m_session.reset();
    // Without a session there is no bill to close: the set-up is never refused.
    FormSetup();
    m_returnToEstimate = true;
    MaskEditPatient->setText(patient);
    MaskEditProvider->setText(provider);
    MaskEditDate->setDateText(shortDateText(SystemDate().date()));
    if (!OpenBill()) return;
    QStringList left;
    // On a partial copy the estimate number shows with no decimals, e.g. 1042 rather than 1042.0,
    // followed by the unbilled items joined with ", " when any were returned.
    if (!m_session->CopyEstimateLines(estimate, &left))
        Messages::error(QStringLiteral("Not every completed item of estimate %1 could be billed.")
                            .arg(estimate, 0, 'f', 0) +
                        (left.isEmpty() ? QString()
                                        : QStringLiteral("\nLeft unbilled: %1.").arg(left.join(", "))));
    // The grid and balances reload even after a partial copy, so lines already billed show.
    reloadLines();
    WriteBalances();
}

}  // namespace tolvenix::ui
