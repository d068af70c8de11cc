#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;

namespace tolvenix::ui {

// "Label Options": the first label row and column to print on a label sheet (1-based, both
// empty when shown). OK gives Accepted.
class TLabelOptionsForm : public ResultDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Label Options");

    explicit TLabelOptionsForm(QWidget* parent = nullptr);

    // The numbers taken by OK, 0 when left blank.
    int row() const { return m_row; }
    int column() const { return m_column; }

    QLineEdit* MaskEditRow;
    QLineEdit* MaskEditCol;

    // OK takes the typed numbers; one that is no number from 0 to 999 is told and OK does nothing.
    void accept() override;

private:
    int m_row = 0;
    int m_column = 0;
};

}  // namespace tolvenix::ui
