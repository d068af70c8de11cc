/*
 * Shows one day for a list of employees, with the time column first and then one grid column per
 * employee, and keeps that list with its widths in m_employees. FormSetup opens a private Employee
 * cursor, reads the saved layout and fills the grid. Every later change of date or of the list
 * goes through setColumns, then loadSeries where the list changed, then ReadAppts, whose refresh
 * first calls keepWidths so widths the user dragged survive the rebuild. m_customWidths decides
 * whether a resize recomputes standard widths, and m_gridShowsColumns stops stale grid widths from
 * being copied over a freshly read layout. closeView writes the layout back and drops the cursor,
 * so the next FormSetup opens it again.
 */
#include "schedule/ui/views/group_appt_form.h"

#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QTableView>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/paths.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/views/view_grid_model.h"
#include "schedule/views/view_report.h"

namespace tolvenix::ui {

namespace {

// Width of grid column 0, the time column; employee columns are numbered from 1 in the grid and
// from 0 in m_employees.
constexpr int kTimeColumnWidth = 75;

}  // namespace

TGroupApptForm::TGroupApptForm(TFileForm& files, ViewSeams seams, QWidget* parent)
    : TApptViewForm(files, std::move(seams), parent) {
    setObjectName(QStringLiteral("GroupApptForm"));
    setWindowTitle(kGroupCaption);
    auto* top = new QHBoxLayout;
    buildFrame(top);
    auto* dateLabel = new QLabel(QStringLiteral("&Date:"), m_body);
    m_dateEdit = new QLineEdit(m_body);
    m_dateEdit->setObjectName(QStringLiteral("MaskEditDate"));
    m_dateEdit->setReadOnly(true);
    // Wide enough for the sample text plus 12 pixels; the field is read-only, so the date changes
    // only through the step keys, the spin button or the date picker.
    m_dateEdit->setFixedWidth(m_dateEdit->fontMetrics().horizontalAdvance(QStringLiteral("99/99/99999")) + 12);
    dateLabel->setBuddy(m_dateEdit);
    OnStepKeys(m_dateEdit, true, [this](int days) { MoveDays(days); }, [this] { SelectGroupDate(); });
    auto* spin = new SpinButton(m_body);
    spin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
    connect(spin, &SpinButton::upClick, this, [this] { MoveDays(1); });
    connect(spin, &SpinButton::downClick, this, [this] { MoveDays(-1); });
    top->addWidget(dateLabel);
    top->addWidget(m_dateEdit);
    top->addWidget(spin);
    addButton(top, QStringLiteral("Select date [F5]"), QStringLiteral("..."), [this] { SelectGroupDate(); });
    top->addSpacing(8);
    addButton(top, QStringLiteral("Add schedule"), QStringLiteral("Add"), [this] { AddEmployee(); });
    addButton(top, QStringLiteral("Remove schedule"), QStringLiteral("Remove"), [this] { RemoveEmployee(); });
    addButton(top, QStringLiteral("Clear all schedules"), QStringLiteral("Clear"), [this] { ClearAll(); });
    addButton(top, QStringLiteral("View all schedules - standard width"), QStringLiteral("All"),
              [this] { FormSetup(true); });
    addButton(top, QStringLiteral("Fit schedules to screen"), QStringLiteral("Fit"), [this] { FitToWindow(); });
    top->addSpacing(8);
    addButton(top, QStringLiteral("Cut appointment"), QStringLiteral("Cut"), [this] { CutAppointment(); });
    addButton(top, QStringLiteral("Copy appointment"), QStringLiteral("Copy"), [this] { CopyAppointment(); });
    addButton(top, QStringLiteral("Paste appointment"), QStringLiteral("Paste"), [this] { PasteAppointment(); });
    addButton(top, QStringLiteral("Print appointments & tasks"), QStringLiteral("Print"),
              [this] { PrintGroup(false); });
    top->addStretch(1);
    buildMenus();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    // Qt passes visual indexes here; because every move is undone at once, visual order stays
    // equal to logical order, so from - 1 and to - 1 are positions in m_employees.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) {
                // The header goes back to its own order; the columns are read in the new one.
                QHeaderView* header = m_grid->horizontalHeader();
                // Blocks sectionMoved during the undo so this handler does not run again for its
                // own move.
                const QSignalBlocker block(header);
                header->moveSection(to, from);
                // A drag to or from the time column (index 0) is only undone.
                if (from > 0 && to > 0) DrawGrid1ColumnMoved(from - 1, to - 1);
            });
    resize(900, 600);
}

