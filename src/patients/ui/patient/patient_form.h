#pragma once

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "core/ui/kit/call_back.h"
#include "core/ui/shell/child_form.h"
#include "patients/custom/custom_field_grid.h"
#include "patients/records/rule_outcome.h"
#include "patients/ui/record_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace tolvenix {
class TFileForm;
}
namespace tolvenix::patients {
class ImageCollectionView;
class PhotoFrame;
class PhotoMenu;
}  // namespace tolvenix::patients

namespace tolvenix::ui {

class AutoFillHint;
class CustomFieldGrid;
class DataSource;
class DateEdit;
class TAutoFillPanel;
class ToothChartPanel;
class WindowFactory;

inline const QString kReferralTypeFirstMessage =
    QStringLiteral("You must first select the referral type before listing referrals.");
inline const QString kUpdateAddressQuestion =
    QStringLiteral("Update all addresses from this family to be the same as %1?");
inline const QString kAddressesNotUpdatedMessage =
    QStringLiteral("%1 address(es) could not be updated: the record is in use or was refused.");

// How the responsible-party dialog is asked for one use: the window's record, which kind and
// code fields it binds ("CLIENTTYPE"/"CLIENT" or an insured block's), whether Zoom is offered.
// The dialog answers its result word (13 OK, 116 Zoom).
struct PartyDialogUse {
    DataSource* record = nullptr;
    QString typeField;
    QString codeField;
    bool zoom = false;
    TCallBack* callBack = nullptr;  // the dialog's return target, armed by the window
};
using PartyDialog = std::function<int(const PartyDialogUse& use, QWidget* parent)>;

// "Patient File" (window 69, and extra instances that free themselves): one patient's record
// over eleven pages, through cursors of its own on the practice files.
class TPatientForm : public TChildForm, public RecordWindow {
    Q_OBJECT
public:
    static constexpr int FormNumber = 69;
    static constexpr int kZoomResult = 116;
    static constexpr int kHelpContext = 1;

    TPatientForm(TFileForm& files, WindowFactory* factory, Lifetime lifetime,
                 QWidget* parent = nullptr);
    ~TPatientForm() override;

    // The responsible-party dialog (the guarantor windows install it); without it the
    // responsible-party and insured-party buttons are disabled.
    static void setPartyDialog(PartyDialog dialog);
    static PartyDialog& partyDialogHook();

    // RecordWindow
    void SetStartCode(const QString& code) override { StartCode = code; }
    void FormSetup() override;
    void NewRecord() override { BitBtnNewClick(); }
    bool GotoRecord(uint32_t recordNumber) override;
    TCallBack& CallBack() override { return m_callBack; }
    DataSource* RecordSource() override { return m_dsPatient; }

    QString StartCode;
    int StartRecord = 0;
    bool FreeOnClose = false;

    // Default Patient Settings: the template patient "0" is edited (before FormSetup).
    void setDefaultSettingsMode(bool on) { m_defaultSettings = on; }
    bool defaultSettingsMode() const { return m_defaultSettings; }

    db::Cursor* TablePatient() const { return m_tablePatient.get(); }
    DataSource* patientSource() const { return m_dsPatient; }
    QTabWidget* pageControl() const { return m_pages; }
    QWidget* page(const QString& objectName) const;

    void BitBtnNewClick();
    void BitBtnDeleteClick();
    void BitBtnSearchClick();
    void BitBtnOKClick();
    void BitBtnCancelClick();
    void SpeedButtonClientClick();
    // The header refresh after every move and change of the patient row.
    void TablePatientAfterScroll();
    void ChangePageControl();
    void showPageOne();
    // Posts a pending row through the rules; false (message shown, field focused) when refused.
    bool postPatient();
    // The last refusal of the rules on post (empty when the last post went through).
    const RuleOutcome& lastRefusal() const { return m_refusal; }

