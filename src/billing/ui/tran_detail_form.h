#pragma once

#include "core/ui/kit/result_dialog.h"

class QCheckBox;
class QLineEdit;

namespace tolvenix {
class BillSession;
}

namespace tolvenix::ui {

inline const QString kTranDetailCaption = QStringLiteral("Item Detail Options");

// "Item Detail Options": the claim details and billing flags of the current bill line and the
// bill's diagnosis codes. OK posts the line under the line rules and the bill's diagnoses, and
// closes once both are stored: a refused or failed step is told and the window stays open with
// what was typed; Cancel changes nothing.
class TTranDetailForm : public ui::ResultDialog {
    Q_OBJECT
public:
    TTranDetailForm(BillSession& session, QWidget* parent = nullptr);

    QLineEdit* EditPatResp = nullptr;
    QLineEdit* EditDiag = nullptr;
    QCheckBox* CheckBillPat = nullptr;
    QCheckBox* CheckBillIns = nullptr;
    QCheckBox* CheckBillNever = nullptr;
    QCheckBox* CheckDeduct = nullptr;
    QCheckBox* CheckTaxable = nullptr;

    void accept() override;

private:
    QLineEdit* lineEdit(const char* field, int width);
    // Each true once its values are stored (or nothing changed); false after telling why.
    bool storeLine();
    bool storeBillDiagnoses();

    BillSession& m_session;
    QList<QPair<QLineEdit*, QString>> m_lineEdits;
    QList<QPair<QCheckBox*, QString>> m_checks;
    QLineEdit* m_billDiag[4] = {};
};

}  // namespace tolvenix::ui