TGroupApptForm::~TGroupApptForm() = default;

void TGroupApptForm::buildMenus() {
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    addItem(file, QStringLiteral("&Add Employee"), {}, [this] { AddEmployee(); });
    addItem(file, QStringLiteral("&Remove Employee"), {}, [this] { RemoveEmployee(); });
    addItem(file, QStringLiteral("&Clear all Employees"), {}, [this] { ClearAll(); });
    addItem(file, QStringLiteral("Print Pre&view"), {}, [this] { PrintGroup(true); });
    addItem(file, QStringLiteral("&Print..."), {}, [this] { PrintGroup(false); });
    addItem(file, QStringLiteral("E&xit"), {}, [this] { close(); });
    QMenu* view = m_menuBar->addMenu(QStringLiteral("&View"));
    addItem(view, QStringLiteral("&View all Employees"), {}, [this] { FormSetup(true); });
    addItem(view, QStringLiteral("View &Previous Day"), QStringLiteral("Ctrl+PgUp"), [this] { MoveDays(-1); });
    addItem(view, QStringLiteral("View &Next Day"), QStringLiteral("Ctrl+PgDown"), [this] { MoveDays(1); });
    addAppointmentMenu(QStringLiteral("Insert New Appointment"));
    addViewItems(true, true, true, false);
}

void TGroupApptForm::Open(int date, const ApptClipboard& clipboard) {
    m_date = date;
    // An invalid clipboard leaves the one already held.
    if (clipboard.valid) m_view.clipboard = clipboard;
    FormSetup(false);
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    // Standard widths are computed again after show() and SizeChildForm, when the viewport has its
    // real width.
    if (!m_customWidths) standardWidths();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    m_grid->setFocus();
}

void TGroupApptForm::FormSetup(bool reset) {
    // The form keeps its own cursor on the Employee file, opened in shared mode once and reused
    // until closeView resets it; nothing is opened when files.Employee is absent.
    if (!m_table && m_files.Employee) {
        auto opened = db::Cursor::open(
            QFile::encodeName(AssignTableFile(m_files, TableNo::Employee)).toStdString(),
            db::AccessMode::Shared);
        if (!ReportFailure(opened)) m_table = std::move(*opened);
    }
    // A layout that could not be read shows no columns (never the ones of before) and says so.
    m_employees.clear();
    // Without a cursor the list stays empty and the grid has only the time column.
    if (m_table) {
        auto layout = ReadGroupLayout(*m_table, reset);
        if (!ReportFailure(layout)) m_employees = *layout;
    }
    // The grid still shows the columns of before: the widths just read are not to be taken
    // from it.
    m_gridShowsColumns = false;
    // Any saved width above 0 makes the layout custom, so resizing will not overwrite it; with
    // reset every width read is 0 and standard widths apply.
    m_customWidths = false;
    for (const GroupColumn& c : m_employees)
        if (c.width > 0) m_customWidths = true;
    // Day locking defaults to on and is taken from the firm record's OPTIONS only when that record
    // is read without failure and exists.
    m_view.dayLocking = true;
    if (auto firm = PracticeRecord(m_files); !ReportFailure(firm) && *firm)
        m_view.dayLocking = DayLockingOf(QString::fromStdString((*firm)->asString("OPTIONS")));
    m_view.options.descWidth = 60;
    m_view.options.earlyRow = true;
    m_dateEdit->setText(shortDateText(DateOfYmd(m_date)));
    setColumns();
    loadSeries();
    ReadAppts();
    if (reset || !m_customWidths) standardWidths();
    setTimerActive(true);
}

void TGroupApptForm::setColumns() {
    m_view.columns.clear();
    // One view column per employee, all on the same date; the day's range and slot come from the
    // combined settings of these employees, or defaults when there is no cursor.
    for (const GroupColumn& c : m_employees) m_view.columns.append({c.employee, m_date});
    m_view.options.settings = m_table ? GroupDaySettings(*m_table, m_employees) : DaySettings{};
}

