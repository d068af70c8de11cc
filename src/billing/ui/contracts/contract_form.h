#pragma once

#include "billing/ui/finance/charge_run_form.h"

class QLineEdit;

namespace tolvenix::ui {

inline const QString kContractCaption = QStringLiteral("Generate Contract Payments");

// "Generate Contract Payments": bills the next instalment of each selected contract, with a
// progress window whose Cancel stops the run between patients.
class TContractForm : public ChargeRunForm {
    Q_OBJECT
public:
    explicit TContractForm(TFileForm& files, QWidget* parent = nullptr);

    DateEdit* EditLastCharge = nullptr;
    QLineEdit* EditContractType = nullptr;

    void accept() override;
};

}  // namespace tolvenix::ui
