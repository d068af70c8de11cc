#pragma once

#include <memory>

#include "core/ui/shell/child_form.h"
#include "tolvenix/db/status.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tolvenix {
class TFileForm;
class FeeAdjustSession;
}

namespace tolvenix::ui {

class CodeNameModel;
class DataSource;

inline const QString kFeeAdjustCaption = QStringLiteral("Adjust Fee Schedule");

// "Adjust Fee Schedule": raises or lowers a schedule's procedure fees by an amount or a
// percentage with rounding, shows the new fees for checking and typing, and saves them. Holds
// the fee-detail file exclusively while open; a new window each time, freed when closed.
class TFeeAdjustForm : public TChildForm {
    Q_OBJECT

public:
    explicit TFeeAdjustForm(TFileForm& files, QWidget* parent = nullptr);
    ~TFeeAdjustForm() override;

    // Takes the fee file; false (the window closed) when another holder has it.
    bool FormSetup();
    void CalculateClick();
    void SaveClick();
    void ScheduleListClick();
    void ExportClick();
    void ImportClick();

    QLineEdit* EditSchedule = nullptr;
    QLabel* LabelDescription = nullptr;
    QLineEdit* EditAmount = nullptr;
    QLineEdit* EditPercent = nullptr;
    QComboBox* ComboBoxRounding = nullptr;
    QLineEdit* EditRoundTo = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnCalculate = nullptr;
    QPushButton* BitBtnSave = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnImport = nullptr;
    QPushButton* BitBtnExport = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSchedule();
    // Posts a typed fee; whether a schedule is shown (else the error box).
    bool scheduleReady();
    db::Result<QString> codeDescription(const QString& code);

    TFileForm& m_files;
    std::unique_ptr<FeeAdjustSession> m_session;
    DataSource* m_source = nullptr;
    CodeNameModel* m_model = nullptr;
};

}  // namespace tolvenix::ui
