/*
 * Shows one employee's week as seven day columns in the shared view grid, with an optional
 * five-day layout that hides the first and last day. FormSetUp is the main path: it sets the
 * employee, builds the columns from WeekDates, reads the practice options, loads the series, reads
 * the appointments, lays out the columns and starts the timer. Moving the week or picking a date
 * rebuilds the columns and reads again. refresh adds the day titles and re-fits the widths after
 * each read. Closing stores a changed five-day choice in the practice record.
 */
#include "schedule/ui/views/appt_week_form.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QTableView>

#include "core/data/engine_failure.h"
#include "core/data/firm_settings.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/views/view_grid_model.h"
#include "schedule/views/view_report.h"

namespace tolvenix::ui {

TApptWeekForm::TApptWeekForm(TFileForm& files, ViewSeams seams, QWidget* parent)
    : TApptViewForm(files, std::move(seams), parent) {
    setObjectName(QStringLiteral("ApptWeekForm"));
    setWindowTitle(kWeekCaption);
    auto* top = new QHBoxLayout;
    buildFrame(top);
    m_employeeName = new QLineEdit(m_body);
    m_employeeName->setObjectName(QStringLiteral("EditEmployee"));
    m_employeeName->setAccessibleName(QStringLiteral("Employee"));
    m_employeeName->setReadOnly(true);
    m_employeeName->setFocusPolicy(Qt::NoFocus);
    m_employeeName->setMinimumWidth(200);
    QFont big = m_employeeName->font();
    big.setBold(true);
    m_employeeName->setFont(big);
    top->addWidget(m_employeeName, 1);
    addButton(top, QStringLiteral("List all employees [F5]"), QStringLiteral("..."),
              [this] { ListEmployees(); });
    addButton(top, QStringLiteral("Previous week [Ctrl+PgUp]"), QStringLiteral("<"),
              [this] { MoveWeeks(-1); });
    addButton(top, QStringLiteral("Next week [Ctrl+PgDn]"), QStringLiteral(">"),
              [this] { MoveWeeks(1); });
    addButton(top, QStringLiteral("Select date [Ctrl+F5]"), QStringLiteral("Date"),
              [this] { SelectWeekDate(); });
    top->addSpacing(8);
    addButton(top, QStringLiteral("Cut Appointment"), QStringLiteral("Cut"), [this] { CutAppointment(); });
    addButton(top, QStringLiteral("Copy Appointment"), QStringLiteral("Copy"), [this] { CopyAppointment(); });
    addButton(top, QStringLiteral("Paste Appointment"), QStringLiteral("Paste"), [this] { PasteAppointment(); });
    addButton(top, QStringLiteral("Print appointments & tasks"), QStringLiteral("Print"),
              [this] { PrintWeek(false); });
    buildMenus();
    resize(900, 600);
}

void TApptWeekForm::buildMenus() {
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    addItem(file, QStringLiteral("&List all Employees"), QStringLiteral("F5"),
            [this] { ListEmployees(); });
    addItem(file, QStringLiteral("Previous &Week"), QStringLiteral("Ctrl+PgUp"), [this] { MoveWeeks(-1); });
    addItem(file, QStringLiteral("&Next Week"), QStringLiteral("Ctrl+PgDown"), [this] { MoveWeeks(1); });
    addItem(file, QStringLiteral("&Select Date"), QStringLiteral("Ctrl+F5"), [this] { SelectWeekDate(); });
    addItem(file, QStringLiteral("Print Pre&view"), {}, [this] { PrintWeek(true); });
    addItem(file, QStringLiteral("&Print..."), {}, [this] { PrintWeek(false); });
    addItem(file, QStringLiteral("E&xit"), {}, [this] { close(); });
    addAppointmentMenu(QStringLiteral("&Insert New Appointment"));
    // The Appointment menu is taken as the third menu-bar entry, after File and what
    // AddTextEditMenu adds.
    QMenu* appts = m_menuBar->actions()[2]->menu();
    appts->addSeparator();
    addItem(appts, QStringLiteral("View &Five-Day Week"), QStringLiteral("Ctrl+5"), [this] { SetFiveDay(true); });
    addItem(appts, QStringLiteral("View &Seven-Day Week"), QStringLiteral("Ctrl+7"), [this] { SetFiveDay(false); });
    addViewItems(true, false, true, true);
}

void TApptWeekForm::Open(const QString& employee, int date, const ApptClipboard& clipboard) {
    m_employee = employee;
    m_date = date;
    // An invalid clipboard leaves this view's clipboard as it is.
    if (clipboard.valid) m_view.clipboard = clipboard;
    FormSetUp();
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    // Column widths depend on the viewport width, so they are fitted again once the window is
    // shown and sized.
    layoutColumns();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    m_grid->setFocus();
}

void TApptWeekForm::ListEmployees() {
    const std::optional<QString> code = PickBookEmployee(m_files, this, true);
    if (!code) return;
    m_employee = *code;
    FormSetUp();
}

void TApptWeekForm::FormSetUp() {
    SetEmployee();
    SetDates();
    // Day locking is on unless the practice record is read and says otherwise. A failed or missing
    // record also keeps the current five-day choice.
    m_view.dayLocking = true;
    if (auto firm = PracticeRecord(m_files); !ReportFailure(firm) && *firm) {
        m_view.dayLocking = DayLockingOf(QString::fromStdString((*firm)->asString("OPTIONS")));
        m_fiveDay = (*firm)->asBool("WEEK5DAY");
    }
    loadSeries();
    ReadAppts();
    // Applied after the read so the hidden columns and the current cell match the new model.
    SetFiveDay(m_fiveDay);
    setTimerActive(true);
}

void TApptWeekForm::SetEmployee() {
    // Settings are reset first, so an employee who is not found gets the defaults and a blank
    // name.
    m_view.options.settings = DaySettings{};
    m_view.options.descWidth = 40;
    m_view.options.earlyRow = false;
    m_employeeName->clear();
    if (SeekEmployee(m_files.Employee.get(), m_employee)) {
        m_employeeName->setText(EmployeeName(*m_files.Employee));
        m_view.options.settings = EmployeeDaySettings(*m_files.Employee);
    }
}

void TApptWeekForm::SetDates() {
    m_view.columns.clear();
    // Every column is the same employee on one date of the week around m_date.
    for (int date : WeekDates(m_date)) m_view.columns.append({m_employee, date});
}

void TApptWeekForm::ReadAppts() {
    refresh();
}

void TApptWeekForm::refresh() {
    TApptViewForm::refresh();
    QStringList titles;
    for (const ViewColumn& c : m_view.columns)
        titles.append(QLocale::c().toString(DateOfYmd(c.date), QStringLiteral("ddd MMM d")));
    m_model->setTitles(QString(), titles);
    layoutColumns();
}

int TApptWeekForm::handOverDate() const {
    const int column = currentColumn();
    // In the time column, or past the columns, the week's own date is handed over.
    return column >= 0 && column < m_view.columns.size() ? m_view.columns[column].date : m_date;
}

void TApptWeekForm::MoveWeeks(int weeks) {
    // Each week is 7 days, so MoveWeeks(-1) moves the date back seven days and the columns follow.
    m_date = DateToYmd(DateOfYmd(m_date).addDays(7 * weeks));
    SetDates();
    ReadAppts();
}

void TApptWeekForm::SelectWeekDate() {
    QString text = shortDateText(DateOfYmd(m_date));
    // A cancelled selection or text that does not parse leaves the week unchanged.
    if (!SelectDate(text)) return;
    auto chosen = readShortDate(text);
    if (!chosen) return;
    m_date = DateToYmd(*chosen);
    SetDates();
    ReadAppts();
}

void TApptWeekForm::SetFiveDay(bool on) {
    m_fiveDay = on;
    // View columns 0 and 6 are hidden in a five-day week, so a current cell there or in the time
    // column moves to view column 1, keeping its row (or row 0).
    if (on && (currentColumn() == 0 || currentColumn() == 6 || currentColumn() < 0))
        setCurrent(1, std::max(currentRow(), 0));
    layoutColumns();
}

void TApptWeekForm::layoutColumns() {
    // Needs the time column plus seven day columns; before the model has them nothing is laid out.
    if (m_model->columnCount() < 8) return;
    m_grid->setColumnWidth(0, 75);
    m_grid->setColumnHidden(1, m_fiveDay);
    m_grid->setColumnHidden(7, m_fiveDay);
    // The shown days share the width; the last shown day takes what the rounding leaves.
    const int shown = m_fiveDay ? 5 : 7;
    const int room = m_grid->viewport()->width() - 75;
    // With a viewport of 775 pixels, room is 700. In a five-day week each day gets 700/5 - 2 = 138
    // and the last shown day (grid column 6) gets 700 - 138*4 = 148. In a seven-day week each gets
    // 98 and column 7 gets 112. No width goes below 60.
    const int width = std::max(60, int(std::lround(double(room) / shown)) - 2);
    const int last = m_fiveDay ? 6 : 7;
    for (int c = 1; c <= 7; ++c) m_grid->setColumnWidth(c, width);
    m_grid->setColumnWidth(last, std::max(60, room - width * (shown - 1)));
    m_grid->horizontalHeader()->setStretchLastSection(false);
}

void TApptWeekForm::resizeEvent(QResizeEvent* event) {
    TApptViewForm::resizeEvent(event);
    layoutColumns();
}

void TApptWeekForm::PrintWeek(bool preview) {
    TReportForm writer;
    writer.SpoolMode = preview;
    writer.PreviewMode = preview;
    SetWeekReportFonts(writer);
    ViewReport report;
    report.title = kWeeklyScheduleTitle + m_employeeName->text();
    for (int c = 0; c < 7; ++c) {
        // The printout skips the same days the grid hides, and its headings come from grid column
        // c + 1.
        if (m_fiveDay && (c == 0 || c == 6)) continue;
        report.columns.append(c);
        report.headings.append(m_model->headerData(c + 1, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    FirstFailure failures;
    // failures is captured by reference and outlives WriteViewReport, so every lookup failure
    // during printing is kept for the single report after the printout.
    report.cellText = [this, &failures](int c, int r) { return printName(c, r, 15, failures); };
    // The report is ended only when writing succeeded; failures are reported either way.
    if (WriteViewReport(writer, m_view.grid(), report)) writer.EndReport();
    failures.report();
}

void TApptWeekForm::closeView() {
    setTimerActive(false);
    // The practice record is written only when the stored five-day choice differs from the view's.
    if (auto firm = PracticeRecord(m_files);
        !ReportFailure(firm) && *firm && (*firm)->asBool("WEEK5DAY") != m_fiveDay)
        StoreFirmSettings(m_files, [this](db::Cursor& firm) {
            return firm.setBool("WEEK5DAY", m_fiveDay);
        });
    m_view.ReleaseDay();
    hide();
}

void TApptWeekForm::closeEvent(QCloseEvent* event) {
    closeView();
    TApptViewForm::closeEvent(event);
    // The base close runs before the day view is refreshed.
    restoreDayView();
}

}  // namespace tolvenix::ui
