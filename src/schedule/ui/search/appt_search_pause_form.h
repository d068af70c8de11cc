#pragma once

#include "core/ui/kit/result_dialog.h"

class QLabel;

namespace tolvenix::ui {

inline const QString kApptFoundCaptionText = QStringLiteral("Appointment Found");

// The text search's pause (window 21): shows one hit; "Continue &Search" leaves the result word
// 0, "&Go to Appointment" sets 113, "&Cancel Search" (and the window's cancel) 27.
class TApptSearchPauseForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 21;
    static constexpr int kGoTo = 113;
    static constexpr int kCancelSearch = 27;

    explicit TApptSearchPauseForm(QWidget* parent = nullptr);
    void setHit(const QString& text);
    QLabel* label() const { return m_label; }

protected:
    void reject() override;

private:
    QLabel* m_label;
};

}  // namespace tolvenix::ui
