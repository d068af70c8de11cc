#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kFeeFormCaption = QStringLiteral("Create New Fee Schedule");

// "Create New Fee Schedule": a new schedule, priced at the codes' standard fees or copied from
// another schedule. Made for each use; result 13 after a successful OK.
class TFeeForm : public ResultDialog {
    Q_OBJECT

public:
    explicit TFeeForm(TFileForm& files, QWidget* parent = nullptr);

    void OKClick();
    void CopyFromListClick();

    QLineEdit* EditCode = nullptr;
    QLineEdit* EditDescription = nullptr;
    QLineEdit* EditCopyFrom = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFileForm& m_files;
};

// A fee schedule code edit: up to 10 letters or digits, upper-cased as they are typed.
QLineEdit* NewFeeScheduleEdit(QWidget* parent, const char* objectName);

}  // namespace tolvenix::ui
