#pragma once

#include "core/maintenance/practice_selection.h"
#include "core/ui/kit/result_dialog.h"

class QLineEdit;

namespace tolvenix::ui {

// "Select Practice Form": a new practice code (1 to 5 letters or digits); OK opens, and so
// creates, that practice (13).
class TSelectPracticeForm : public ResultDialog {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Select Practice Form");
    static inline const QString kCodeLabel =
        QStringLiteral("New &practice code (1 to 5 letters or digits):");
    TSelectPracticeForm(PracticeSwitch with, QWidget* parent = nullptr);

    QLineEdit* MaskEdit1() const { return m_edit; }
    void ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PracticeSwitch m_switch;
    QLineEdit* m_edit;
};

}  // namespace tolvenix::ui
