#pragma once

#include <QDialog>

#include "billing/ui/finance/charge_run_fields.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;

inline const QString kContractCaption = QStringLiteral("Generate Contract Payments");

// "Generate Contract Payments": bills the next instalment of each selected contract, with a
// progress window whose Cancel stops the run between patients.
class TContractForm : public QDialog {
    Q_OBJECT
public:
    explicit TContractForm(TFileForm& files, QWidget* parent = nullptr);

    ChargeRunFields Fields;
    DateEdit* EditEffective = nullptr;
    DateEdit* EditLastCharge = nullptr;
    QLineEdit* EditContractType = nullptr;

    void accept() override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
