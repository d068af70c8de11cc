#pragma once

#include <QStringList>

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

class DataSource;

inline const QString kCoPayCaption = QStringLiteral("Patient Co-Pay");

// "Patient Co-Pay": the co-pay method and percentages of the patient row of the window's data
// source. The values typed go into the row at once (the patient window posts it later); Cancel
// puts back the values the row had when the dialog opened.
class TCoPayForm : public ResultDialog {
    Q_OBJECT
public:
    explicit TCoPayForm(DataSource* patient, QWidget* parent = nullptr);

    void BitBtnOKClick();
    void BitBtnCancelClick();

protected:
    void reject() override;

private:
    DataSource* m_patient;
    QStringList m_before;  // CP_PATIENT, CP_PREV .. CP_OTHER, COPAY as they were
    bool m_restoring = false;
};

}  // namespace tolvenix::ui
