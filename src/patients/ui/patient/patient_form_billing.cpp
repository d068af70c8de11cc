// The patient window's billing page (fee schedule, signatures, the three insurance blocks and
// the co-pay dialog), its pickers and the responsible-party action.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/shell/window_factory.h"
#include "patients/keys/key_builder.h"
#include "patients/records/party_change.h"
#include "patients/records/party_completion.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/copay_form.h"
#include "patients/ui/patient/field_rows.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "patients/patient/patient_texts.h"

namespace tolvenix::ui {

namespace {

// Code and caption pairs for the Insured Relationship combo, which is shared by all three
// insurance blocks.
const QList<QPair<QString, QString>> kRelationships = {{QStringLiteral("M"), QStringLiteral("Self")},
                                                       {QStringLiteral("S"), QStringLiteral("Spouse")},
                                                       {QStringLiteral("P"), QStringLiteral("Child")},
                                                       {QStringLiteral("O"), QStringLiteral("Other")}};
// Code and caption pairs for the Insurance Type combo. The list is in display order, not code
// order: code 6 comes last and has an empty caption.
const QList<QPair<QString, QString>> kInsuranceTypes = {
    {QStringLiteral("0"), QStringLiteral("Dental")},   {QStringLiteral("1"), QStringLiteral("Medicare")},
    {QStringLiteral("2"), QStringLiteral("Medicaid")}, {QStringLiteral("3"), QStringLiteral("Champus")},
    {QStringLiteral("4"), QStringLiteral("ChampVA")},  {QStringLiteral("5"), QStringLiteral("Medical Group")},
    {QStringLiteral("7"), QStringLiteral("FECA")},     {QStringLiteral("8"), QStringLiteral("Other Medical")},
    {QStringLiteral("6"), QString()}};

// Builds the column name of one insurance block's field, so field(2, "CODE") gives "INS2_CODE".
// The tab fields, the pickers and the insured confirmation all name their columns through it, so
// they match the block.
QString field(int block, const char* part) {
    return QStringLiteral("INS%1_%2").arg(block).arg(QLatin1String(part));
}

}  // namespace

// Builds the billing page. The top grid holds the fee schedule, the signature checks with their
// dates, and the co-pay button. Below it are three tabs that share one layout, bound to the INS1_,
// INS2_ and INS3_ columns. The code field, company label and insured label of each block are kept
// in m_insCode, m_insCompany and m_insured at index block - 1. Other methods reach a block's
// widgets through those arrays.
void TPatientForm::buildBillingPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* top = new QWidget(page);
    QGridLayout* grid = new QGridLayout(top);
    FieldRows rows(top, grid, m_dsPatient);
    QToolButton* list = nullptr;
    // rows.code hands back the list button it created, so the button can be wired to the picker
    // below.
    QLineEdit* fee = rows.code(0, 0, QStringLiteral("Fee Schedule"), QStringLiteral("FEE_CODE"), &list);
    // The fee schedule list is billing's; without it the list button stays disabled.
    std::function<void()> pickFee;
    if (recordWindowLinks().chooseFeeSchedule) pickFee = [this] { pickFeeSchedule(); };
    wireCodeField(fee, list, TableNo::FeeSchedule, {}, pickFee);
    rows.check(0, 2, QStringLiteral("Bill Patie&nt"), QStringLiteral("BILL_PAT"));
    rows.check(1, 0, QStringLiteral("Signature on file - Assignment of Benefits"),
               QStringLiteral("SIG_ASSIGN"));
    rows.date(1, 2, QStringLiteral("Date"), QStringLiteral("ASSIGNDATE"));
    rows.check(2, 0, QStringLiteral("Signature on file - Release of Information"),
               QStringLiteral("SIG_INFO"));
    rows.date(2, 2, QStringLiteral("Date"), QStringLiteral("INFO_DATE"));
    // Opens the co-pay dialog on the same patient data source, so its edits land in the record
    // shown here.
    auto* coPay = new QPushButton(QStringLiteral("Co-&Pay %"), top);
    coPay->setObjectName(QStringLiteral("BitBtnCoPay"));
    connect(coPay, &QPushButton::clicked, this, &TPatientForm::coPayClick);
    grid->addWidget(coPay, 0, 4);
    // Stretching column 3 keeps the fields at their natural width and pushes the co-pay button in
    // column 4 to the right edge.
    grid->setColumnStretch(3, 1);
    layout->addWidget(top);

