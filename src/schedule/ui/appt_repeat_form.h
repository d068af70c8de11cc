#pragma once

#include <QString>
#include <array>

#include "core/ui/kit/result_dialog.h"
#include "schedule/repeat_rule.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tolvenix::ui {

class DateEdit;

inline const QString kRepeatCaption = QStringLiteral("Repeat Appointment");

// The repeat dialog (window 37): the repeat rule of the appointment open in the appointment
// dialog, and its exception dates through the exception list.
class TApptRepeatForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 37;
    static constexpr int kHelpContext = 41;

    explicit TApptRepeatForm(QWidget* parent = nullptr);

    // Loads the controls from the stored rule (nullptr for a new appointment). An empty end
    // date stays empty, so an open series is never given an end by an OK that did not set one.
    void FormShow(const RepeatRule* stored, int bookDate);
    // The rule the controls hold (what OK writes into the appointment dialog's record).
    RepeatRule rule() const;
    // The start date's text after OK (the empty date text when it is no date).
    QString startText() const;
    QString Exceptions;

    void setKind(int kind);
    void BitBtnOKClick();
    void ExceptionsClick();

    DateEdit* startEdit() const { return m_start; }
    DateEdit* endEdit() const { return m_end; }
    QLineEdit* everyEdit() const { return m_every; }
    QComboBox* byBox() const { return m_by; }
    QCheckBox* weekdayBox(int day) const { return m_days[size_t(day)]; }

private:
    void showControls();

    QButtonGroup* m_kinds;
    DateEdit* m_start;
    DateEdit* m_end;
    QLineEdit* m_every;
    QLabel* m_unit;
    QComboBox* m_by;
    std::array<QCheckBox*, 7> m_days{};
    QWidget* m_datesRow;
    QWidget* m_everyRow;
    QWidget* m_byRow;
    QWidget* m_daysBox;
};

}  // namespace tolvenix::ui
