// The day view's controls, menus and pop-ups, and the grid's column layout.
#include "schedule/ui/schedule_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/spin_button.h"
#include "core/shell/help.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_menus.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/goto_date_form.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/schedule_calendar.h"
#include "schedule/ui/views/view_switch.h"

namespace tolvenix::ui {

namespace {

// The status filter's entries: n keeps STATUS n; the empty eighth keeps the Confirmed ones.
const char* const kFilterEntries[] = {"(All Records)", "Signed In",   "Exam Room", "Out",
                                      "Rescheduled",   "Cancelled",   "Missed",    ""};

}  // namespace

// Builds the day view's whole widget tree once, under m_body, which becomes the window's widget.
// buildMenus fills m_menuBar later, so it must run after this. The grid, notes and task grid are
// created here, but the task grid gets its model only when openTasks first succeeds.
void TScheduleForm::buildWindow() {
    m_body = new QWidget(this);
    setWidget(m_body);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_menuBar = new QMenuBar(m_body);
    // setMenuBar keeps the menu bar above everything else in the outer layout, without taking a
    // stretch share.
    outer->setMenuBar(m_menuBar);

    // Top bar: employee, employee list, status filter, the buttons.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    m_employeeName = new QLineEdit(m_body);
    m_employeeName->setReadOnly(true);
    m_employeeName->setObjectName(QStringLiteral("EditEmployee"));
    m_employeeName->setAccessibleName(QStringLiteral("Employee"));
    QFont big = m_employeeName->font();
    big.setPixelSize(15);
    big.setBold(true);
    m_employeeName->setFont(big);
    m_employeeName->setMinimumWidth(200);
    // The name field is for display only; NoFocus keeps it out of the Tab order of grid, calendar
    // and task grid set at the end of this method.
    m_employeeName->setFocusPolicy(Qt::NoFocus);
    // Stretch factor 1 gives the name field all the spare width of the top bar, so the buttons
    // keep their natural sizes.
    top->addWidget(m_employeeName, 1);
    // Each button's tooltip doubles as its key for button(), which returns the first match, so
    // every hint passed here must be different. Buttons go into m_buttons in creation order. The
    // button is returned so a caller can adjust it, as the Delete button does below.
    auto addButton = [this, top](const QString& hint, const QString& text,
                                 std::function<void()> action) {
        auto* b = new QToolButton(m_body);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setMinimumHeight(26);
        // An empty action leaves the button shown but disabled rather than connected. Print gets
        // an empty action when there is no printDayList link, and Dial gets one when m_seams.dial
        // is not set.
        if (action)
            connect(b, &QToolButton::clicked, this, std::move(action));
        else
            b->setEnabled(false);  // its window is not there yet
        top->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    addButton(QStringLiteral("List all employees [F5]"), QStringLiteral("..."),
              [this] { ListEmployees(); });
    m_statusFilter = new QComboBox(m_body);
    m_statusFilter->setAccessibleName(QStringLiteral("Status filter"));
    // The entries' order is the filter index that activated reports, so an entry can't be moved
    // without changing the mapping below.
    for (const char* e : kFilterEntries) m_statusFilter->addItem(QString::fromLatin1(e));
    m_statusFilter->setFocusPolicy(Qt::NoFocus);
    // activated fires only on a user's choice, so setting the combo from code does not reread.
    // Pending edits are saved before the filter changes, then the day is read again. For example,
    // picking "Out" (index 3) sets statusFilter to 3, while the blank eighth entry (index 7) sets
    // StatusConfirmed.
    connect(m_statusFilter, &QComboBox::activated, this, [this](int entry) {
        SaveData();
        m_book.statusFilter = entry == 7 ? StatusConfirmed : entry;
        ReadAppts();
    });
    top->addWidget(m_statusFilter);
    top->addSpacing(8);
    addButton(QStringLiteral("Cut appointment"), QStringLiteral("Cut"), [this] { CutAppointment(); });
    addButton(QStringLiteral("Copy appointment"), QStringLiteral("Copy"), [this] { CopyAppointment(); });
    addButton(QStringLiteral("Paste appointment"), QStringLiteral("Paste"), [this] { PasteAppointment(); });
    addButton(QStringLiteral("Go to Patient"), QStringLiteral("Patient"), [this] { GoToPatient(); });
    addButton(QStringLiteral("Search appointment"), QStringLiteral("Search"),
              [this] { SearchAppointments(); });
    addButton(QStringLiteral("Edit appointment detail"), QStringLiteral("Detail"),
              [this] { EditAppointment(); });
    addButton(QStringLiteral("Insert appointment"), QStringLiteral("Insert"),
              [this] { InsertAppointment(); });
    // The hint is the book's own caption, as it stands; a screen reader says the word right.
    addButton(QStringLiteral("Detete appointment"), QStringLiteral("Delete"),
              [this] { DeleteAppointment(); })
        ->setAccessibleName(QStringLiteral("Delete appointment"));
    // The day list prints through the custom report window, when it is there.
    const bool canPrint = bool(windowLinks().printDayList);
    addButton(QStringLiteral("Print appointments & tasks"), QStringLiteral("Print"),
              canPrint ? std::function<void()>([this] { PrintSchedule(); }) : nullptr);
    std::function<void()> dialMenu;
    if (m_seams.dial) {
        dialMenu = [this] {
            // The button is looked up by its hint when clicked, because addButton has not yet
            // returned it when this lambda is made.
            QToolButton* dial = button(QStringLiteral("Dial client"));
            // exec blocks until an item is chosen or the menu is dismissed. The menu opens at the
            // button's bottom-left corner.
            QMenu menu(this);  // the window's: closing the window closes it first
            // Each item passes DialClient the name of the phone field to dial.
            menu.addAction(QStringLiteral("Dial &Work Phone"), this, [this] { DialClient("PHONE"); });
            menu.addAction(QStringLiteral("Dial &Home Phone"), this,
                           [this] { DialClient("PHONE_HOME"); });
            menu.addAction(QStringLiteral("Dial &Mobile Phone"), this,
                           [this] { DialClient("PHONE_CELL"); });
            menu.exec(dial->mapToGlobal(QPoint(0, dial->height())));
        };
    }
    addButton(QStringLiteral("Dial client"), QStringLiteral("Dial"), std::move(dialMenu));
    addButton(QStringLiteral("Task completed"), QStringLiteral("Done"), [this] { TaskCompleted(); });
    outer->addLayout(top);

    // Left: the day grid and the notes; right: month, calendar, tasks.
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(4, 0, 4, 4);
    middle->setSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_grid = new DayGridView(m_body);
    // The model works on m_book and is parented to the grid, so it goes away with the grid.
    m_model = new DayGridModel(m_book, m_grid);
    SetUpAppointmentGrid(m_grid, m_model);
    // A reset of the rows gives the header its default sizes again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { layoutColumns(); });
    // Column 0, the time column, is drawn and edited through DayTimeDelegate.
    m_grid->setItemDelegateForColumn(0, new DayTimeDelegate(m_grid));
    // Editing starts from F2 or a typed key only, not from a double click, because a double click
    // opens the appointment detail instead.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // There is never a horizontal scroll bar. Column 1 stretches to fill the width, and
    // layoutColumns hides the phone columns on narrow screens.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the grid for the calendar instead of stepping through its cells.
    m_grid->setTabKeyNavigation(false);
    // The first layout is done here; the modelReset connection above repeats it after every reset
    // of the rows.
    layoutColumns();
    // The grid's events pass through this form's eventFilter before the grid sees them.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // A fresh popup is built for each request. It is parented to the form and deleted with
        // deleteLater once exec has returned, so the chosen action has already run and menus don't
        // pile up as children of the form.
        QMenu* popup = buildGridPopup();
        popup->exec(m_grid->viewport()->mapToGlobal(at));
        popup->deleteLater();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { EditAppointment(); });
    // Only the appointment column is selected: a click elsewhere selects the row's appointment.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A click on the time or a phone column moves the current cell to column 1 of the
                // same row. That nested setCurrentIndex emits currentChanged again with column 1,
                // so updateMemo runs in both the inner and the outer call.
                if (current.isValid() && current.column() != 1)
                    m_grid->setCurrentIndex(m_model->index(current.row(), 1));
                updateMemo();
            });
    left->addWidget(m_grid, 1);
    // The red capped-day note starts hidden and takes no space until it is shown.
    m_cappedNote = new QLabel(kDayCappedNote, m_body);
    m_cappedNote->setStyleSheet(QStringLiteral("color: #a00000"));
    m_cappedNote->hide();
    left->addWidget(m_cappedNote);
    // The notes box is read-only, 80 pixels high and starts hidden under the grid.
    m_memo = new QPlainTextEdit(m_body);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Appointment notes"));
    m_memo->setReadOnly(true);
    m_memo->setFixedHeight(80);
    m_memo->hide();
    left->addWidget(m_memo);
    // Stretch 1 gives the left column all spare width. The right column stays 252 pixels wide
    // through the fixed widths of the calendar and the task grid.
    middle->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    auto* monthRow = new QHBoxLayout;
    m_monthName = new QLineEdit(m_body);
    m_monthName->setReadOnly(true);
    m_monthName->setAccessibleName(QStringLiteral("Month"));
    m_monthName->setFocusPolicy(Qt::NoFocus);
    auto* monthSpin = new SpinButton(m_body);
    monthSpin->setToolTip(QStringLiteral("Select previous/next month [Ctrl+PgUp/Ctrl+PgDn]"));
    // The spin button's up arrow moves forward a month and its down arrow back, matching the
    // Ctrl+PgDn/Ctrl+PgUp menu items.
    connect(monthSpin, &SpinButton::upClick, this, [this] { MoveMonths(1); });
    connect(monthSpin, &SpinButton::downClick, this, [this] { MoveMonths(-1); });
    m_yearText = new QLineEdit(m_body);
    m_yearText->setReadOnly(true);
    m_yearText->setAccessibleName(QStringLiteral("Year"));
    m_yearText->setFocusPolicy(Qt::NoFocus);
    m_yearText->setMaximumWidth(60);
    auto* yearSpin = new SpinButton(m_body);
    yearSpin->setToolTip(
        QStringLiteral("Select previous/next year [Shift+Ctrl+PgUp/Shift+Ctrl+PgDn]"));
    connect(yearSpin, &SpinButton::upClick, this, [this] { MoveYears(1); });
    connect(yearSpin, &SpinButton::downClick, this, [this] { MoveYears(-1); });
    monthRow->addWidget(m_monthName, 1);
    monthRow->addWidget(monthSpin);
    monthRow->addWidget(m_yearText);
    monthRow->addWidget(yearSpin);
    right->addLayout(monthRow);
    m_calendar = new ScheduleCalendar(m_body);
    m_calendar->setFixedWidth(252);
    // After ShowDate has moved the day, focus goes back to the calendar, so arrow keys keep
    // walking its dates.
    connect(m_calendar, &ScheduleCalendar::dateChosen, this, [this](const QDate& d) {
        ShowDate(d);
        m_calendar->setFocus();
    });
    right->addWidget(m_calendar);
    // The task grid has no model yet; openTasks gives it a CursorTableModel and a GridLink when
    // the task table first opens.
    m_taskGrid = new DayGridView(m_body);
    m_taskGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_taskGrid->setAccessibleName(QStringLiteral("Tasks"));
    m_taskGrid->verticalHeader()->hide();
    m_taskGrid->horizontalHeader()->setStretchLastSection(true);
    // One whole task row is selected at a time.
    m_taskGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_taskGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // As in the day grid, F2 or a typed key starts an edit. taskKey also turns these keys into a
    // new task when the pane is empty.
    m_taskGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_taskGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_taskGrid->installEventFilter(this);
    connect(m_taskGrid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // The popup lives on the stack and is destroyed when this lambda returns, after exec has
        // run any chosen action.
        QMenu popup(this);  // the window's: closing the window closes it first
        popup.addAction(QStringLiteral("Cu&t Task"), QKeySequence(QStringLiteral("Shift+Ctrl+X")),
                        this, [this] { CutTask(); });
        popup.addAction(QStringLiteral("&Copy Task"), QKeySequence(QStringLiteral("Shift+Ctrl+C")))
            ->setEnabled(false);
        popup.addAction(QStringLiteral("&Paste Task"), QKeySequence(QStringLiteral("Shift+Ctrl+V")),
                        this, [this] { PasteTask(); });
        popup.addAction(QStringLiteral("&Delete Task"), QKeySequence(QStringLiteral("Shift+Ctrl+Del")),
                        this, [this] { DeleteTask(); });
        popup.addAction(QStringLiteral("&Edit Task Detail"), this, [this] { EditTaskDetail(); });
        popup.addAction(QStringLiteral("Tas&k Completed"), QKeySequence(QStringLiteral("Shift+Ctrl+D")),
                        this, [this] { TaskCompleted(); });
        popup.exec(m_taskGrid->viewport()->mapToGlobal(at));
    });
    // A double click opens the task detail rather than an in-place edit.
    connect(m_taskGrid, &QTableView::doubleClicked, this, [this] { EditTaskDetail(); });
    m_taskGrid->setFixedWidth(252);
    right->addWidget(m_taskGrid, 1);
    middle->addLayout(right);
    outer->addLayout(middle, 1);

    // The status bar has no size grip, since the window is a child of the main form.
    m_status = new QStatusBar(m_body);
    m_status->setSizeGripEnabled(false);
    outer->addWidget(m_status);
    // Tab goes from the day grid to the calendar, then to the task grid, passing over all the
    // display-only fields.
    QWidget::setTabOrder(m_grid, m_calendar);
    QWidget::setTabOrder(m_calendar, m_taskGrid);
    resize(900, 600);
}

