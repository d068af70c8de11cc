/*
 * Runs the Billing Options dialog on the caller's bill cursor. When shown, it binds the data
 * source to the bill, copies the raw record and the notes memo, and opens an edit if the cursor
 * was only browsing; the bound controls on the pages then write into that edit. OK, the close box
 * and Escape all go through storeBill, which flushes the controls, refuses a provider not on file
 * and posts the row. Cancel instead writes the copied values back and cancels only an edit this
 * dialog opened. The insurer captions and the company and insured labels are rebuilt when a
 * watched code edit changes or the record changes.
 */
#include "billing/ui/bill_options/bill_options_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "billing/bill_list/bill_options_rules.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_list/bill_history_form.h"
#include "billing/ui/bill_list/list_grid.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/row_text.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/row_button.h"
#include "patients/patient/patient_texts.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

TBillOptionsForm::TBillOptionsForm(TFileForm& files, BillOptionsRequest request, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_request(std::move(request)) {
    setObjectName("BillOptionsForm");
    setWindowTitle(kBillOptionsCaption);
    m_source = new DataSource(this);
    m_bound = std::make_unique<BoundControls>(m_source);
    m_panel = new TAutoFillPanel(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(buildBillingPage(), QStringLiteral("&Billing"));
    PageControl1->addTab(buildInsurancePage(1), QStringLiteral("&Primary Insurance"));
    PageControl1->addTab(buildInsurancePage(2), QStringLiteral("&Secondary Insurance"));
    PageControl1->addTab(buildInsurancePage(3), QStringLiteral("&Tertiary Insurance"));
    PageControl1->addTab(buildDentalPage(), QStringLiteral("&Dental"));
    PageControl1->addTab(buildMedicalPage(), QStringLiteral("&Medical"));
    PageControl1->addTab(buildNotesPage(), QStringLiteral("&Notes"));

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnUpdatePatient = new QPushButton(QStringLiteral("&Update Patient"), this);
    BitBtnHistory = new QPushButton(QStringLiteral("Billing &History"), this);
    connect(BitBtnOK, &QPushButton::clicked, this, &TBillOptionsForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TBillOptionsForm::CancelClick);
    connect(BitBtnUpdatePatient, &QPushButton::clicked, this, &TBillOptionsForm::UpdatePatientClick);
    connect(BitBtnHistory, &QPushButton::clicked, this, &TBillOptionsForm::BillingHistoryClick);
    // Update Patient needs the caller's patient cursor, so without one the button is disabled.
    BitBtnUpdatePatient->setEnabled(m_request.patient != nullptr);
    QHBoxLayout* buttons = NewButtonRow({BitBtnUpdatePatient, BitBtnHistory}, {BitBtnOK, BitBtnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    // The panel was created before the tab widget, so it is raised to sit above the pages.
    m_panel->raise();

    // This lookup needs the pages already built, because control() only finds fields the builders
    // kept. Where no line edit is kept under a name, nothing is connected for it.
    for (int i = 1; i <= 3; ++i) {
        for (const char* part : {"_CODE", "_GUAR", "_GTYPE"}) {
            auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("INS%1%2").arg(i).arg(part)));
            if (e) connect(e, &QLineEdit::textChanged, this, &TBillOptionsForm::refreshLabels);
        }
    }
    connect(m_source, &DataSource::recordChanged, this, &TBillOptionsForm::refreshLabels);
}

TBillOptionsForm::~TBillOptionsForm() = default;

QWidget* TBillOptionsForm::control(const QString& field) const {
    return m_bound->control(field);
}

void TBillOptionsForm::keepSnapshot() {
    db::Cursor& bill = *m_request.bill;
    const uint8_t* bytes = bill.recordBytes();
    // Copies exactly recordLength bytes of the current record. Memo text is held apart in m_notes.
    m_snapshot.assign(bytes, bytes + bill.table().recordLength());
    auto notes = bill.memoText("NOTES");
    // A notes read that fails is kept as an empty string.
    m_notes = notes ? *notes : std::string();
}

void TBillOptionsForm::restoreSnapshot() {
    db::Cursor& bill = *m_request.bill;
    // Nothing is put back when no snapshot was taken, or when the cursor has already left edit and
    // is browsing again.
    if (m_snapshot.empty() || bill.state() == db::CursorState::Browse) return;
    for (int field = 0; field < bill.fieldCount(); ++field) {
        // Memo fields are skipped here; only the NOTES memo is restored, by its text, below.
        if (bill.fieldDef(field).type == db::FieldType::Memo) continue;
        Messages::statusError(bill.setStoredBytes(field, m_snapshot.data()));
    }
    Messages::statusError(bill.setMemoText("NOTES", m_notes));
}

void TBillOptionsForm::showEvent(QShowEvent* event) {
    PageControl1->setCurrentIndex(PageBilling);
    m_source->setCursor(m_request.bill);
    m_source->setEnabled(true);
    if (db::Cursor* bill = m_request.bill) {
        // A cursor that is only browsing at show means nobody is editing yet. The dialog then
        // opens the edit itself and owns it for Cancel; any other state is an edit the caller
        // began.
        m_editStartedHere = bill->state() == db::CursorState::Browse;
        keepSnapshot();
        if (m_editStartedHere) Messages::statusError(m_source->edit());
    }
    // The labels are filled before the first paint, not only on later changes.
    refreshLabels();
    ResultDialog::showEvent(event);
}

bool TBillOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        // F5 acts only in the edits that listButton registered. Other keys and other widgets go on
        // to the base filter.
        if (auto it = m_pickers.find(watched); it != m_pickers.end()) {
            it->second();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBillOptionsForm::refreshLabels() {
    db::Cursor* bill = m_request.bill;
    if (!bill) return;
    // A company that could not be read shows blank; the first failure is reported once.
    FirstFailure failures;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto text = [&](const QString& field) {
            auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("INS") + n + field));
            return e ? e->text() : QString();
        };
        const QString code = text("_CODE");
        GroupInsurer[i]->setTitle(InsurerGroupCaption(i + 1, code));
        LabelCompany[i]->setText(InsuranceCompanyName(m_files, code, failures));
        // The insured name takes the kind stored in the row but the party code as typed in the
        // edit, so a typed code is named before it is stored.
        LabelInsured[i]->setText(InsuredName(
            m_files, QString::fromStdString(bill->asString("INS" + n.toStdString() + "_GTYPE")),
            text("_GUAR"), failures));
    }
    // Reports at most one failure per refresh, however many lookups failed.
    failures.report();
}

