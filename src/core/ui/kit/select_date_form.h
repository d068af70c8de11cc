#pragma once

#include <QDate>
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tolvenix::ui {

class SpinButton;

// The "Select Date" calendar picker (window 38): a month as a 7 x 7 grid, weekday names on top
// and six rows of days, Sunday first, with the neighbouring months' days in grey.
class TSelectDateForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormNumber = 38;
    static constexpr int ResultShown = 3;
    static constexpr int ResultAccepted = 13;

    explicit TSelectDateForm(QWidget* parent = nullptr);

    // The date shown and chosen, as YYYYMMDD.
    int SelDate() const { return m_SelDate; }
    void setSelDate(int ymd) { m_SelDate = ymd; }
    // 3 while shown (and after Cancel or Escape), 13 when a date was accepted.
    int ResultCode() const { return m_ResultCode; }

    // The grid in its own numbering: row 0 the weekday names, rows 1 to 6 the day numbers.
    QString cellText(int row, int column) const;
    bool isOtherMonthCell(int row, int column) const;
    int currentRow() const;
    int currentColumn() const;
    QString monthText() const;
    QString yearText() const;
    QTableWidget* grid() const { return m_StringGrid1; }
    SpinButton* monthSpin() const { return m_SpinButtonMonth; }
    SpinButton* yearSpin() const { return m_SpinButtonYear; }
    QPushButton* okButton() const { return m_BitBtnOK; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);  // dates outside the years 1 to 9999 are ignored
    QDate shownMonth() const;
    QDate cellDate(int row, int column) const;
    void DrawMonth();
    void TakeCurrentCell();
    void moveMonths(int months);
    bool gridKey(int key);
    void BitBtnOKClick();

    int m_SelDate = 0;
    int m_ResultCode = 0;
    std::array<QDate, 42> m_cellDates;
    QLineEdit* m_Edit1;
    SpinButton* m_SpinButtonMonth;
    QLineEdit* m_Edit2;
    SpinButton* m_SpinButtonYear;
    QTableWidget* m_StringGrid1;
    QPushButton* m_BitBtnOK;
    QPushButton* m_BitBtnCancel;
};

// Shows the picker modally on a date text (today when the text is the empty date text; an
// empty text becomes the empty date text). When a date is accepted the text becomes it in the
// short date format and the answer is true; otherwise the text is kept. A text that is no date
// shows the date error box and the picker does not open.
bool SelectDate(QString& text);

}  // namespace tolvenix::ui
