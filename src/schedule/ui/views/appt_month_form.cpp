/*
 * Shows one employee's month as a calendar. MonthGrid paints a grid of 7 columns from a
 * MonthLayout and a list of text lines for each position. It keeps the selected position and a
 * scroll offset into that cell's lines, and reports clicks, double-clicks and movement keys.
 * TApptMonthForm holds the employee code and an integer date whose last two digits are the day.
 * FormSetup opens the task cursor, looks up the employee, loads the repeating series and calls
 * SetMonth, which lays out the month, reads every day's lines into m_lines and hands them to the
 * grid. Moving within a month only changes the selection; leaving it re-reads everything. Day,
 * Week and Group close this view and open another at the same employee and date.
 */
#include "schedule/ui/views/appt_month_form.h"

#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/paths.h"
#include "core/shell/help.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/views/view_switch.h"
#include "schedule/views/view_book.h"

namespace tolvenix::ui {

namespace {

// Fill of the selected cell.
const QColor kSelectedColor(0x00, 0xFF, 0xFF);  // aqua
// Fill of cells outside the shown month.
const QColor kOtherMonthColor(0xC0, 0xC0, 0xC0);

}  // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Month"));
    setMinimumSize(420, 300);
}

void MonthGrid::setMonth(const MonthLayout& layout, const MonthLines* lines) {
    m_layout = layout;
    m_lines = lines;
    update();
}

void MonthGrid::setSelected(int position) {
    // A new selection starts at its first line; reselecting the same cell keeps its scroll.
    if (position != m_selected) m_offset = 0;
    m_selected = position;
    update();
}

void MonthGrid::scrollLines(int delta) {
    // The offset stops at the last line, so at least one line stays visible: with 3 lines it goes
    // at most to 2, and with none it stays 0.
    const int count = m_lines ? int((*m_lines)[m_selected].size()) : 0;
    if (delta < 0 && m_offset > 0) --m_offset;
    if (delta > 0 && m_offset < count - 1) ++m_offset;
    update();
}

// The last column and row take the division remainder: a width of 423 gives six columns of 60 and
// a last column of 63.
QRect MonthGrid::cellRect(int position) const {
    const int rows = std::max(m_layout.rows, 1);
    const int w = width() / 7;
    const int h = height() / rows;
    const int c = position % 7;
    const int r = position / 7;
    return QRect(c * w, r * h, c == 6 ? width() - 6 * w : w, r == rows - 1 ? height() - (rows - 1) * h : h);
}

int MonthGrid::positionAt(const QPoint& at) const {
    const int rows = std::max(m_layout.rows, 1);
    // Maps a point to a column and row in proportion to the size, clamped into the grid: x = 200
    // in a width of 420 gives column 200*7/420 = 3.
    const int c = std::clamp(at.x() * 7 / std::max(width(), 1), 0, 6);
    const int r = std::clamp(at.y() * rows / std::max(height(), 1), 0, rows - 1);
    return r * 7 + c;
}

QRect MonthGrid::scrollButton(bool up) const {
    // The down button against the selected cell's right edge, the up button just left of it.
    const QRect cell = cellRect(m_selected);
    // The buttons are square and as tall as a line of text.
    const int size = fontMetrics().height();
    const QRect down(cell.right() - size, cell.top() + 2, size, size);
    return up ? down.translated(-size - 1, 0) : down;
}

void MonthGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    // Times are right-aligned within the width of "99:99", and descriptions start after "99:99 ".
    const int timeWidth = fm.horizontalAdvance(QStringLiteral("99:99"));
    const int descLeft = fm.horizontalAdvance(QStringLiteral("99:99 "));
    for (int pos = 0; pos < m_layout.rows * 7; ++pos) {
        const QRect cell = cellRect(pos);
        // dateAt gives 0 for positions outside the month; those cells are greyed, their numbers
        // not bold, and they show no lines.
        const bool inMonth = m_layout.dateAt(pos) != 0;
        QColor fill = inMonth ? QColor(Qt::white) : kOtherMonthColor;
        if (pos == m_selected) fill = kSelectedColor;
        p.fillRect(cell, fill);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.save();
        p.setClipRect(cell);
        QFont bold = font();
        bold.setBold(inMonth);
        p.setFont(bold);
        p.drawText(cell.left() + 2, cell.top() + 2 + fm.ascent(), QString::number(m_layout.days[pos]));
        p.setFont(font());
        if (m_lines && inMonth) {
            int y = cell.top() + 2 + fm.height();
            const QStringList& lines = (*m_lines)[pos];
            // Only the selected cell starts at the scroll offset; the others always start at their
            // first line.
            for (int i = pos == m_selected ? m_offset : 0; i < lines.size(); ++i) {
                const QString& line = lines[i];
                const int base = y + fm.ascent();
                // Lines beginning with '2' have a four-digit time in characters 2 to 5 and text
                // from character 7. For "1430" the hour 14 becomes 2, giving "2:30"; hours 12 and
                // below stay as they are. Other lines show their text from character 2.
                if (line.startsWith(QLatin1Char('2'))) {
                    const int t = line.mid(2, 4).toInt();
                    int hour = t / 100;
                    if (hour > 12) hour -= 12;
                    const QString time = QStringLiteral("%1:%2").arg(hour).arg(t % 100, 2, 10, QLatin1Char('0'));
                    p.drawText(cell.left() + 2 + timeWidth - fm.horizontalAdvance(time), base, time);
                    p.drawText(cell.left() + 2 + descLeft, base, line.mid(7, 40));
                } else {
                    p.drawText(cell.left() + 2, base, line.mid(2, 40));
                }
                y += fm.height();
            }
        }
        p.restore();
        // Drawn after the clip is restored, as an inner frame marking the focused selection.
        if (pos == m_selected && hasFocus()) p.drawRect(cell.adjusted(1, 1, -2, -2));
    }
    // Both scroll buttons are always drawn, on the selected cell.
    for (const bool up : {true, false}) {
        const QRect button = scrollButton(up);
        p.fillRect(button, palette().button());
        p.setPen(palette().buttonText().color());
        p.drawRect(button.adjusted(0, 0, -1, -1));
        p.drawText(button, Qt::AlignCenter, up ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
    }
}

void MonthGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint at = event->position().toPoint();
    // The buttons lie on the selected cell, so they are tested before the click is taken as a
    // choice of day.
    if (scrollButton(true).contains(at)) return scrollLines(-1);
    if (scrollButton(false).contains(at)) return scrollLines(1);
    emit clicked(positionAt(at));
}

void MonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The form answers by selecting the day and switching to the day view.
    emit activated(positionAt(event->position().toPoint()));
}

