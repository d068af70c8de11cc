#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/ui/shell/child_form.h"
#include "templates/custom_report_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TAutoFillPanel;

inline const QString kCustomPrintCaption = QStringLiteral("Print Custom Report");

// "Print Custom Report" (window 34): the report code, up to five filters, and Print or Preview.
// Made anew by each caller and freed when closed; a caller may set the code and the run
// settings first, and may start the run itself.
class TCustomPrintForm : public TChildForm {
    Q_OBJECT
public:
    explicit TCustomPrintForm(TFileForm& files, QWidget* parent = nullptr);
    ~TCustomPrintForm() override;

    // Shows the window centred across, its top at (screen height - 300) / 2.
    void FormSetup();
    // Puts the code into the report edit and loads the definition's filters.
    void SetReportCode(const QString& code);
    void BitBtnPrintClick(bool preview);
    // F5 or the button beside the code: the list of column and form reports; a chosen code is
    // put into the edit.
    void ListReports();

    CustomRunSettings Settings;
    // Told after the run, to close and delete a work table a caller handed over.
    std::function<void()> DropWorkTable;

    QLineEdit* MaskEditReport;
    QToolButton* SpeedButtonReport;
    QCheckBox* CheckBox1;
    QGroupBox* GroupBoxFilters;
    std::array<QComboBox*, 5> ComboBoxFile{};
    std::array<QComboBox*, 5> ComboBoxField{};
    std::array<QComboBox*, 5> ComboBoxOperator{};
    std::array<QLineEdit*, 5> EditData{};
    QPushButton* BitBtnPrint;
    QPushButton* BitBtnPreview;
    QPushButton* BitBtnHelp;
    QPushButton* BitBtnCancel;

private:
    void reportChanged();
    void fillFiles(int row);
    void fillFields(int row, const QString& field);
    std::array<ReportFilter, 5> filters() const;

    TFileForm& m_files;
    std::optional<ReportDefinition> m_definition;
    TAutoFillPanel* m_panel;
};

}  // namespace tolvenix::ui
