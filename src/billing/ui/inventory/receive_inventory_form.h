#pragma once

#include "core/ui/kit/result_dialog.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kReceiveInventoryCaption = QStringLiteral("Receive Inventory");

// "Receive Inventory": posts received items one after the other (stock and average cost);
// "&Cancel" clears the entries, "C&lose" closes.
class TReceiveInventoryForm : public ui::ResultDialog {
    Q_OBJECT
public:
    explicit TReceiveInventoryForm(TFileForm& files, QWidget* parent = nullptr);

    QLineEdit* EditItem = nullptr;
    QLineEdit* EditQuantity = nullptr;
    QLineEdit* EditCost = nullptr;

    void BitBtnPostClick();
    void BitBtnCancelClick();

private:
    TFileForm& m_files;
};

}  // namespace tolvenix::ui
