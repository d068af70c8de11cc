#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "billing/reports/financial_report_options.h"
#include "core/ui/shell/child_form.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;
class TGraphForm;
class TAutoFillPanel;

// A pick list opened from a range edit: the chosen code, nothing when closed without a choice.
using RangePicker = std::function<std::optional<QString>(QWidget* parent)>;

// The pick lists of the range edits; a list that is not there leaves its buttons disabled.
struct TranJournalPickLists {
    RangePicker employees;
    RangePicker providers;
    RangePicker guarantors;
    RangePicker insurers;
    RangePicker patients;
    RangePicker billingCodes;
    RangePicker feeSchedules;
    RangePicker patientType1;
    RangePicker patientType2;
};

// One "From:"/"To:" pair of range edits with their list buttons.
struct RangeEdits {
    QLabel* label = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QToolButton* fromButton = nullptr;
    QToolButton* toButton = nullptr;
};

// The financial report options (window 26): which report it serves is set by its `Tag` before
// FormSetup. Print and Preview run the report of the Tag; every run ends by closing the window,
// which frees it.
class TTranJournalForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 26;
    static inline const QString kRangeOfGuarantors = QStringLiteral("Range of Guarantors:");
    static inline const QString kInsuranceCompanies = QStringLiteral("Insurance Companies:");

    TTranJournalForm(TFileForm& files, TranJournalPickLists picks,
                     std::function<TGraphForm*()> graphWindow, QWidget* parent = nullptr);
    ~TTranJournalForm() override;

    int Tag = 0;
    void FormSetup();
    // Print (false) or Preview (true).
    void BitBtnPrintClick(bool preview);
    // The typed values of the edits; nothing (after an error box) when a date or bill number
    // is not one.
    std::optional<TranJournalOptions> Options();

    QTabWidget* PageControl1 = nullptr;
    RangeEdits Employees, Providers, Guarantors, Patients, Invoices, Types1, Types2, FeeSchedules,
        BillingCodes, GLAccounts;
    DateEdit *MaskEditDate1 = nullptr, *MaskEditDate2 = nullptr;
    DateEdit *MaskEditBillDate1 = nullptr, *MaskEditBillDate2 = nullptr;
    DateEdit *MaskEditEntryDate1 = nullptr, *MaskEditEntryDate2 = nullptr;
    QComboBox* ComboBoxFilter = nullptr;
    QLineEdit* MaskEditNotes = nullptr;
    QCheckBox* CheckBoxProviderTotals = nullptr;
    QCheckBox* CheckBoxAR = nullptr;
    QCheckBox* CheckBoxTotalsOnly = nullptr;
    QCheckBox* CheckBoxNotes = nullptr;
    QPushButton* BitBtnPrint = nullptr;
    QPushButton* BitBtnPreview = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOptionsTab();
    QWidget* buildRangesTab();
    RangeEdits addRange(QGridLayout* grid, int row, const QString& caption,
                        const QString& name, int maxLength);
    DateEdit* addDates(QGridLayout* grid, int row, const QString& caption, const QString& name,
                       DateEdit** to);
    void pick(const RangePicker& picker, QLineEdit* edit, QLineEdit* to, QWidget* next);
    void runReport(const TranJournalOptions& options, bool preview);
    void runGraph(const TranJournalOptions& options, bool preview);
    FinancialReport report() const { return FinancialReport(Tag); }

    TFileForm& m_files;
    TranJournalPickLists m_picks;
    std::function<TGraphForm*()> m_graphWindow;
    TAutoFillPanel* m_autoFill = nullptr;
    QList<QPair<QLineEdit*, std::function<void()>>> m_f5;  // what F5 opens in an edit
};

}  // namespace tolvenix::ui