// Finds a top-bar button by its tooltip with a linear search. It returns the first match, or
// nullptr when no button has that hint.
QToolButton* TScheduleForm::button(const QString& hint) const {
    for (QToolButton* b : m_buttons)
        if (b->toolTip() == hint) return b;
    return nullptr;
}

// Builds the menu bar that buildWindow created, so it must run after buildWindow.
// AddWindowMenuItem returns the new item, which lets Print be enabled on the same printDayList
// test as the Print button.
void TScheduleForm::buildMenus() {
    auto add = [this](QMenu* menu, const QString& text, const QString& keys,
                      std::function<void()> action) {
        return AddWindowMenuItem(this, menu, text, keys, std::move(action));
    };
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Schedule Options"), {}, [this] { ScheduleOptions(); });
    add(file, QStringLiteral("&Print"), {}, [this] { PrintSchedule(); })
        ->setEnabled(bool(windowLinks().printDayList));
    add(file, QStringLiteral("E&xit"), {}, [this] { close(); });
    // The text-edit menu sits between File and Appointments, since menus appear in the order they
    // are added.
    AddTextEditMenu(m_menuBar);
    // F5 is the employee list button's key ("List all employees [F5]"), anywhere in the window.
    auto* employeeList = new QAction(this);
    employeeList->setShortcut(QKeySequence(Qt::Key_F5));
    employeeList->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(employeeList);
    connect(employeeList, &QAction::triggered, this, [this] { ListEmployees(); });
    QMenu* appts = m_menuBar->addMenu(QStringLiteral("&Appointments"));
    add(appts, QStringLiteral("&Edit Appointment Detail"), QStringLiteral("F3"),
        [this] { EditAppointment(); });
    add(appts, QStringLiteral("&Go to Patient"), QStringLiteral("Ctrl+P"), [this] { GoToPatient(); });
    add(appts, QStringLiteral("Cu&t Appointment"), QStringLiteral("Shift+Ctrl+X"),
        [this] { CutAppointment(); });
    add(appts, QStringLiteral("&Copy Appointment"), QStringLiteral("Shift+Ctrl+C"),
        [this] { CopyAppointment(); });
    add(appts, QStringLiteral("&Paste Appointment"), QStringLiteral("Shift+Ctrl+V"),
        [this] { PasteAppointment(); });
    add(appts, QStringLiteral("&Insert Appointment"), QStringLiteral("Shift+Ctrl+Ins"),
        [this] { InsertAppointment(); });
    add(appts, QStringLiteral("&Delete Appointment"), QStringLiteral("Shift+Ctrl+Del"),
        [this] { DeleteAppointment(); });
    // The dial items work wherever the Dial button does (with the practice's dialer).
    QMenu* dial = appts->addMenu(QStringLiteral("Dia&l Phone"));
    // With no dialer, each dial item gets the same empty action as the Dial button.
    const auto dialItem = [this](const char* field) -> std::function<void()> {
        if (!m_seams.dial) return nullptr;
        return [this, field] { DialClient(field); };
    };
    // Each item passes the same field names as the Dial button's menu.
    add(dial, QStringLiteral("Client &Work Phone"), {}, dialItem("PHONE"));
    add(dial, QStringLiteral("Client &Home Phone"), {}, dialItem("PHONE_HOME"));
    add(dial, QStringLiteral("Client &Mobile Phone"), {}, dialItem("PHONE_CELL"));
    QMenu* search = m_menuBar->addMenu(QStringLiteral("&Search"));
    add(search, QStringLiteral("&Search"), QStringLiteral("Ctrl+S"), [this] { SearchAppointments(); });
    add(search, QStringLiteral("&Free Appointment Search"), QStringLiteral("Ctrl+F"),
        [this] { FreeAppointmentSearch(); });
    add(search, QStringLiteral("&Today"), QStringLiteral("Ctrl+Home"), [this] { ShowToday(); });
    add(search, QStringLiteral("Go to &Date"), QStringLiteral("Ctrl+D"), [this] { GoToDate(); });
    add(search, QStringLiteral("&Previous Month"), QStringLiteral("Ctrl+PgUp"),
        [this] { MoveMonths(-1); });
    add(search, QStringLiteral("&Next Month"), QStringLiteral("Ctrl+PgDown"),
        [this] { MoveMonths(1); });
    add(search, QStringLiteral("Previous &Year"), QStringLiteral("Shift+Ctrl+PgUp"),
        [this] { MoveYears(-1); });
    add(search, QStringLiteral("Ne&xt Year"), QStringLiteral("Shift+Ctrl+PgDown"),
        [this] { MoveYears(1); });
    QMenu* tasks = m_menuBar->addMenu(QStringLiteral("&Tasks"));
    add(tasks, QStringLiteral("&Edit Task Detail"), QStringLiteral("F4"), [this] { EditTaskDetail(); });
    add(tasks, QStringLiteral("&Delete Task"), {}, [this] { DeleteTask(); });
    add(tasks, QStringLiteral("Task &Completed"), {}, [this] { TaskCompleted(); });
    // The other views open on the shown employee and day, the copied appointment handed over.
    const ViewSeams views{m_seams.ensureForm, {}};
    connect(m_menuBar->addAction(QStringLiteral("&Week")), &QAction::triggered, this, [this, views] {
        // Pending edits of this day are saved before another view opens on the same employee and
        // date.
        SaveData();
        OpenWeekView(views, m_book.employee, m_book.date, m_book.clipboard);
    });
    connect(m_menuBar->addAction(QStringLiteral("&Month")), &QAction::triggered, this, [this, views] {
        SaveData();
        OpenMonthView(views, m_book.employee, m_book.date);
    });
    connect(m_menuBar->addAction(QStringLiteral("&Group")), &QAction::triggered, this, [this, views] {
        SaveData();
        // The group view gets the date and the clipboard but no employee.
        OpenGroupView(views, m_book.date, m_book.clipboard);
    });
    QAction* help = m_menuBar->addAction(QStringLiteral("&Help"));
    // Help is enabled or disabled once, when the menus are built.
    help->setEnabled(HelpAvailable());
    connect(help, &QAction::triggered, this, [] { ShowHelp(kScheduleHelpContext); });
    SetHelpContext(this, kScheduleHelpContext);
}

