#pragma once

#include <QDate>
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

// Prints a built deposit work table of a day through the "DEPOSIT" report; the templates
// subsystem installs it.
using DepositPrintHook = std::function<void(DepositTable table, const QDate& date)>;

// "Print Bank Deposit": the cash, the bank and the day; "&OK" builds the deposit work table and
// hands it to `Built` when set, else to the print hook (without either it is closed).
class TBankDepositForm : public QDialog {
    Q_OBJECT
public:
    explicit TBankDepositForm(TFileForm& files, QWidget* parent = nullptr);

    QLineEdit* EditCash = nullptr;
    QLineEdit* EditBankName = nullptr;
    QLineEdit* EditAccount = nullptr;
    DateEdit* EditDate = nullptr;
    std::function<void(DepositTable&)> Built;
    static void setPrintHook(DepositPrintHook hook);

    void accept() override;

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
