#pragma once

#include <QString>
#include <vector>

#include "core/ui/shell/child_form.h"
#include "templates/statements/aging_options.h"
#include "templates/ui/statements/range_rows.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;
class TAutoFillPanel;

inline const QString kPatientAgingReportCaption = QStringLiteral("Patient Aging Report");
inline const QString kInsuranceAgingReportCaption = QStringLiteral("Insurance Aging Report");

// The aging window (window 54): the options and ranges of the patient or the insurance aging
// report, and Print or Preview. Made anew by each caller and freed when closed.
class TAgingForm : public TChildForm {
    Q_OBJECT
public:
    TAgingForm(TFileForm& files, AgingReport report, QWidget* parent = nullptr);
    ~TAgingForm() override;

    AgingReport report() const { return m_report; }
    // Sizes and centres the window, shows the options tab, fills the remembered choices and the
    // effective date, and puts the focus on the report form (on "Insurance to Print" in
    // insurance aging).
    void FormSetup();
    AgingOptions options() const;
    void BitBtnPrintClick(bool preview);

    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* MaskEditForm = nullptr;
    DateEdit* MaskEditEffectiveDate = nullptr;
    QLineEdit* MaskEditBalance = nullptr;
    QComboBox* ComboBoxInsurance = nullptr;
    QButtonGroup* RadioGroupInclude = nullptr;
    QComboBox* ComboBoxAging = nullptr;
    QCheckBox* CheckBoxAssign = nullptr;
    RangeRows* Ranges = nullptr;

private:
    QWidget* makeOptionsTab();
    QWidget* makeRangesTab();

    TFileForm& m_files;
    AgingReport m_report;
    QTabWidget* m_tabs = nullptr;
    TAutoFillPanel* m_hint = nullptr;
    std::vector<std::pair<TextRange AgingOptions::*, RangeRowEdits>> m_ranges;
};

}  // namespace tolvenix::ui