    // Ledger page
    enum class BillingAction { NewBill, NewPlan, EditItem };
    // "&New Bill", "Ne&w Plan" and "Edit &Item": a billing window of their own.
    void billingClick(BillingAction action);
    // The row's totals after a bill or payment closed elsewhere: read again and shown, with the
    // page that lists them; a row being typed stays as typed and shows them on the next move.
    void rereadTotals();
    void CheckBoxEstimateClick();
    void MaskEditLedgerDate1Change();
    QTableWidget* ledgerLines() const { return m_ledgerLines; }
    QTableWidget* ledgerBills() const { return m_ledgerBills; }
    QCheckBox* ledgerOption(const QString& objectName) const;
    DateEdit* ledgerFrom() const { return m_ledgerFrom; }
    DateEdit* ledgerTo() const { return m_ledgerTo; }
    // Family, reminders, appointments
    QTableWidget* familyGrid() const { return m_familyGrid; }
    QTableWidget* recallGrid() const { return m_recallGrid; }
    QTableWidget* apptGrid() const { return m_apptGrid; }
    void BitBtnNewMemberClick();
    void BitBtnUpdateAddressClick();
    void BitBtnFamilyZoomClick();
    void BitBtnNewApptClick();
    // "&New" (new) and "E&dit" of the reminders page.
    void reminderClick(bool isNew);
    void BitBtnApptZoomClick();
    // Notes page
    void NotesImportClick();
    void NotesExportClick();
    void NotesPrintClick();
    QPlainTextEdit* notesMemo() const { return m_notes; }
    // Header
    QLabel* clientLabel() const { return m_labelClient; }
    QLabel* ageLabel() const { return m_labelAge; }
    QLabel* statusText() const { return m_status; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    CustomFieldGrid* customGrid() const { return m_customGrid; }
    QString insuranceTabText(int block) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (patient_form_pages.cpp and the page files)
    void buildPageOne(QWidget* page);
    void buildPageTwo(QWidget* page);
    void buildPageThree(QWidget* page);
    void buildBillingPage(QWidget* page);
    void buildFamilyPage(QWidget* page);
    void buildNotesPage(QWidget* page);
    void buildLedgerPage(QWidget* page);
    void buildRecallPage(QWidget* page);
    void buildApptPage(QWidget* page);
    void buildButtons();
    // The referral code's hint for a referral type.
    void referralHintFor(const QString& type);
    void wireCodeField(QLineEdit* edit, QToolButton* list, int tableNumber,
                       const QString& typeFilter, std::function<void()> pick);

    // State
    db::Status openTables();
    void closeTables();
    db::Status openImages();
    void setPagesShown();
    void InsertMode();
    void EditMode();
    void navigate(int how);
    bool leaveRow();
    void refreshSharedPatient();
    // The insurers' names; a failed search shows none and is kept in `failures` (reported by
    // the caller), or reported at once without it.
    void refreshInsuranceNames(FirstFailure* failures = nullptr);
    void DBEditInsCodeChange(int block);

    // Opens the line, bill, reminder and appointment cursors (lines and bills of the view); the
    // first failure (a page whose cursor would not open shows nothing).
    db::Status reopenPageTables();

    // Pickers (patient_form_billing.cpp)
    void pickContact(int view, const QString& field);
    void pickProvider();
    void pickFeeSchedule();
    void pickReferral();
    void pickLookup(const QString& type, const QString& field);
    void pickInsured(int block);
    void GuarantorCallBack();
    void coPayClick();

    // Pages
    void fillLedger();
    // The ledger grids' column widths for their width and the view (estimates or bills).
    void sizeLedgerColumns();
    void fillLedgerNotes();
    void SetLedgerRange();
    void fillFamily();
    void fillRecalls();
    void fillAppts();

    TFileForm& m_files;
    QPointer<WindowFactory> m_factory;
    TCallBack m_callBack;
    bool m_defaultSettings = false;
    bool m_opened = false;
    int m_returnRecord = 0;
    RuleOutcome m_refusal;

    std::unique_ptr<db::Cursor> m_tablePatient;
    std::unique_ptr<db::Cursor> m_tableTran;
    std::unique_ptr<db::Cursor> m_tableInvoice;
    std::unique_ptr<db::Cursor> m_tableRecall;
    std::unique_ptr<db::Cursor> m_tableAppt;
    std::unique_ptr<db::Cursor> m_tableImage;
    DataSource* m_dsPatient;
    DataSource* m_dsImage;
    QString m_imagesPath;

    QWidget* m_content = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_targetPage = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_status = nullptr;
    TAutoFillPanel* m_autoFill = nullptr;

    // Page 1
    QLabel* m_labelClient = nullptr;
    QToolButton* m_clientButton = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLabel* m_codeText = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLabel* m_labelAge = nullptr;
    QLabel* m_labelBalance = nullptr;
    QLabel* m_labelFamilyBalance = nullptr;
    QLabel* m_labelLastPayment = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_photoButton = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    patients::PhotoFrame* m_photo = nullptr;
    patients::PhotoMenu* m_photoMenu = nullptr;
    // Page 2, 3
    QComboBox* m_refType = nullptr;
    CustomFieldGrid* m_customGrid = nullptr;
    // Billing
    QTabWidget* m_insurance = nullptr;
    QLabel* m_insCompany[3] = {};
    QLabel* m_insured[3] = {};
    QLineEdit* m_insCode[3] = {};
    // Family, reminders, appointments
    QTableWidget* m_familyGrid = nullptr;
    QTableWidget* m_recallGrid = nullptr;
    QTableWidget* m_apptGrid = nullptr;
    QCheckBox* m_recallPast = nullptr;
    QCheckBox* m_apptPast = nullptr;
    QPlainTextEdit* m_recallNote = nullptr;
    QPlainTextEdit* m_apptNote = nullptr;
    QPushButton* m_apptZoom = nullptr;
    QPushButton* m_apptNew = nullptr;
    QPushButton* m_recallNew = nullptr;
    QPushButton* m_recallEdit = nullptr;
    std::vector<uint32_t> m_recallRows;
    std::vector<uint32_t> m_apptRows;
    // Notes
    QPlainTextEdit* m_notes = nullptr;
    // Ledger
    QTableWidget* m_ledgerLines = nullptr;
    QTableWidget* m_ledgerBills = nullptr;
    QWidget* m_ledgerDates = nullptr;
    DateEdit* m_ledgerFrom = nullptr;
    DateEdit* m_ledgerTo = nullptr;
    QCheckBox* m_summary = nullptr;
    QCheckBox* m_paymentsOnly = nullptr;
    QCheckBox* m_unpaid = nullptr;
    QCheckBox* m_family = nullptr;
    QCheckBox* m_estimates = nullptr;
    QPlainTextEdit* m_ledgerNotes = nullptr;
    QPushButton* m_editItem = nullptr;
    QLabel* m_ledgerBalance = nullptr;
    QLabel* m_ledgerFamilyBalance = nullptr;
    QLabel* m_ledgerLastPayment = nullptr;
    std::vector<uint32_t> m_lineRows;
    std::vector<uint32_t> m_billRows;
    // Chart and images
    ToothChartPanel* m_chart = nullptr;
    QPointer<patients::ImageCollectionView> m_images;
    // Bottom row
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    QWidget* m_navigator = nullptr;
    bool m_filling = false;
    // F5 of a code edit opens its picker; names and addresses are proper-cased when left.
    QHash<QObject*, std::function<void()>> m_pickers;
    QList<QLineEdit*> m_properCase;
    // The referral edit's hint: over the patients, or over the physicians, by the referral type.
    QLineEdit* m_referral = nullptr;
    QPointer<AutoFillHint> m_referralHint;
    bool m_referralHintOnPatients = false;
    QLineEdit* m_zip = nullptr;
    QLineEdit* m_city = nullptr;
};

}  // namespace tolvenix::ui