    m_insurance = new QTabWidget(page);
    m_insurance->setObjectName(QStringLiteral("PageControlInsurance"));
    m_insurance->setDocumentMode(true);
    // Block numbers run from 1 to 3 to match the column prefixes. Each array of widgets is indexed
    // with block - 1.
    for (int block = 1; block <= 3; ++block) {
        auto* tab = new QWidget(m_insurance);
        auto* tabGrid = new QGridLayout(tab);
        FieldRows blockRows(tab, tabGrid, m_dsPatient);
        QToolButton* companyList = nullptr;
        m_insCode[block - 1] = blockRows.code(0, 0, QStringLiteral("Insurance Compan&y"),
                                              field(block, "CODE"), &companyList);
        // The list button opens the contact list in its insurance view. The chosen contact's CODE
        // is written into this block's CODE column.
        wireCodeField(m_insCode[block - 1], companyList, TableNo::Contact,
                      QStringLiteral("I"), [this, block] {
                          pickContact(int(ContactView::Insurance), field(block, "CODE"));
                      });
        m_insCompany[block - 1] = new QLabel(tab);
        tabGrid->addWidget(m_insCompany[block - 1], 0, 2, 1, 2);
        // textEdited fires only for user typing, not for text set by code. So the caption follows
        // what is typed, and the tab-change hook below catches the primary code when it is loaded.
        connect(m_insCode[block - 1], &QLineEdit::textEdited, this, [this, block] {
            const QString code = m_insCode[block - 1]->text();
            m_insurance->setTabText(block - 1, InsuranceTabCaption(block, code));
            // A primary company typed in switches "Always Bill" on.
            if (block == 1 && !code.trimmed().isEmpty() && m_dsPatient->isEditing())
                Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("INS1_BILL"), QStringLiteral("T")));
        });
        QToolButton* insuredList = nullptr;
        QLineEdit* insured = blockRows.code(1, 0, QStringLiteral("Ins&ured Code"),
                                            field(block, "GUAR"), &insuredList);
        // The field is registered in m_pickers under its own pointer, so the form's event filter
        // can find this block's picker when the field sends it an event.
        insured->installEventFilter(this);
        m_pickers.insert(insured, [this, block] { pickInsured(block); });
        // Focus moves to the field before the dialog opens, so the picker runs with this block's
        // field active.
        connect(insuredList, &QToolButton::clicked, this, [this, block, insured] {
            insured->setFocus();
            pickInsured(block);
        });
        // Without a party dialog hook, pickInsured returns at once, so the button is disabled
        // rather than left doing nothing.
        insuredList->setEnabled(bool(partyDialogHook()));
        m_insured[block - 1] = new QLabel(tab);
        tabGrid->addWidget(m_insured[block - 1], 1, 2, 1, 2);
        blockRows.edit(2, 0, QStringLiteral("ID No."), field(block, "ID"));
        blockRows.edit(3, 0, QStringLiteral("Group No."), field(block, "GROUP"));
        blockRows.combo(4, 0, QStringLiteral("Insured &Relationship"), field(block, "GREL"),
                        kRelationships);
        blockRows.edit(5, 0, QStringLiteral("Annual &Deductible"), field(block, "DED"));
        blockRows.edit(6, 0, QStringLiteral("Deductible Paid"), field(block, "DEDPD"));
        blockRows.check(2, 2, QStringLiteral("Al&ways Bill"), field(block, "BILL"));
        blockRows.combo(3, 2, QStringLiteral("Insurance Type"), field(block, "TYPE"),
                        kInsuranceTypes);
        blockRows.edit(4, 2, QStringLiteral("Program Name"), field(block, "NAME"));
        blockRows.check(5, 2, QStringLiteral("Accept Assignment"), field(block, "ASSGN"));
        // Only the first block has a co-pay row. It is bound to the plain COPAY column, not an
        // INS1_ column.
        if (block == 1)
            blockRows.edit(6, 2, QStringLiteral("Co-Pay per &Visit"), QStringLiteral("COPAY"));
        tabGrid->setColumnStretch(1, 1);
        tabGrid->setColumnStretch(3, 1);
        // Stretching row 7, below the last field row, keeps the fields packed at the top of the
        // tab.
        tabGrid->setRowStretch(7, 1);
        // The caption starts from an empty code and is refreshed on typing and on tab changes.
        m_insurance->addTab(tab, InsuranceTabCaption(block, {}));
    }
    // On any tab switch, only the first tab's caption is recomputed, from the current primary code
    // text. This catches a code set without a textEdited signal.
    connect(m_insurance, &QTabWidget::currentChanged, this, [this] {
        m_insurance->setTabText(0, InsuranceTabCaption(1, m_insCode[0]->text()));
    });
    layout->addWidget(m_insurance, 1);
}

