#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolvenix::ui {

// "Edit Lookup Code": one code (up to 10 letters or digits, upper case) and its description.
// OK refuses an empty code with a message; the result word is 13 after OK.
class TLookupForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 35;

    explicit TLookupForm(QWidget* parent = nullptr);

    QLineEdit* MaskEditCode = nullptr;
    QLineEdit* EditDescription = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnHelp = nullptr;

    void OKClick();
};

}  // namespace tolvenix::ui
