#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;
class QRadioButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kNewReportCaption = QStringLiteral("Enter Report Code to Create");

// "Enter Report Code to Create" (window 35): a new definition's code, description and kind.
// Result 13 when one was made; the shared definition cursor then stands on it.
class TNewReportForm : public ResultDialog {
    Q_OBJECT
public:
    explicit TNewReportForm(TFileForm& files, QWidget* parent = nullptr);
    void OKClick();

    QLineEdit* MaskEditCode;
    QLineEdit* EditDesc;
    QRadioButton* RadioColumn;
    QRadioButton* RadioForm;
    QRadioButton* RadioStatement;
    QRadioButton* RadioInsurance;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
