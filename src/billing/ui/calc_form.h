#pragma once

#include "core/ui/kit/result_dialog.h"
#include <QPointer>

#include "billing/calc/calculator.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvenix::ui {

class TBillingForm;

inline const QString kCalcCaption = QStringLiteral("Calculator");

// The pop-up calculator. When shown it finds where its result may go: the amount of the line
// in the billing window's grid, or the edit that had the focus (not a date or telephone edit);
// "Paste Result" puts the display there and closes.
class TCalcForm : public ResultDialog {
    Q_OBJECT
public:
    explicit TCalcForm(QWidget* parent = nullptr);

    // Finds the paste target from the focused control, starts afresh and places the window.
    void prepare(QWidget* focused);
    QPushButton* BitBtnPaste = nullptr;
    QLabel* Display = nullptr;
    void press(const QString& key);
    void paste();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    Calculator m_calc;
    QPointer<TBillingForm> m_billing;
    QPointer<QLineEdit> m_edit;
};

// Makes the calculator and gives it to the main window's calculator item and button.
void InstallCalculator();

}  // namespace tolvenix::ui