void MonthGrid::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Shift+Up and Shift+Down scroll the selected cell's lines; without Shift they move the
        // date like the other keys.
        if (shift) {
            scrollLines(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        [[fallthrough]];
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
        emit keyMove(event->key());
        return;
    case Qt::Key_Return:
    // Enter acts like a double-click on the selected cell.
    case Qt::Key_Enter:
        emit activated(m_selected);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

TApptMonthForm::TApptMonthForm(TFileForm& files, ViewSeams seams, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_seams(std::move(seams)) {
    setObjectName(QStringLiteral("ApptMonthForm"));
    setWindowTitle(kMonthCaption);
    SetHelpContext(this, kViewsHelpContext);
    build();
}

TApptMonthForm::~TApptMonthForm() = default;

void TApptMonthForm::build() {
    auto* body = new QWidget(this);
    setWidget(body);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_menuBar = new QMenuBar(body);
    outer->setMenuBar(m_menuBar);
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("&Print")), &QAction::triggered, this, [this] { Print(); });
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, [this] { close(); });
    connect(m_menuBar->addAction(QStringLiteral("&Day")), &QAction::triggered, this, [this] { toDay(); });
    connect(m_menuBar->addAction(QStringLiteral("&Week")), &QAction::triggered, this, [this] { toWeek(); });
    connect(m_menuBar->addAction(QStringLiteral("&Group")), &QAction::triggered, this, [this] { toGroup(); });
    QAction* help = m_menuBar->addAction(QStringLiteral("&Help"));
    help->setEnabled(HelpAvailable());
    connect(help, &QAction::triggered, this, [] { ShowHelp(kViewsHelpContext); });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    auto* employeeLabel = new QLabel(QStringLiteral("Employee:"), body);
    m_employeeName = new QLineEdit(body);
    m_employeeName->setObjectName(QStringLiteral("EditEmployee"));
    m_employeeName->setReadOnly(true);
    m_employeeName->setMinimumWidth(200);
    employeeLabel->setBuddy(m_employeeName);
    auto* employeeButton = new QToolButton(body);
    employeeButton->setText(QStringLiteral("..."));
    employeeButton->setToolTip(QStringLiteral("List all employees"));
    employeeButton->setAccessibleName(employeeButton->toolTip());
    connect(employeeButton, &QToolButton::clicked, this, [this] { ListEmployees(); });
    // Each spin field is a label, a read-only edit and a spin button; the step keys on the edit
    // and both spin clicks call the same step.
    auto addSpin = [this, body, top](const QString& caption, QLineEdit*& edit, int width,
                                     std::function<void(int)> step) {
        auto* label = new QLabel(caption, body);
        top->addSpacing(8);
        edit = new QLineEdit(body);
        edit->setReadOnly(true);
        edit->setFixedWidth(width);
        label->setBuddy(edit);
        OnStepKeys(edit, false, step);
        auto* spin = new SpinButton(body);
        spin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
        connect(spin, &SpinButton::upClick, this, [step] { step(1); });
        connect(spin, &SpinButton::downClick, this, [step] { step(-1); });
        top->addWidget(label);
        top->addWidget(edit);
        top->addWidget(spin);
    };
    top->addWidget(employeeLabel);
    top->addWidget(m_employeeName, 1);
    top->addWidget(employeeButton);
    top->addSpacing(12);
    addSpin(QStringLiteral("&Month:"), m_monthName, 110, [this](int d) { MoveMonths(d); });
    addSpin(QStringLiteral("&Year:"), m_yearText, 60, [this](int d) { MoveYears(d); });
    outer->addLayout(top);

    auto* names = new QHBoxLayout;
    names->setContentsMargins(4, 0, 4, 0);
    for (int k = 0; k < 7; ++k) {
        // QLocale numbers days 1 (Monday) to 7 (Sunday), so mapping k == 0 to 7 starts the header
        // row on Sunday.
        auto* label = new QLabel(QLocale::c().dayName(k == 0 ? 7 : k), body);
        label->setAlignment(Qt::AlignCenter);
        names->addWidget(label, 1);
    }
    outer->addLayout(names);
    m_grid = new MonthGrid(body);
    connect(m_grid, &MonthGrid::clicked, this, [this](int pos) { ChangeMonth(pos); });
    // A double-click or Enter first moves to the day, then opens the day view at that date.
    connect(m_grid, &MonthGrid::activated, this, [this](int pos) {
        ChangeMonth(pos);
        toDay();
    });
    connect(m_grid, &MonthGrid::keyMove, this, [this](int key) { keyMove(key); });
    auto* gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(4, 0, 4, 4);
    gridRow->addWidget(m_grid);
    outer->addLayout(gridRow, 1);
    resize(860, 620);
}

void TApptMonthForm::Open(const QString& employee, int date) {
    m_employee = employee;
    m_date = date;
    // FormSetup needs the employee and date set first; showing and activating come after the
    // content is built.
    FormSetup();
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    m_grid->setFocus();
}

void TApptMonthForm::FormSetup() {
    // The task cursor is dropped by closeView and closeEvent, so each new showing opens it again.
    if (!m_tasks) {
        // Without the task file the month shows its appointments alone, after saying why.
        auto opened = OpenTaskCursor(m_files);
        if (!ReportFailure(opened)) m_tasks = std::move(*opened);
    }
    // The order matters: the series depends on the employee, and SetMonth reads the days through
    // both.
    SetEmployee();
    LoadRepeatAppts();
    SetMonth();
}

void TApptMonthForm::SetEmployee() {
    // Cleared first, so an unknown code leaves the name blank.
    m_employeeName->clear();
    if (SeekEmployee(m_files.Employee.get(), m_employee))
        m_employeeName->setText(EmployeeName(*m_files.Employee));
}

void TApptMonthForm::ListEmployees() {
    if (const std::optional<QString> code = PickBookEmployee(m_files, this, false)) {
        m_employee = *code;
        SetEmployee();
        LoadRepeatAppts();
        m_grid->setFocus();
    }
    // Runs even when no employee is chosen, so the month is re-read either way.
    SetMonth();
}

void TApptMonthForm::LoadRepeatAppts() {
    m_series.clear();
    // A load failure is kept here and reported by the next ReadAppts together with the day
    // failures.
    m_seriesFailure = db::Status();
    // Without the appointment file there are no series, and ReadAppts leaves every day empty.
    if (!m_files.Appt) return;
    auto loaded = LoadSeries(*m_files.Appt, m_employee);
    if (loaded)
        m_series = std::move(*loaded);
    else
        m_seriesFailure = loaded.status();
}

void TApptMonthForm::SetMonth() {
    m_layout = LayoutMonth(m_date);
    m_monthName->setText(QLocale::c().monthName(m_layout.month));
    m_yearText->setText(QString::number(m_layout.year));
    ReadAppts();
    m_grid->setMonth(m_layout, &m_lines);
    // The last two digits of m_date give the day of the month whose cell is selected.
    m_grid->setSelected(m_layout.positionOf(m_date % 100));
}

