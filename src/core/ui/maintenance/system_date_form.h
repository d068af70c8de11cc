#pragma once

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

class DateEdit;

// "Tolvenix System Date": sets the working date new entries start from.
class TSystemDateForm : public ResultDialog {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Tolvenix System Date");
    explicit TSystemDateForm(QWidget* parent = nullptr);

    DateEdit* MaskEditDate() const { return m_edit; }
    // OK: a valid date becomes the system date and the dialog closes; otherwise the date
    // error box and the dialog stays.
    void ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DateEdit* m_edit;
};

}  // namespace tolvenix::ui
