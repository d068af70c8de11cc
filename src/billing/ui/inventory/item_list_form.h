#pragma once

#include "core/ui/kit/result_dialog.h"
#include <memory>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace tolvenix {
class TFileForm;
class TReportForm;
}  // namespace tolvenix

namespace tolvenix::ui {

inline constexpr int kItemListMode = 1;
inline constexpr int kReorderMode = 2;

// "Print Inventory Item List" (mode 1) and "Print Inventory Reorder Report" (mode 2): a range of
// billing codes, "Include:" (item list only), "&Print" and "Previe&w". Frees itself when closed.
class TItemListForm : public ui::ResultDialog {
    Q_OBJECT
public:
    TItemListForm(TFileForm& files, int mode, QWidget* parent = nullptr);

    QLineEdit* EditFrom = nullptr;
    QLineEdit* EditTo = nullptr;
    QGroupBox* GroupInclude = nullptr;
    QRadioButton* RadioInventory = nullptr;
    QRadioButton* RadioAll = nullptr;

    // Prints (or previews) and closes; `writer` replaces the printer for tests.
    void Run(bool preview, TReportForm* writer = nullptr);

private:
    TFileForm& m_files;
    int m_mode;
};

}  // namespace tolvenix::ui
