#pragma once

#include "schedule/ui/views/appt_view_form.h"

namespace tolvenix::ui {

inline const QString kWeekCaption = QStringLiteral("Weekly Appointments");

// The week view (window 62): one employee's week, Sunday to Saturday, a column per day, with
// the five-day week that hides Sunday and Saturday. Kept for the program's life.
class TApptWeekForm : public TApptViewForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 62;

    TApptWeekForm(TFileForm& files, ViewSeams seams, QWidget* parent = nullptr);

    // An opener's hand-over: the employee, a date of the week and a copied appointment.
    void Open(const QString& employee, int date, const ApptClipboard& clipboard = {});
    void FormSetUp();
    // "List all employees [F5]": the chosen employee, when kept in the book, becomes the view's.
    void ListEmployees();
    void SetEmployee();
    void SetDates();
    void ReadAppts();

    void MoveWeeks(int weeks);
    void SelectWeekDate();
    void SetFiveDay(bool on);
    bool fiveDay() const { return m_fiveDay; }
    void PrintWeek(bool preview);

    QString employee() const { return m_employee; }
    int referenceDate() const { return m_date; }
    QLineEdit* employeeName() const { return m_employeeName; }

protected:
    QString handOverEmployee() const override { return m_employee; }
    int handOverDate() const override;
    void refresh() override;
    void closeView() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void layoutColumns();
    void resizeEvent(QResizeEvent* event) override;

    QString m_employee;
    int m_date = 0;
    bool m_fiveDay = false;
    QLineEdit* m_employeeName = nullptr;
};

}  // namespace tolvenix::ui
