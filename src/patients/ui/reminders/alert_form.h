#pragma once

#include <QDialog>

#include "patients/reminders/check_recall.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kPatientAlertCaption = QStringLiteral("Patient Alert");

// "Patient Alert": one due alert of a patient, shown modally with a beep; "Remove Alert" ticked
// when it closes deletes that reminder. One instance lives as long as the program.
class TAlertForm : public QDialog {
    Q_OBJECT

public:
    explicit TAlertForm(TFileForm& files, QWidget* parent = nullptr);

    // Shows every due alert of `patient` for `kind` ("L", "A" or "B"), one dialog each in date
    // order; a read or delete failure is shown in an error box.
    void CheckRecall(const QString& patient, const QString& kind);
    // One alert: fills the dialog, shows it modally and answers whether Remove Alert was ticked.
    bool ShowAlert(const PatientAlert& alert);

    QLabel* LabelCode = nullptr;
    QLabel* LabelName = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBoxRemove = nullptr;
    QPushButton* BitBtnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFileForm& m_files;
};

// The program's Patient Alert dialog (nullptr before InstallRecordWindows made it).
TAlertForm* AlertForm();
void SetAlertForm(TAlertForm* form);

}  // namespace tolvenix::ui
