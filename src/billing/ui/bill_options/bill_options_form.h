#pragma once

#include "core/ui/kit/result_dialog.h"
#include <QMap>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tolvenix/db/cursor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tolvenix {
class TFileForm;
enum class ContactView;
}

namespace tolvenix::ui {

class BoundControls;
class DataSource;
class TAutoFillPanel;

inline const QString kBillOptionsCaption = QStringLiteral("Billing Options");

// What the caller of the bill options hands over.
struct BillOptionsRequest {
    db::Cursor* bill = nullptr;     // the caller's bill cursor, on the bill
    db::Cursor* party = nullptr;    // its responsible-party cursor, or none
    db::Cursor* patient = nullptr;  // its patient cursor, or none
    // The billing window takes the bill's provider and date after OK; none for batch payments.
    std::function<void(const QString& provider, int32_t date)> billingWindow;
};

// "Billing Options" (window 89): the header fields of one bill the lines do not carry, its
// insurance blocks and claim-form fields, on the caller's bill cursor. Every way of closing
// that stores the bill checks its provider first.
class TBillOptionsForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 89;
    enum Page { PageBilling, PagePrimary, PageSecondary, PageTertiary, PageDental, PageMedical,
                PageNotes };

    TBillOptionsForm(TFileForm& files, BillOptionsRequest request, QWidget* parent = nullptr);
    ~TBillOptionsForm() override;

    void OKClick();
    void CancelClick();
    void UpdatePatientClick();
    void BillingHistoryClick();
    void VoiceDictationClick();
    // "Select Responsible Party" for the insured party of insurer 1, 2 or 3.
    void SelectPartyClick(int insurer);

    QWidget* control(const QString& field) const;

    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupInsurer[3] = {};
    QLabel* LabelCompany[3] = {};
    QLabel* LabelInsured[3] = {};
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnUpdatePatient = nullptr;
    QPushButton* BitBtnHistory = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBillingPage();
    QWidget* buildInsurancePage(int insurer);
    QWidget* buildDentalPage();
    QWidget* buildMedicalPage();
    QWidget* buildNotesPage();

    QLineEdit* dateEdit(QWidget* parent, const QString& field, bool steps = false);
    // A list button beside `edit`; F5 in the edit does the same. Disabled (and F5 idle) while
    // its window is not given.
    QToolButton* listButton(QLineEdit* edit, const QString& name, const QString& objectName,
                            bool enabled, std::function<void()> pick);
    // The address list button of a contact code field.
    QToolButton* addressListButton(QLineEdit* edit, const QString& field, ContactView view);
    // The code of the bill's patient: the caller's patient row, else the bill's PATIENT.
    QString ownPatientCode() const;

    // Stores the bill when it is being edited, after the provider check; false keeps the
    // dialog open.
    bool storeBill();
    void refreshLabels();
    void keepSnapshot();
    void restoreSnapshot();

    TFileForm& m_files;
    BillOptionsRequest m_request;
    DataSource* m_source = nullptr;
    TAutoFillPanel* m_panel = nullptr;
    std::unique_ptr<BoundControls> m_bound;
    std::map<QObject*, std::function<void()>> m_pickers;  // the F5 of each edit with a list
    std::vector<uint8_t> m_snapshot;
    std::string m_notes;
    bool m_editStartedHere = false;
};

// Shows the bill options for the caller's bill, modally; the entry of the billing window and
// the batch payment window.
int ShowBillOptions(TFileForm& files, const BillOptionsRequest& request, QWidget* parent);

}  // namespace tolvenix::ui