void TGroupApptForm::ReadAppts() {
    refresh();
}

void TGroupApptForm::refresh() {
    // Must run before the base refresh rebuilds the grid, or widths dragged since the last refresh
    // would be lost.
    keepWidths();
    TApptViewForm::refresh();
    QStringList titles;
    FirstFailure failures;
    for (GroupColumn& c : m_employees) {
        // A failed seek keeps the name already held (empty for a newly added employee); the
        // failures are reported once after the loop.
        if (m_table && SeekEmployee(m_table.get(), c.employee, failures)) c.name = EmployeeName(*m_table);
        titles.append(c.name);
    }
    failures.report();
    // The time column's heading is the weekday name in the C locale.
    m_model->setTitles(QLocale::c().dayName(DateOfYmd(m_date).dayOfWeek()), titles);
    m_grid->setColumnWidth(0, kTimeColumnWidth);
    // Only saved widths are applied; a width of 0 leaves the grid's current width.
    for (int i = 0; i < m_employees.size(); ++i)
        if (m_employees[i].width > 0) m_grid->setColumnWidth(i + 1, m_employees[i].width);
    m_gridShowsColumns = true;
}

void TGroupApptForm::keepWidths() {
    // Copies grid widths back only when widths are custom and the grid's columns are those of
    // m_employees; the bound on the model's column count skips employees the grid does not show
    // yet.
    if (!m_customWidths || !m_gridShowsColumns) return;
    for (int i = 0; i < m_employees.size() && i + 1 < m_model->columnCount(); ++i)
        m_employees[i].width = m_grid->columnWidth(i + 1);
}

void TGroupApptForm::standardWidths() {
    const int count = int(m_employees.size());
    if (count == 0) return;
    const int client = m_grid->viewport()->width();
    // Each column gets three time-column widths (225) unless that leaves spare room, which is then
    // shared out: a 1000-pixel viewport with 2 employees gives round(925 / 2) - 1 = 462; with 5,
    // 75 + 5 × 225 = 1200 is not below 1000, so each gets 225 and the grid scrolls.
    int width = kTimeColumnWidth * 3;
    if (kTimeColumnWidth + count * width < client)
        width = int(std::lround(double(client - kTimeColumnWidth) / count)) - 1;
    for (int i = 0; i < count; ++i) m_grid->setColumnWidth(i + 1, width);
}

void TGroupApptForm::FitToWindow() {
    const int count = int(m_employees.size());
    // Needs two or more employees. Integer share of the viewport less the time column, minus 1:
    // 1000 pixels and 6 employees give 925 / 6 - 1 = 153. The widths become custom and are stored,
    // so later resizes keep them.
    if (count < 2) return;
    const int width = (m_grid->viewport()->width() - kTimeColumnWidth) / count - 1;
    m_customWidths = true;
    for (int i = 0; i < count; ++i) {
        m_grid->setColumnWidth(i + 1, width);
        m_employees[i].width = width;
    }
}

void TGroupApptForm::resizeEvent(QResizeEvent* event) {
    TApptViewForm::resizeEvent(event);
    // Standard widths follow the window size; custom widths stay as they are.
    if (!m_customWidths) standardWidths();
}

QString TGroupApptForm::handOverEmployee() const {
    // No current column (-1) counts as the first; with no employees, or a column past the list,
    // the hand-over carries an empty employee.
    const int column = std::max(currentColumn(), 0);
    return column < m_employees.size() ? m_employees[column].employee : QString();
}

void TGroupApptForm::MoveDays(int days) {
    // m_date is a year-month-day number, so the step goes through QDate, which carries over months
    // and years; the columns are rebuilt because each one holds the date.
    m_date = DateToYmd(DateOfYmd(m_date).addDays(days));
    m_dateEdit->setText(shortDateText(DateOfYmd(m_date)));
    setColumns();
    ReadAppts();
}

