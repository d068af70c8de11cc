#pragma once

#include <QList>

#include "core/ui/kit/result_dialog.h"
#include "schedule/search/book_search.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class DateEdit;
class TApptBookForm;

// The free-time search (window 93): the first open time of a length for the day view's
// employee within a time window, on chosen weekdays, over a range of dates; each candidate is
// offered in window 94 and booked on the spot.
class TSearchFreeApptForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 93;

    explicit TSearchFreeApptForm(QWidget* parent = nullptr);

    // Handed in before it is shown.
    ApptBook* Book = nullptr;
    TApptBookForm* BookForm = nullptr;
    int WindowStart = 0;  // HHMM: the day view's first and last row times
    int WindowEnd = 0;
    QString EmployeeName;
    // The practice files the patient list opens over; without them the list stays disabled.
    TFileForm* Files = nullptr;

    void BitBtnOKClick();
    // "List all patients [F5]": a pick-only patient list; the chosen patient's code and name
    // fill the patient and description edits.
    void ListPatients();
    // "List all procedure codes  [F5]": the billing code list as a pick list; the chosen code
    // fills the procedure edit.
    void ListProcedures();
    const FreeSearchOutcome& outcome() const { return m_outcome; }

    QLineEdit* descEdit() const { return m_desc; }
    DateEdit* fromEdit() const { return m_from; }
    DateEdit* toEdit() const { return m_to; }
    QLineEdit* timeFromEdit() const { return m_timeFrom; }
    QLineEdit* timeToEdit() const { return m_timeTo; }
    QComboBox* timeFromAmPm() const { return m_fromAmPm; }
    QComboBox* timeToAmPm() const { return m_toAmPm; }
    QLineEdit* lengthEdit() const { return m_length; }
    QLineEdit* patientEdit() const { return m_patient; }
    QLineEdit* procedureEdit() const { return m_procedure; }
    QCheckBox* weekday(int day) const { return m_days[day]; }  // 0 Sunday

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<int> windowTime(QLineEdit* edit, QComboBox* ampm);
    void spinTime(QLineEdit* edit, QComboBox* ampm, bool up);
    void spinLength(bool up);
    FreeAnswer offer(int date, int time);

    QLineEdit* m_desc;
    DateEdit* m_from;
    DateEdit* m_to;
    QLineEdit* m_timeFrom;
    QComboBox* m_fromAmPm;
    QLineEdit* m_timeTo;
    QComboBox* m_toAmPm;
    QLineEdit* m_length;
    QLineEdit* m_employee;
    QLineEdit* m_patient;
    QPushButton* m_patientList = nullptr;
    QLineEdit* m_procedure;
    QPushButton* m_procedureList = nullptr;
    QList<QCheckBox*> m_days;
    FreeSearchOutcome m_outcome;
};

}  // namespace tolvenix::ui