// Sets a block's insured label from InsuredPartyText, or blanks it when there is no text. It does
// nothing before the patient table is open or the billing page has built its labels.
void TPatientForm::DBEditInsCodeChange(int block) {
    if (!m_tablePatient || !m_insured[block - 1]) return;
    auto text = InsuredPartyText(m_files, *m_tablePatient, block);
    m_insured[block - 1]->setText(text ? *text : QString());
}

// Runs the co-pay dialog modally; nothing is read back here.
void TPatientForm::coPayClick() {
    TCoPayForm form(m_dsPatient, this);
    form.exec();
}

// The contact list is the factory's shared instance. The view is set for this pick and reset to
// AllRecords afterwards, so later users of the list start unfiltered. On accept, the CODE at the
// contact cursor's current row goes into target. The insurance names are refreshed even after a
// cancel.
void TPatientForm::pickContact(int view, const QString& target) {
    auto* list = m_factory ? qobject_cast<TContactList*>(m_factory->EnsureForm(TContactList::FormNumber))
                           : nullptr;
    if (!list || !m_files.Contact) return;
    list->setView(ContactView(view));
    list->exec();
    if (list->ResultCode() == ResultDialog::kAccept)
        Messages::statusError(m_dsPatient->setFieldText(
            target, QString::fromStdString(m_files.Contact->asString("CODE"))));
    list->setView(ContactView::AllRecords);
    refreshInsuranceNames();
}

// chooseFeeSchedule is only called when the link exists, because buildBillingPage wires no picker
// otherwise. A chosen code goes into FEE_CODE.
void TPatientForm::pickFeeSchedule() {
    if (auto chosen = ChosenCode(recordWindowLinks().chooseFeeSchedule(this)))
        Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("FEE_CODE"), *chosen));
}

void TPatientForm::pickProvider() {
    if (auto chosen = TEmployeeList::pick(m_files, this))
        Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("PROVIDER"), *chosen));
}

// Picks the referral source by the type in the referral combo. Type "P" opens the patient list and
// writes that patient's CODE. Type "D" opens contacts in the physicians view. Any other type opens
// all contacts. An empty type or no selection only shows a message.
void TPatientForm::pickReferral() {
    const QString type = m_refType->currentData().toString().trimmed();
    if (type.isEmpty() || m_refType->currentIndex() < 0) {
        Messages::error(kReferralTypeFirstMessage);
        return;
    }
    if (type == QLatin1String("P")) {
        auto* list = m_factory ? qobject_cast<TPatientList*>(m_factory->EnsureForm(TPatientList::FormNumber))
                               : nullptr;
        if (!list) return;
        list->exec();
        if (list->ResultCode() == ResultDialog::kAccept && m_files.Patient)
            Messages::statusError(m_dsPatient->setFieldText(
                QStringLiteral("REF_CODE"), QString::fromStdString(m_files.Patient->asString("CODE"))));
        return;
    }
    pickContact(int(type == QLatin1String("D") ? ContactView::Physicians : ContactView::AllRecords),
                QStringLiteral("REF_CODE"));
}

// The patient row is posted first; if that fails, no list opens. On accept, the lookup cursor's
// CODE goes into target.
void TPatientForm::pickLookup(const QString& type, const QString& target) {
    if (!postPatient()) return;
    TLookupList list(m_files, type, this);
    list.exec();
    if (list.ResultCode() == ResultDialog::kAccept && m_files.Lookup)
        Messages::statusError(m_dsPatient->setFieldText(
            target, QString::fromStdString(m_files.Lookup->asString("CODE"))));
}

// Opens the party dialog for one block, naming that block's GTYPE and GUAR columns.
// ConfirmInsuredParty runs only after an accept, and only while the patient cursor is out of
// Browse. fieldWritten and the insured label refresh run whatever the outcome.
void TPatientForm::pickInsured(int block) {
    const PartyDialog& dialog = partyDialogHook();
    if (!dialog) return;
    PartyDialogUse use{m_dsPatient, field(block, "GTYPE"), field(block, "GUAR"), false, nullptr};
    if (dialog(use, this) == ResultDialog::kAccept && m_tablePatient &&
        m_tablePatient->state() != db::CursorState::Browse)
        Messages::statusError(ConfirmInsuredParty(*m_tablePatient, block));
    m_dsPatient->fieldWritten(-1, nullptr);
    DBEditInsCodeChange(block);
}