void TGroupApptForm::SelectGroupDate() {
    QString text = m_dateEdit->text();
    // SelectDate edits the text in place and returns false when cancelled; text that does not
    // parse is ignored. The choice becomes a day difference so it takes the same path as stepping.
    if (!SelectDate(text)) return;
    auto chosen = readShortDate(text);
    if (!chosen) return;
    MoveDays(int(DateOfYmd(m_date).daysTo(*chosen)));
}

void TGroupApptForm::AddEmployee() {
    // kMaxGroupColumns caps this list as it caps the layout read.
    if (m_employees.size() >= kMaxGroupColumns) {
        Messages::error(kGroupFullMessage);
        return;
    }
    const std::optional<QString> code = PickBookEmployee(m_files, this, false);
    if (!code) return;
    // Widths are kept before the insert shifts the indexes.
    keepWidths();
    // The new employee takes the current column's place (the first when none is current).
    const int column = currentColumn() < 0 ? 0 : std::min(currentColumn(), int(m_employees.size()));
    // Width 0: the new column has no width of its own until one is kept or saved.
    m_employees.insert(column, GroupColumn{*code, QString(), 0});
    setColumns();
    loadSeries();
    ReadAppts();
    // Every grid column is given the standard width; the widths stored in m_employees stay as
    // kept.
    standardWidths();
    // The cursor moves to the new column, on the current row or the first.
    setCurrent(column, std::max(currentRow(), 0));
}

void TGroupApptForm::RemoveEmployee() {
    if (m_employees.isEmpty()) return;
    // The current employee is removed, or the first or last when the current column is outside the
    // list.
    const int column = std::clamp(currentColumn(), 0, int(m_employees.size()) - 1);
    keepWidths();
    m_employees.removeAt(column);
    setColumns();
    loadSeries();
    ReadAppts();
    standardWidths();
}

void TGroupApptForm::ClearAll() {
    // Empties the view without loading series or touching widths.
    m_employees.clear();
    setColumns();
    ReadAppts();
}

void TGroupApptForm::DrawGrid1ColumnMoved(int from, int to) {
    // Positions outside m_employees are ignored; widths are kept first so each one moves with its
    // employee.
    if (from < 0 || to < 0 || from >= m_employees.size() || to >= m_employees.size()) return;
    keepWidths();
    m_employees.move(from, to);
    setColumns();
    ReadAppts();
}

void TGroupApptForm::PrintGroup(bool preview) {
    TReportForm writer;
    // Preview sets both spool and preview modes; false prints directly.
    writer.SpoolMode = preview;
    writer.PreviewMode = preview;
    SetGroupReportFonts(writer);
    ViewReport report;
    report.title = kGroupScheduleTitle;
    report.subtitle = QLocale::c().toString(DateOfYmd(m_date), QStringLiteral("MMMM d, yyyy"));
    report.weekWidths = false;
    // With at most three employees the headings are names and cells show 20 characters of
    // description; with more, the headings are codes and cells go through printName with 10.
    const bool few = m_employees.size() <= 3;
    for (int i = 0; i < m_employees.size(); ++i) {
        report.columns.append(i);
        report.headings.append(few ? m_employees[i].name : m_employees[i].employee);
    }
    FirstFailure failures;
    // The lambda holds failures by reference, so it may only run inside WriteViewReport, before
    // failures.report().
    report.cellText = [this, few, &failures](int c, int r) {
        return few ? m_view.grid().cell(c, r).desc.left(20) : printName(c, r, 10, failures);
    };
    // The report is ended only when writing succeeded.
    if (WriteViewReport(writer, m_view.grid(), report)) writer.EndReport();
    failures.report();
}

void TGroupApptForm::closeView() {
    setTimerActive(false);
    // The widths as shown, dragged ones too.
    if (m_gridShowsColumns)
        for (int i = 0; i < m_employees.size(); ++i) m_employees[i].width = m_grid->columnWidth(i + 1);
    if (m_table) SaveGroupLayout(*m_table, m_employees);
    m_view.ReleaseDay();
    // Dropping the cursor makes the next FormSetup open it again and reread the file.
    m_table.reset();
    hide();
}

void TGroupApptForm::closeEvent(QCloseEvent* event) {
    // The layout is saved before the base close handling runs; the day view is restored last.
    closeView();
    TApptViewForm::closeEvent(event);
    restoreDayView();
}

}  // namespace tolvenix::ui