// Returns a new popup parented to the form, rebuilt on each call. The caller runs it and deletes
// it.
QMenu* TScheduleForm::buildGridPopup() {
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("&Edit Appointment Detail"), QKeySequence(QStringLiteral("F3")),
                     this, [this] { EditAppointment(); });
    popup->addAction(QStringLiteral("&Go to Patient"), QKeySequence(QStringLiteral("Ctrl+P")), this,
                     [this] { GoToPatient(); });
    popup->addAction(QStringLiteral("Cu&t Appointment"), QKeySequence(QStringLiteral("Ctrl+X")),
                     this, [this] { CutAppointment(); });
    popup->addAction(QStringLiteral("&Copy Appointment"), QKeySequence(QStringLiteral("Ctrl+C")),
                     this, [this] { CopyAppointment(); });
    popup->addAction(QStringLiteral("&Paste Appointment"), QKeySequence(QStringLiteral("Ctrl+V")),
                     this, [this] { PasteAppointment(); });
    popup->addAction(QStringLiteral("&Insert Appointment"), QKeySequence(QStringLiteral("Ctrl+Ins")),
                     this, [this] { InsertAppointment(); });
    popup->addAction(QStringLiteral("&Delete Appointment"), QKeySequence(QStringLiteral("Ctrl+Del")),
                     this, [this] { DeleteAppointment(); });
    popup->addSeparator();
    // One item is added per kStatusChoices entry. The status is copied into each lambda, so each
    // item sets its own status through ChooseStatus.
    for (const auto& [text, status] : kStatusChoices) {
        const int s = status;
        popup->addAction(QString::fromLatin1(text), this, [this, s] { ChooseStatus(s); });
    }
    return popup;
}

