#pragma once

#include <QTimer>
#include <functional>

#include "core/ui/shell/child_form.h"
#include "schedule/views/view_book.h"

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace tolvenix::ui {

class ViewGridModel;
class TScheduleForm;

inline constexpr int kViewsHelpContext = 17;

// What the book's views ask of the program around them. Empty functions: not there.
struct ViewSeams {
    std::function<QWidget*(int)> ensureForm;    // the window factory
    std::function<bool(QWidget*)> isActive;     // the window is the active child
};

// What the week and group views share: the grid over the view book, the appointment commands
// on the current cell (each taking its column's day for its own moment), the status pop-up,
// the 10-second reload while active, and the hand-over to the other views.
class TApptViewForm : public TChildForm {
    Q_OBJECT

public:
    TApptViewForm(TFileForm& files, ViewSeams seams, QWidget* parent = nullptr);
    ~TApptViewForm() override;

    ApptViewBook& view() { return m_view; }
    QTableView* grid() const { return m_grid; }
    ViewGridModel* gridModel() const { return m_model; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QLabel* cappedNote() const { return m_capped; }
    QToolButton* button(const QString& hint) const;
    // The current view column (-1 in the time column) and grid row.
    int currentColumn() const;
    int currentRow() const;
    void setCurrent(int column, int row);
    bool timerActive() const { return m_timer.isActive(); }
    void setTimerActive(bool on);

    void EditAppointment(int pendingStatus = 0, bool newAppointment = false);
    void InsertAppointment();
    void CutAppointment();
    void CopyAppointment();
    void PasteAppointment();
    void DeleteAppointment();
    void SetStatus(int status);
    void GoToPatient();
    void Timer1Timer();
    // Loads the series and reads the columns again, keeping the current cell.
    void Reload();

    // The other views, each after this one closes.
    void ShowDayView();
    void ShowWeekView();
    void ShowMonthView();
    void ShowGroupView();

protected:
    // The employee and date the other views are opened on.
    virtual QString handOverEmployee() const = 0;
    virtual int handOverDate() const = 0;
    // Reads the columns (and their titles) again after a change; a failure of the read, or of
    // the series load before it, is reported once the grid shows the days empty.
    virtual void refresh();
    // Loads the series of the columns' employees; a failure waits for the refresh that follows.
    void loadSeries();
    virtual void closeView() = 0;

    void buildFrame(QHBoxLayout* top);
    QToolButton* addButton(QHBoxLayout* top, const QString& hint, const QString& text,
                           std::function<void()> action);
    QAction* addItem(QMenu* menu, const QString& text, const QString& keys,
                     std::function<void()> action);
    void addAppointmentMenu(const QString& insertText);
    void addViewItems(bool day, bool week, bool month, bool group);
    void showCapped();
    // The printouts' cell text: the LASTNAME of the cell's patient, or the description when
    // the patient is not on file or could not be read (kept in `failures` to be reported once
    // the printout is done), cut to `width` characters.
    QString printName(int column, int row, int width, FirstFailure& failures);
    QWidget* ensure(int number);
    TScheduleForm* dayView();
    // After a view closes by itself, the day view reads its own day again.
    void restoreDayView();

    TFileForm& m_files;
    ViewSeams m_seams;
    ApptViewBook m_view;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QTableView* m_grid = nullptr;
    ViewGridModel* m_model = nullptr;
    QLabel* m_capped = nullptr;
    QStatusBar* m_status = nullptr;
    QTimer m_timer;
    QList<QToolButton*> m_buttons;
    std::unique_ptr<QWidget> m_ownDetail;  // when no factory makes window 1
    db::Status m_seriesFailure;  // of the last series load, until the refresh reports it

private:
    QMenu* buildPopup();
};

}  // namespace tolvenix::ui
