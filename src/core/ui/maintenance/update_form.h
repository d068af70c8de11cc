#pragma once

#include <functional>

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

// "Tolvenix 5.00 Update": the question before the data files are rebuilt or converted, with a
// button that backs the data up first (the backup leaves the practice tables alone).
class TUpdateForm : public ResultDialog {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tolvenix 5.00 Update");
    TUpdateForm(std::function<void()> backup, QWidget* parent = nullptr);

private:
    std::function<void()> m_backup;
};

}  // namespace tolvenix::ui
