#pragma once

#include <QDialog>

#include "billing/ui/finance/charge_run_fields.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kFinanceChargeCaption = QStringLiteral("Generate Finance Charges");

// "Generate Finance Charges": the run's inputs with their defaults; "&OK" runs the charge with
// a progress window whose Cancel stops it between patients, and closes when it ran through.
class TFinanceChargeForm : public QDialog {
    Q_OBJECT
public:
    explicit TFinanceChargeForm(TFileForm& files, QWidget* parent = nullptr);

    ChargeRunFields Fields;
    DateEdit* EditEffective = nullptr;
    DateEdit* EditThrough = nullptr;
    QLineEdit* EditRate = nullptr;
    QLineEdit* EditMinimumBalance = nullptr;
    QLineEdit* EditMinimumCharge = nullptr;

    void accept() override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
