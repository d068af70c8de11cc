#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/ui/shell/child_form.h"
#include "templates/claims/claim_print.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kPrintInsuranceCaption = QStringLiteral("Print Insurance Claims");
inline const QString kClaimsProcessed = QStringLiteral("%1 claim(s) processed.");

// "Print Insurance Claims" (window 90): the claim type, form and options, the ranges of bills,
// and Print or Preview. Made anew by each caller and freed when closed; it stays open when the
// facility or the form is refused so the user can correct them.
class TPrintInsuranceForm : public TChildForm {
    Q_OBJECT
public:
    explicit TPrintInsuranceForm(TFileForm& files, QWidget* parent = nullptr);
    ~TPrintInsuranceForm() override;

    // Loads the form code and check boxes from the practice record, shows the options page with
    // the focus on the form code.
    void FormSetup();
    void ComboBoxTypeChange();
    // The billing window's claim print: its bill (or estimate), every claim of it reprinted.
    void SetSingleBill(double bill, bool estimate);
    // The choices as typed; nullopt when a bill number of the range was refused (and told).
    std::optional<ClaimRunOptions> options() const;
    void BitBtnPrintClick(bool preview);

    // The dialogs of a run, replaceable by tests.
    std::function<bool(QString*)> AskFileName;
    std::function<ExistingFileChoice(bool cancellable)> AskExistingFile;
    std::function<int(InsuranceLabelTable&, bool electronic)> PrintLabels;

    QTabWidget* PageControl = nullptr;
    QComboBox *ComboBoxType = nullptr, *ComboBoxInsurance = nullptr, *ComboBoxReprint = nullptr;
    QLineEdit* MaskEditForm = nullptr;
    DateEdit *MaskEditReprintDate1 = nullptr, *MaskEditReprintDate2 = nullptr;
    QCheckBox *CheckBoxInsPmt = nullptr, *CheckBoxPatPmt = nullptr, *CheckBoxLabels = nullptr,
              *CheckBoxPlain = nullptr, *CheckBoxLog = nullptr, *CheckBoxNotes = nullptr,
              *CheckBoxEstimate = nullptr;
    QPushButton *BitBtnPrint = nullptr, *BitBtnPreview = nullptr, *BitBtnFacility = nullptr;

private:
    struct Range {
        QLineEdit *From, *To;
        ClaimBounds ClaimRunOptions::*bounds;  // nullptr: bill numbers or bill dates
    };
    QWidget* makeOptionsPage();
    QWidget* makeRangesPage();
    void saveOptions();
    void runLabels(InsuranceLabelTable& labels, bool electronic);
    bool refuseForm();

    TFileForm& m_files;
    std::vector<Range> m_ranges;
    QLineEdit *m_invoiceFrom = nullptr, *m_invoiceTo = nullptr;
    DateEdit *m_dateFrom = nullptr, *m_dateTo = nullptr;
};

}  // namespace tolvenix::ui