// Opens the responsible-party dialog on the CLIENTTYPE and CLIENT columns. The data source is put
// into edit first; a lock refusal shows the in-use message and stops. A zoom result jumps to the
// party. Type P moves this window to that patient; type G opens window 96 at that code. An accept
// refreshes the row if it was posted and completes it from the responsible party. Every path then
// reopens the page tables and re-runs the after-scroll update.
void TPatientForm::SpeedButtonClientClick() {
    const PartyDialog& dialog = partyDialogHook();
    if (!dialog || !m_tablePatient) return;
    if (db::Status s = m_dsPatient->edit(); !s) {
        Messages::error(s.kind() == db::ErrorKind::Locked ? tolvenix::kPatientInUseMessage
                                                          : RuleOutcome::failed(s).message);
        return;
    }
    // The callback targets CLIENT and calls GuarantorCallBack when the dialog hands control back.
    TCallBack callBack;
    callBack.SetTarget(m_dsPatient, QStringLiteral("CLIENT"));
    callBack.setOnReturn([this] { GuarantorCallBack(); });
    PartyDialogUse use{m_dsPatient, QStringLiteral("CLIENTTYPE"), QStringLiteral("CLIENT"), true,
                       &callBack};
    // The dialog's OK rewrites the patient's lines, bills, reminders and appointments.
    m_tableTran.reset();
    m_tableInvoice.reset();
    m_tableRecall.reset();
    m_tableAppt.reset();
    const int result = dialog(use, this);
    m_dsPatient->fieldWritten(-1, nullptr);
    if (result == kZoomResult) {
        const QString type = QString::fromStdString(m_tablePatient->asString("CLIENTTYPE")).trimmed();
        const QString code = QString::fromStdString(m_tablePatient->asString("CLIENT")).trimmed();
        // The current row must post before the cursor may move to another patient.
        if (type == QLatin1String("P") && postPatient()) {
            // A search that failed leaves the window on the patient it was on, never on the
            // row the failed search left the cursor at.
            const uint32_t here = m_tablePatient->recordNumber();
            if (ReportFailure(FindCode(*m_tablePatient, "CODE", "CODE", code)))
                ReportFailure(m_tablePatient->goTo(here));
            m_dsPatient->resync();
        } else if (type == QLatin1String("G") && m_factory) {
            if (auto* window = dynamic_cast<RecordWindow*>(m_factory->EnsureForm(96))) {
                window->SetStartCode(code);
                window->FormSetup();
            }
        }
    } else if (result == ResultDialog::kAccept) {
        // A change that moved amounts posted the row and then wrote the new family totals
        // through the shared cursor: read them back before they are shown.
        if (m_tablePatient->state() == db::CursorState::Browse) Messages::statusError(m_dsPatient->refresh());
        if (db::Status s = CompleteFromResponsibleParty(m_files, *m_tablePatient); !s)
            Messages::error(RuleOutcome::failed(s).message);
        m_dsPatient->fieldWritten(-1, nullptr);
    }
    ReportFailure(reopenPageTables());
    TablePatientAfterScroll();
}

// Sets CLIENTTYPE from where the CLIENT code is found: the patient file gives "P" and the contact
// file gives "G". The contact search runs second, so a code found in both ends as "G". A failed
// patient search returns before the contact search. The method ends by reopening the
// responsible-party dialog through SpeedButtonClientClick.
void TPatientForm::GuarantorCallBack() {
    raise();
    if (!m_tablePatient) return;
    const QString code = QString::fromStdString(m_tablePatient->asString("CLIENT")).trimmed();
    // The kind follows the table the code was found in: a search that failed decides nothing
    // (the code might lie in either), it is shown and the kind stays as it was.
    if (m_files.Patient) {
        Messages::statusError(m_files.Patient->refresh());
        auto found = FindCode(*m_files.Patient, "CODE", "CODE", code);
        const bool failed = ReportFailure(found);
        if (!failed && *found)
            Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("CLIENTTYPE"), "P"));
        // The patient file's CODE tag is selected again after the search, whatever the search left
        // it on.
        Messages::statusError(m_files.Patient->setIndex("CODE"));
        if (failed) return;
    }
    if (m_files.Contact) {
        Messages::statusError(m_files.Contact->refresh());
        auto found = FindCode(*m_files.Contact, "CODE", "CODE", code);
        if (ReportFailure(found)) return;
        if (*found)
            Messages::statusError(m_dsPatient->setFieldText(QStringLiteral("CLIENTTYPE"), "G"));
    }
    SpeedButtonClientClick();
}

}  // namespace tolvenix::ui