// Sets the day grid's column widths and shows or hides the phone columns. It is called from
// buildWindow and again after each model reset, which returns the header to its default sizes.
void TScheduleForm::layoutColumns() {
    // The time column is 90 wide and the phone columns 100 (more when the font needs it); the
    // appointment column takes the rest. The work and home phones show from 700 pixels of screen, the mobile from 900.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setMinimumSectionSize(20);
    // Every column is fixed except column 1, which stretches to take what the others leave.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // At least as wide as the layout asks, and wide enough that the time with its am/pm and a
    // full telephone number are never clipped in the font in use.
    const QFontMetrics fm(m_grid->font());
    // For example, if the measured time text is 60 pixels wide, 60+22=82 is below 90, so the
    // column is 90. If it is 80 pixels, the column is 102.
    m_grid->setColumnWidth(0, qMax(90, fm.horizontalAdvance(QStringLiteral("99999999pm")) + 22));
    // One width serves all three phone columns. For example, a number 110 pixels wide gives
    // 110+12=122, which is more than 100, so 122 is used.
    const int phone = qMax(100, fm.horizontalAdvance(QStringLiteral("(999) 999-9999")) + 12);
    for (int c = 2; c <= 4; ++c) m_grid->setColumnWidth(c, phone);
    // When the window is not yet on a screen, 1024 is assumed, which shows all three phone
    // columns. On an 800-pixel screen, columns 2 and 3 show and column 4 is hidden.
    const int screenWidth = window()->screen() ? window()->screen()->geometry().width() : 1024;
    m_grid->setColumnHidden(2, screenWidth < 700);
    m_grid->setColumnHidden(3, screenWidth < 700);
    m_grid->setColumnHidden(4, screenWidth < 900);
}

}  // namespace tolvenix::ui
