#pragma once

#include "billing/ui/finance/charge_run_form.h"

class QLineEdit;

namespace tolvenix::ui {

inline const QString kFinanceChargeCaption = QStringLiteral("Generate Finance Charges");
inline constexpr int kFinanceChargeHelpContext = 43;

// "Generate Finance Charges": the run's inputs with their defaults; "&OK" runs the charge with
// a progress window whose Cancel stops it between patients, and closes when it ran through.
class TFinanceChargeForm : public ChargeRunForm {
    Q_OBJECT
public:
    explicit TFinanceChargeForm(TFileForm& files, QWidget* parent = nullptr);

    DateEdit* EditThrough = nullptr;
    QLineEdit* EditRate = nullptr;
    QLineEdit* EditMinimumBalance = nullptr;
    QLineEdit* EditMinimumCharge = nullptr;

    void accept() override;
};

}  // namespace tolvenix::ui