bool TBillOptionsForm::storeBill() {
    db::Cursor* bill = m_request.bill;
    if (!bill) return true;
    // The controls' pending text is pushed into the row first. If the cursor is still browsing
    // after that, there is no edit and nothing to store.
    Messages::statusError(m_source->updateRecord());
    if (bill->state() == db::CursorState::Browse) return true;
    // A provider whose search failed is not called invalid: the failure is shown instead.
    const auto provider = ProviderOnFile(m_files, QString::fromStdString(bill->asString("EMPLOYEE")));
    if (ReportFailure(provider)) return false;
    // A provider code with no employee on file, for example a mistyped one, switches to the
    // Billing page, puts focus in the provider edit and keeps the dialog open.
    if (!*provider) {
        PageControl1->setCurrentIndex(PageBilling);
        if (QWidget* provider = control("EMPLOYEE")) provider->setFocus();
        Messages::error(BillText::kInvalidProvider);
        return false;
    }
    db::Status s = m_source->post();
    Messages::statusError(s);
    // Returns true only when the post succeeds, so a failed post also keeps the dialog open.
    return bool(s);
}

void TBillOptionsForm::OKClick() {
    if (!storeBill()) return;
    db::Cursor* bill = m_request.bill;
    // The billing window is told only after a successful store, with the provider and date as they
    // were posted.
    if (m_request.billingWindow && bill)
        m_request.billingWindow(QString::fromStdString(bill->asString("EMPLOYEE")),
                                bill->asDate("DATE"));
    // The data source is detached before each close, so the dialog no longer holds the caller's
    // cursor.
    m_source->setCursor(nullptr);
    QDialog::accept();
}

