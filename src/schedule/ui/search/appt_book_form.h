#pragma once

#include "core/ui/kit/result_dialog.h"

class QLabel;

namespace tolvenix::ui {

inline const QString kOpenTimeFoundCaptionText = QStringLiteral("Open Time Found");

// The free-time search's offer (window 94): the candidate's date and time; "&Book Appointment"
// sets 13, "Skip to Next &Time" 40, "Skip to Next &Day" 34, "&Cancel Search" leaves 0.
class TApptBookForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 94;
    static constexpr int kNextTime = 40;
    static constexpr int kNextDay = 34;

    explicit TApptBookForm(QWidget* parent = nullptr);
    void setCandidate(const QString& date, const QString& time);
    QLabel* dateLabel() const { return m_date; }
    QLabel* timeLabel() const { return m_time; }

private:
    QLabel* m_date;
    QLabel* m_time;
};

}  // namespace tolvenix::ui