void TApptMonthForm::ReadAppts() {
    // A day that could not be read shows empty; the first failure (a failed series load
    // before it first) is reported once the month is read.
    FirstFailure failures;
    // The exchange clears the kept failure, so it is reported only once.
    failures.failed(std::exchange(m_seriesFailure, db::Status()));
    // 42 positions, six rows of seven, cover every layout; positions without a date are left
    // empty.
    for (int pos = 0; pos < 42; ++pos) {
        m_lines[pos].clear();
        const int date = m_layout.dateAt(pos);
        if (date == 0 || !m_files.Appt) continue;
        // m_tasks is null when the task file failed to open, and the days are then read from
        // appointments alone.
        auto lines = ReadMonthDay(m_tasks.get(), *m_files.Appt, m_employee, date, m_series);
        if (!failures.failed(lines.status())) m_lines[pos] = *lines;
    }
    failures.report();
}

void TApptMonthForm::setDate(const QDate& date) {
    const int before = m_date;
    m_date = DateToYmd(date);
    // Dropping the day digits leaves year and month; only a change there re-lays out and re-reads
    // the month.
    if (before / 100 != m_date / 100)
        SetMonth();
    else
        m_grid->setSelected(m_layout.positionOf(m_date % 100));
}

void TApptMonthForm::ChangeMonth(int position) {
    const QDate first(m_layout.year, m_layout.month, 1);
    // The 1st sits at position firstWeekday - 1. With firstWeekday 4, position 0 is three days
    // before the 1st, so clicking a grey cell moves into the neighbouring month.
    setDate(first.addDays(position - (m_layout.firstWeekday - 1)));
}

void TApptMonthForm::keyMove(int key) {
    const QDate date = DateOfYmd(m_date);
    switch (key) {
    case Qt::Key_Left: setDate(date.addDays(-1)); break;
    case Qt::Key_Right: setDate(date.addDays(1)); break;
    // Up and Down move by one week, the height of a grid row.
    case Qt::Key_Up: setDate(date.addDays(-7)); break;
    case Qt::Key_Down: setDate(date.addDays(7)); break;
    case Qt::Key_Home: setDate(BookToday()); break;
    default: break;
    }
}

void TApptMonthForm::MoveMonths(int months) {
    // QDate::addMonths clamps the day to the end of a shorter month, so the 31st moves to the 30th
    // of a 30-day month.
    m_date = DateToYmd(DateOfYmd(m_date).addMonths(months));
    SetMonth();
}

void TApptMonthForm::MoveYears(int years) {
    m_date = DateToYmd(DateOfYmd(m_date).addYears(years));
    SetMonth();
}

void TApptMonthForm::Print() {
    auto firm = PracticeRecord(m_files);
    if (ReportFailure(firm)) return;  // not printed on a sheet the practice did not choose
    // With no practice record, or its options not asking for half sheets, the month prints full
    // size.
    const bool half = *firm && MonthHalfSheet(QString::fromStdString((*firm)->asString("OPTIONS")));
    PrintMonthCalendar(m_layout, m_lines, half);
}

void TApptMonthForm::closeView() {
    // The view is hidden, not closed, and gives up its task cursor until the next FormSetup.
    m_tasks.reset();
    hide();
}

void TApptMonthForm::toDay() {
    // Copied before closeView, although closeView clears neither value, so the next view opens at
    // this employee and date.
    const QString employee = m_employee;
    const int date = m_date;
    closeView();
    OpenDayView(m_seams, employee, date);
}

void TApptMonthForm::toWeek() {
    const QString employee = m_employee;
    const int date = m_date;
    closeView();
    OpenWeekView(m_seams, employee, date);
}

void TApptMonthForm::toGroup() {
    const int date = m_date;
    closeView();
    OpenGroupView(m_seams, date);
}

void TApptMonthForm::closeEvent(QCloseEvent* event) {
    // On closing, a visible day view is set up again and raised, since the month may have been
    // looked at after it was last read.
    m_tasks.reset();
    TChildForm::closeEvent(event);
    if (m_seams.ensureForm) {
        auto* day = qobject_cast<TScheduleForm*>(m_seams.ensureForm(TScheduleForm::FormNumber));
        if (day && day->isVisible()) {
            day->FormSetup();
            day->raise();
        }
    }
}

}  // namespace tolvenix::ui