void TBillOptionsForm::reject() {
    // The close box and Escape keep the changes, as every way of closing does.
    if (!storeBill()) return;
    m_source->setCursor(nullptr);
    QDialog::reject();
}

void TBillOptionsForm::CancelClick() {
    // The snapshot is written back before any cancel. When the caller began the edit, the restored
    // values stay in the caller's pending edit.
    restoreSnapshot();
    // An edit the dialog began ends unchanged; one the caller began stays the caller's.
    if (m_editStartedHere) m_source->cancel();
    m_source->setCursor(nullptr);
    QDialog::reject();
}

void TBillOptionsForm::UpdatePatientClick() {
    if (!m_request.bill) return;
    // The controls are flushed first, so the patient is updated from what is on screen.
    Messages::statusError(m_source->updateRecord());
    Messages::statusError(
        UpdatePatientFromBill(*m_request.bill, m_request.party, m_request.patient));
}

void TBillOptionsForm::BillingHistoryClick() {
    if (!m_request.bill) return;
    // INVOICE is read as a number and truncated to an int for the history window.
    const db::Result<double> invoice = m_request.bill->number("INVOICE");
    if (ReportFailure(invoice)) return;  // damage: never the history of bill 0
    TBillHistoryForm history(m_files, int(*invoice), this);
    history.exec();
}

void TBillOptionsForm::VoiceDictationClick() {
    // On OK the text goes into the notes memo, whose link puts the bill in edit; nothing is
    // posted here. A missing engine is told by the dictation's start.
    (void)StartDictation(qobject_cast<QPlainTextEdit*>(control(QStringLiteral("NOTES"))));
}

QString TBillOptionsForm::ownPatientCode() const {
    // The caller's patient row wins; without one, the bill's own PATIENT field is used, and with
    // neither the code is empty.
    if (m_request.patient) return Text(*m_request.patient, "CODE");
    return m_request.bill ? Text(*m_request.bill, "PATIENT") : QString();
}

void TBillOptionsForm::SelectPartyClick(int insurer) {
    const PartyDialog& dialog = TPatientForm::partyDialogHook();
    db::Cursor* bill = m_request.bill;
    // Without a party dialog hook or a bill, the click does nothing.
    if (!dialog || !bill) return;
    const QString n = QString::number(insurer);
    const QString kindField = QStringLiteral("INS") + n + QStringLiteral("_GTYPE");
    const QString codeField = QStringLiteral("INS") + n + QStringLiteral("_GUAR");
    Messages::statusError(m_source->updateRecord());
    // The dialog needs an edit to write the party fields into, so one is opened here if the cursor
    // is browsing.
    if (bill->state() == db::CursorState::Browse) Messages::statusError(m_source->edit());
    // OK and Cancel alike leave the party in the row, which is read below.
    (void)dialog(PartyDialogUse{m_source, kindField, codeField, false, nullptr}, this);
    // A bill has no code of its own: a "Self" party, chosen or put back by a cancel, is the
    // bill's patient.
    if (Text(*bill, kindField.toLatin1().constData()) == QLatin1String("S"))
        Messages::statusError(m_source->setFieldText(codeField, ownPatientCode()));
    refreshLabels();
}

int ShowBillOptions(TFileForm& files, const BillOptionsRequest& request, QWidget* parent) {
    // The dialog lives on the stack for one modal run, and its exec result is returned.
    TBillOptionsForm form(files, request, parent);
    return form.exec();
}

}  // namespace tolvenix::ui
