#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kDeleteFeeScheduleCaption = QStringLiteral("Delete Fee Schedule");

// "Delete Fee Schedule": deletes a schedule with its fees and moves its patients and insurance
// companies to another schedule (or to none). Made for each use; the opener fills the schedule.
class TDeleteFeeScheduleForm : public ui::ResultDialog {
    Q_OBJECT

public:
    explicit TDeleteFeeScheduleForm(TFileForm& files, QWidget* parent = nullptr);

    void OKClick();

    QLineEdit* EditDelete = nullptr;
    QLineEdit* EditReassign = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
