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

    // The typed numbers, 0 when not a number.
    int row() const;
    int column() const;

    QLineEdit* MaskEditRow;
    QLineEdit* MaskEditCol;
};

}  // namespace tolvenix::ui
