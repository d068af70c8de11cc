#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace tolvenix {
class TFileForm;
struct DepositTable;
}  // namespace tolvenix

namespace tolvenix::ui {

class DateEdit;

inline const QString kBankDepositCaption = QStringLiteral("Print Bank Deposit");

// "Print Bank Deposit": the cash, the bank and the day; "&OK" builds the deposit work table.
// Printing it through the "DEPOSIT" report comes with the custom report printer; until then
// the table is handed to `Built` (when set) and closed.
class TBankDepositForm : public QDialog {
    Q_OBJECT
public:
    explicit TBankDepositForm(TFileForm& files, QWidget* parent = nullptr);

    QLineEdit* EditCash = nullptr;
    QLineEdit* EditBankName = nullptr;
    QLineEdit* EditAccount = nullptr;
    DateEdit* EditDate = nullptr;
    std::function<void(DepositTable&)> Built;

    void accept() override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
