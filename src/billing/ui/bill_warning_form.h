#pragma once

#include "billing/balance_reset.h"
#include "core/ui/kit/result_dialog.h"

class QCheckBox;
class QLabel;

namespace tolvenix::ui {

// "Warning!": what to do with a bill number given to two bills. "Correct" gives 13.
class TBillWarningForm : public ResultDialog {
    Q_OBJECT

public:
    explicit TBillWarningForm(QWidget* parent = nullptr);

    // Shows the two bills and waits for the answer.
    DuplicateBillAnswer ask(const QString& earlier, const QString& later);
    QCheckBox* stopWarnings() const { return m_stop; }

private:
    QLabel* m_earlier;
    QLabel* m_later;
    QCheckBox* m_stop;
};

}  // namespace tolvenix::ui
