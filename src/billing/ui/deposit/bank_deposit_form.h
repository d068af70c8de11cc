#pragma once

#include <QDate>
#include "core/ui/kit/result_dialog.h"
#include <functional>

class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
struct DepositTable;
}  // namespace tolvenix

namespace tolvenix::ui {

class DateEdit;

inline const QString kBankDepositCaption = QStringLiteral("Print Bank Deposit");

// "Print Bank Deposit": the cash, the bank and the day; "&OK" builds the deposit work table and
// hands it to `Built` when set, else to the print hook (without either OK stays disabled).
class TBankDepositForm : public ResultDialog {
    Q_OBJECT
public:
    explicit TBankDepositForm(TFileForm& files, QWidget* parent = nullptr);

    QLineEdit* EditCash = nullptr;
    QLineEdit* EditBankName = nullptr;
    QLineEdit* EditAccount = nullptr;
    DateEdit* EditDate = nullptr;
    std::function<void(DepositTable&)> Built;

    void accept() override;

protected:
    // OK is enabled only with somewhere to hand the table: never a button that does nothing.
    void showEvent(QShowEvent* event) override;

private:
    TFileForm& m_files;
    QPushButton* m_ok = nullptr;
};

}  // namespace tolvenix::ui
