#pragma once

#include <QDate>

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

class DateEdit;

inline const QString kGotoDateCaption = QStringLiteral("Schedule Date");

// The go-to-date dialog (window 19): a typed or picked date for the day view.
class TGotoDateForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 19;

    explicit TGotoDateForm(QWidget* parent = nullptr);

    QDate chosenDate() const { return m_chosen; }
    DateEdit* dateEdit() const { return m_edit; }
    void BitBtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DateEdit* m_edit;
    QDate m_chosen;
};

}  // namespace tolvenix::ui
