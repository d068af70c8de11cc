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
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/goto_date_form.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/schedule_calendar.h"
#include "schedule/day_list_report.h"

namespace tolvenix::ui {

namespace {

int ymdOf(const QDate& d) {
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QDate dateOf(int ymd) {
    return QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

QDate today() {
    return SystemDate().date().isValid() ? SystemDate().date() : Clock::instance().now().date();
}

// The status filter's entries: n keeps STATUS n; the empty eighth keeps the Confirmed ones.
const char* const kFilterEntries[] = {"(All Records)", "Signed In",   "Exam Room", "Out",
                                      "Rescheduled",   "Cancelled",   "Missed",    ""};

}  // namespace

TScheduleForm::TScheduleForm(TFileForm& files, Seams seams, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_seams(std::move(seams)), m_book(files) {
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(kScheduleCaption);
    buildWindow();
    buildMenus();
    // Emptying the clipboard closes the paste window when it has been made.
    m_book.clipboardEmptied = [this] {
        if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr)
            paste->close();
    };

    openResource(DefaultProvider());
    if (m_resource) m_book.employee = QString::fromStdString(m_resource->asString("EMPLOYEE"));
    m_files.ScheduleResource = [this] { return m_resource.get(); };
    m_creationDate = today();
    m_book.date = ymdOf(m_creationDate);
    LoadRepeatAppts();
    ReadAppts();
    // Made at start while hidden: the day is held only once the book is set up and shown.
    m_book.ReleaseDay();
    LoadAlarms();
    m_markDate = Clock::instance().now().date();
    connect(&m_timer, &QTimer::timeout, this, &TScheduleForm::Timer1Timer);
    m_timer.start(1000);
    hide();
}

TScheduleForm::~TScheduleForm() {
    m_files.ScheduleResource = nullptr;
}

void TScheduleForm::openResource(const QString& employee) {
    // The window's own employee cursor, on the employee (the first one when not found).
    auto opened = db::Cursor::open(AssignTableFile(m_files, TableNo::Employee).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) return;
    m_resource = std::move(*opened);
    (void)m_resource->setIndex("EMPLOYEE");
    (void)m_resource->setFilter("PILOT_STAT <> 2");
    auto found = m_resource->seek(db::IndexKey::text(employee.toStdString()));
    if (!found || !*found) (void)m_resource->first();
}

bool TScheduleForm::SuspendForMaintenance() {
    if (!m_resource) return false;
    m_timer.stop();
    WriteAppts();
    m_book.ReleaseDay();
    m_resource.reset();
    // The runs open the practice tables exclusively: the task pane lets go of its file too.
    if (m_taskSource) m_taskSource->setCursor(nullptr);
    m_tasks.reset();
    return true;
}

void TScheduleForm::ResumeAfterMaintenance() {
    openResource(m_book.employee);
    if (isVisible()) {
        openTasks();
        ReadAppts();
    }
    m_timer.start(1000);
}

QWidget* TScheduleForm::ensure(int number) {
    return m_seams.ensureForm ? m_seams.ensureForm(number) : nullptr;
}

void TScheduleForm::buildWindow() {
    m_body = new QWidget(this);
    setWidget(m_body);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_menuBar = new QMenuBar(m_body);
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
    m_employeeName->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_employeeName, 1);
    auto addButton = [this, top](const QString& hint, const QString& text,
                                 std::function<void()> action) {
        auto* b = new QToolButton(m_body);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setMinimumHeight(26);
        if (action)
            connect(b, &QToolButton::clicked, this, std::move(action));
        else
            b->setEnabled(false);  // its window is not there yet
        top->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    // The employee list and the windows the book hands over to come with their own windows.
    addButton(QStringLiteral("List all employees [F5]"), QStringLiteral("..."), nullptr);
    m_statusFilter = new QComboBox(m_body);
    m_statusFilter->setAccessibleName(QStringLiteral("Status filter"));
    for (const char* e : kFilterEntries) m_statusFilter->addItem(QString::fromLatin1(e));
    m_statusFilter->setFocusPolicy(Qt::NoFocus);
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
    addButton(QStringLiteral("Go to Patient"), QStringLiteral("Patient"), nullptr);
    addButton(QStringLiteral("Search appointment"), QStringLiteral("Search"), nullptr);
    addButton(QStringLiteral("Edit appointment detail"), QStringLiteral("Detail"),
              [this] { EditAppointment(); });
    addButton(QStringLiteral("Insert appointment"), QStringLiteral("Insert"),
              [this] { InsertAppointment(); });
    addButton(QStringLiteral("Detete appointment"), QStringLiteral("Delete"),
              [this] { DeleteAppointment(); });
    addButton(QStringLiteral("Print appointments & tasks"), QStringLiteral("Print"),
              [this] { PrintSchedule(); });
    addButton(QStringLiteral("Dial client"), QStringLiteral("Dial"), nullptr);
    addButton(QStringLiteral("Task completed"), QStringLiteral("Done"), [this] { TaskCompleted(); });
    outer->addLayout(top);

    // Left: the day grid and the notes; right: month, calendar, tasks.
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(4, 0, 4, 4);
    middle->setSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    m_grid = new DayGridView(m_body);
    m_grid->setObjectName(QStringLiteral("DrawGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Appointments"));
    m_model = new DayGridModel(m_book, m_grid);
    m_grid->setModel(m_model);
    // A reset of the rows gives the header its default sizes again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { layoutColumns(); });
    m_grid->setItemDelegateForColumn(0, new DayTimeDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    layoutColumns();
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* popup = buildGridPopup();
        popup->exec(m_grid->viewport()->mapToGlobal(at));
        popup->deleteLater();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { EditAppointment(); });
    left->addWidget(m_grid, 1);
    m_cappedNote = new QLabel(kDayCappedNote, m_body);
    m_cappedNote->setStyleSheet(QStringLiteral("color: #a00000"));
    m_cappedNote->hide();
    left->addWidget(m_cappedNote);
    m_memo = new QPlainTextEdit(m_body);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Appointment notes"));
    m_memo->setReadOnly(true);
    m_memo->setFixedHeight(80);
    m_memo->hide();
    left->addWidget(m_memo);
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
    connect(m_calendar, &ScheduleCalendar::dateChosen, this, [this](const QDate& d) {
        ShowDate(d);
        m_calendar->setFocus();
    });
    right->addWidget(m_calendar);
    m_taskGrid = new QTableView(m_body);
    m_taskGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_taskGrid->setAccessibleName(QStringLiteral("Tasks"));
    m_taskGrid->verticalHeader()->hide();
    m_taskGrid->horizontalHeader()->setStretchLastSection(true);
    m_taskGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_taskGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_taskGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_taskGrid->installEventFilter(this);
    connect(m_taskGrid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu popup;
        popup.addAction(QStringLiteral("Cu&t Task"), QKeySequence(QStringLiteral("Shift+Ctrl+X")),
                        this, [this] { CutTask(); });
        popup.addAction(QStringLiteral("&Copy Task"), QKeySequence(QStringLiteral("Shift+Ctrl+C")))
            ->setEnabled(false);
        popup.addAction(QStringLiteral("&Paste Task"), QKeySequence(QStringLiteral("Shift+Ctrl+V")),
                        this, [this] { PasteTask(); });
        popup.addAction(QStringLiteral("&Delete Task"), QKeySequence(QStringLiteral("Shift+Ctrl+Del")),
                        this, [this] { DeleteTask(); });
        popup.addAction(QStringLiteral("&Edit Task Detail"))->setEnabled(false);
        popup.addAction(QStringLiteral("Tas&k Completed"), QKeySequence(QStringLiteral("Shift+Ctrl+D")),
                        this, [this] { TaskCompleted(); });
        popup.exec(m_taskGrid->viewport()->mapToGlobal(at));
    });
    m_taskGrid->setFixedWidth(252);
    right->addWidget(m_taskGrid, 1);
    middle->addLayout(right);
    outer->addLayout(middle, 1);

    m_status = new QStatusBar(m_body);
    m_status->setSizeGripEnabled(false);
    outer->addWidget(m_status);
    QWidget::setTabOrder(m_grid, m_calendar);
    QWidget::setTabOrder(m_calendar, m_taskGrid);
    resize(900, 600);
}

QToolButton* TScheduleForm::button(const QString& hint) const {
    for (QToolButton* b : m_buttons)
        if (b->toolTip() == hint) return b;
    return nullptr;
}

void TScheduleForm::buildMenus() {
    auto add = [this](QMenu* menu, const QString& text, const QString& keys,
                      std::function<void()> action) {
        QAction* a = menu->addAction(text);
        if (!keys.isEmpty()) {
            a->setShortcut(QKeySequence(keys));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        if (action)
            connect(a, &QAction::triggered, this, std::move(action));
        else
            a->setEnabled(false);
        return a;
    };
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Schedule Options"), {}, [this] { ScheduleOptions(); });
    add(file, QStringLiteral("&Print"), {}, [this] { PrintSchedule(); });
    add(file, QStringLiteral("E&xit"), {}, [this] { close(); });
    QMenu* appts = m_menuBar->addMenu(QStringLiteral("&Appointments"));
    add(appts, QStringLiteral("&Edit Appointment Detail"), QStringLiteral("F3"),
        [this] { EditAppointment(); });
    add(appts, QStringLiteral("&Go to Patient"), QStringLiteral("Ctrl+P"), nullptr);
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
    QMenu* dial = appts->addMenu(QStringLiteral("Dia&l Phone"));
    add(dial, QStringLiteral("Client &Work Phone"), {}, nullptr);
    add(dial, QStringLiteral("Client &Home Phone"), {}, nullptr);
    add(dial, QStringLiteral("Client &Mobile Phone"), {}, nullptr);
    QMenu* search = m_menuBar->addMenu(QStringLiteral("&Search"));
    add(search, QStringLiteral("&Search"), QStringLiteral("Ctrl+S"), nullptr);
    add(search, QStringLiteral("&Free Appointment Search"), QStringLiteral("Ctrl+F"), nullptr);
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
    add(tasks, QStringLiteral("&Edit Task Detail"), QStringLiteral("F4"), nullptr);
    add(tasks, QStringLiteral("&Delete Task"), {}, [this] { DeleteTask(); });
    add(tasks, QStringLiteral("Task &Completed"), {}, [this] { TaskCompleted(); });
    // The week, month and group views and the help pages come with their own windows.
    for (const char* view : {"&Week", "&Month", "&Group", "&Help"})
        m_menuBar->addAction(QString::fromLatin1(view))->setEnabled(false);
}

QMenu* TScheduleForm::buildGridPopup() {
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("&Edit Appointment Detail"), QKeySequence(QStringLiteral("F3")),
                     this, [this] { EditAppointment(); });
    popup->addAction(QStringLiteral("&Go to Patient"), QKeySequence(QStringLiteral("Ctrl+P")))
        ->setEnabled(false);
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
    const std::pair<const char*, int> statuses[] = {
        {"Con&firmed", 7},  {"&Signed In", 1},  {"E&xam Room", 2}, {"Checked &Out", 3},
        {"&Rescheduled", 4}, {"Ca&ncelled", 5}, {"&Missed", 6}};
    for (const auto& [text, status] : statuses) {
        const int s = status;
        popup->addAction(QString::fromLatin1(text), this, [this, s] { ChooseStatus(s); });
    }
    return popup;
}

// ---- the day ----

QDate TScheduleForm::shownDate() const {
    return dateOf(m_book.date);
}

void TScheduleForm::FormSetup() {
    if (m_files.Appt) (void)m_files.Appt->setIndex("MASTER");
    m_statusFilter->setCurrentIndex(0);
    m_book.statusFilter = 0;
    m_book.dayLocking =
        !m_files.Firm || DayLockingOf(QString::fromStdString(m_files.Firm->asString("OPTIONS")));
    openTasks();
    LoadRepeatAppts();
    ReadAppts();
    DrawMonth();
    LoadAlarms();
    SetEmployee();
    setCurrentRow(0);
    m_grid->scrollToTop();
    SizeChildForm(this, nullptr, m_status);
    layoutColumns();
    m_grid->setFocus();
}

void TScheduleForm::SetEmployee() {
    if (!m_resource) return;
    auto found = m_resource->seek(db::IndexKey::text(m_book.employee.toStdString()));
    if (!found || !*found) return;
    const QString first = QString::fromStdString(m_resource->asString("FIRSTNAME"));
    const QString middle = QString::fromStdString(m_resource->asString("MIDDLE"));
    const QString last = QString::fromStdString(m_resource->asString("LASTNAME"));
    m_employeeName->setText(middle.trimmed().isEmpty()
                                ? first + QLatin1Char(' ') + last
                                : first + QLatin1Char(' ') + middle + QStringLiteral(". ") + last);
    m_memo->setVisible(m_resource->asBool("APPT_NOTES"));
}

void TScheduleForm::DrawMonth() {
    const QDate d = shownDate();
    m_calendar->DrawMonth(d);
    m_monthName->setText(QLocale(QLocale::English).standaloneMonthName(d.month()));
    m_yearText->setText(QString::number(d.year()));
}

void TScheduleForm::LoadRepeatAppts() {
    if (db::Status s = m_book.LoadRepeatAppts(); !s)
        Messages::error(QString::fromStdString(s.message()));
}

void TScheduleForm::ReadAppts() {
    m_grid->finishEditing();
    const int row = currentRow();
    setTaskRange();
    if (m_resource && m_resource->seek(db::IndexKey::text(m_book.employee.toStdString())).ok()) {
        m_book.settings =
            RepairDaySettings(int(m_resource->asNumber("APPT_LEN")),
                              int(m_resource->asNumber("FIRST_APPT")),
                              int(m_resource->asNumber("LAST_APPT")));
    }
    if (db::Status s = m_book.ReadAppts(); !s)
        Messages::error(QString::fromStdString(s.message()));
    m_model->reload();
    m_cappedNote->setVisible(m_book.capped());
    m_status->showMessage(m_book.readOnlyText());
    setCurrentRow(qBound(0, row, m_book.rowCount() - 1));
    updateMemo();
}

void TScheduleForm::WriteAppts() {
    // Leaving the in-place editor hands its text to the model first.
    m_grid->finishEditing();
    if (db::Status s = m_book.WriteAppts(); !s)
        Messages::error(s.kind() == db::ErrorKind::Locked ? kApptInUseMessage
                                                          : QString::fromStdString(s.message()));
}

void TScheduleForm::SaveData() {
    if (m_grid->hasFocus() || m_grid->isEditing()) WriteAppts();
}

void TScheduleForm::refreshAll() {
    LoadRepeatAppts();
    DrawMonth();
    ReadAppts();
    LoadAlarms();
}

int TScheduleForm::currentRow() const {
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void TScheduleForm::setCurrentRow(int row) {
    if (m_book.rowCount() == 0) return;
    row = qBound(0, row, m_book.rowCount() - 1);
    m_grid->setCurrentIndex(m_model->index(row, 1));
    m_grid->scrollTo(m_model->index(row, 1));
    updateMemo();
}

void TScheduleForm::updateMemo() {
    m_memo->clear();
    const int row = currentRow();
    if (row < 0 || row >= m_book.rowCount() || !m_files.Appt) return;
    const ApptSlot& s = m_book.rows()[row];
    if (s.recno == 0 || !m_files.Appt->goTo(s.recno)) return;
    QString text;
    if (SeekCode(m_files.Code.get(), s.procedure))
        text = s.procedure + QStringLiteral(": ") +
               QString::fromStdString(m_files.Code->asString("DESC")) + QLatin1Char('\n');
    auto notes = m_files.Appt->memoText("NOTES");
    if (notes) text += QString::fromStdString(*notes);
    m_memo->setPlainText(text);
}

void TScheduleForm::setGridStatusText() {
    QString text = m_book.readOnlyText();
    if (!m_book.dayLocking)
        text += kApptLockedGridText;
    else if (m_book.dayHeld())
        text += kDayLockedGridText;
    m_status->showMessage(text);
}

// ---- navigation ----

void TScheduleForm::ShowDate(const QDate& date) {
    if (!date.isValid()) return;
    SaveData();
    const bool changed = ymdOf(date) != m_book.date;
    m_book.date = ymdOf(date);
    DrawMonth();
    if (changed) {
        ReadAppts();
        LoadAlarms();
    }
}

void TScheduleForm::ShowToday() {
    ShowDate(today());
    m_calendar->setFocus();
}

void TScheduleForm::MoveMonths(int months) {
    ShowDate(shownDate().addMonths(months));
    m_calendar->setFocus();
}

void TScheduleForm::MoveYears(int years) {
    ShowDate(shownDate().addYears(years));
}

void TScheduleForm::GoToDate() {
    SaveData();
    auto* form = qobject_cast<TGotoDateForm*>(ensure(TGotoDateForm::FormNumber));
    std::unique_ptr<TGotoDateForm> own;
    if (!form) {
        own = std::make_unique<TGotoDateForm>(this);
        form = own.get();
    }
    form->exec();
    if (form->ResultCode() == ResultDialog::kAccept) ShowDate(form->chosenDate());
}

void TScheduleForm::ScheduleOptions() {
    if (!m_resource) return;
    SaveData();
    auto* form = qobject_cast<TResourceForm*>(ensure(TResourceForm::FormNumber));
    std::unique_ptr<TResourceForm> own;
    if (!form) {
        own = std::make_unique<TResourceForm>(this);
        form = own.get();
    }
    if (!m_resource->edit()) {
        Messages::error(kApptInUseMessage);
        return;
    }
    form->setEmployeeRow(m_resource.get());
    form->exec();
    if (m_resource->state() != db::CursorState::Browse) m_resource->cancel();
    if (form->ResultCode() == ResultDialog::kAccept) ReadAppts();
    (void)m_resource->refresh();
    SetEmployee();
}

// ---- appointments ----

void TScheduleForm::EditAppointment(int pendingStatus) {
    if (m_book.refuseUnheld(kScheduleDayInUseMessage)) return;
    WriteAppts();
    auto* dialog = qobject_cast<TApptDetailForm*>(ensure(TApptDetailForm::FormNumber));
    auto* repeat = qobject_cast<TApptRepeatForm*>(ensure(TApptRepeatForm::FormNumber));
    if (!dialog) {
        if (!m_ownDetail) m_ownDetail = std::make_unique<TApptDetailForm>(m_files, this);
        dialog = static_cast<TApptDetailForm*>(m_ownDetail.get());
    }
    if (!repeat) {
        repeat = dialog->findChild<TApptRepeatForm*>();
        if (!repeat) repeat = new TApptRepeatForm(dialog);
    }
    const int row = currentRow();
    const ApptSlot slot = row < m_book.rowCount() ? m_book.rows()[row] : ApptSlot{};
    dialog->BookDate = m_book.date;
    dialog->RowDesc = slot.desc;
    dialog->RowTime = slot.time;
    dialog->RecNo = slot.recno;
    dialog->PendingStatus = pendingStatus;
    dialog->Employee = m_book.employee;
    dialog->SlotLength = m_book.settings.slot;
    dialog->RepeatForm = repeat;
    ReadAppts();
    const bool wasActive = m_timer.isActive();
    m_timer.stop();
    if (dialog->FormSetup()) {
        if (pendingStatus != 0)
            dialog->BitBtnOKClick();
        else
            dialog->exec();
        if (dialog->ResultCode() == ResultDialog::kAccept ||
            dialog->ResultCode() == ResultDialog::kThirdAction) {
            m_book.date = dialog->DateToShow();
            refreshAll();
            const int at = m_book.rowOfRecord(dialog->RecNo);
            if (at >= 0) setCurrentRow(at);
        }
    }
    if (wasActive) m_timer.start(1000);
    setGridStatusText();
}

void TScheduleForm::InsertAppointment() {
    const int row = m_book.InsertRow(currentRow());
    if (row < 0) return;
    m_model->reload();
    setCurrentRow(row);
    if (m_book.dayLocking) {
        m_grid->setFocus();
        return;
    }
    EditAppointment();
}

void TScheduleForm::DeleteAppointment() {
    if (m_book.DeleteRow(currentRow(), true)) {
        DrawMonth();
        m_model->reload();
        LoadAlarms();
    }
}

void TScheduleForm::CutAppointment() {
    SaveData();
    if (m_book.Cut(currentRow())) {
        m_model->reload();
        LoadAlarms();
    }
}

void TScheduleForm::CopyAppointment() {
    SaveData();
    m_book.Copy(currentRow());
}

void TScheduleForm::PasteAppointment() {
    if (m_book.refuseUnheld(kApptDayInUseMessage) || !m_book.clipboard.valid) return;
    SaveData();
    if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr) paste->close();
    const int row = m_book.Paste(currentRow());
    m_model->reload();
    if (row >= 0) setCurrentRow(row);
    LoadAlarms();
}

void TScheduleForm::ChooseStatus(int status) {
    switch (m_book.ChooseStatus(currentRow(), status)) {
        case ApptBook::StatusResult::NeedsDialog:
            EditAppointment(status);
            break;
        case ApptBook::StatusResult::Done:
            m_model->reload();
            break;
        case ApptBook::StatusResult::Refused:
            break;
    }
}

// ---- alarms, timer, printout ----

void TScheduleForm::LoadAlarms() {
    m_alarms = tolvenix::LoadAlarms(m_book.rows(), m_book.date, Clock::instance().now());
}

void TScheduleForm::CheckAlarms() {
    if (m_alarms.isEmpty()) return;
    const QList<AlarmEntry> due = DueAlarms(m_alarms, Clock::instance().now());
    if (due.isEmpty()) return;
    for (const AlarmEntry& alarm : due) {
        QApplication::beep();
        if (m_seams.showMainWindow) m_seams.showMainWindow();
        const bool wasActive = m_timer.isActive();
        m_timer.stop();
        Messages::information(AlarmMessage(alarm));
        if (wasActive) m_timer.start(1000);
    }
    LoadAlarms();
}

void TScheduleForm::setTimerActive(bool on) {
    if (on)
        m_timer.start(1000);
    else
        m_timer.stop();
}

void TScheduleForm::Timer1Timer() {
    CheckAlarms();
    const bool active = m_seams.isActiveWindow ? m_seams.isActiveWindow() : isVisible();
    const TickPlan plan = PlanTick(Clock::instance().now(), m_markDate, active,
                                   m_resource != nullptr, m_book.dayLocking, m_tasks != nullptr);
    if (plan.rollOver) {
        if (isVisible()) WriteAppts();
        m_book.ReleaseDay();
        m_book.date = ymdOf(Clock::instance().now().date());
        if (isVisible()) DrawMonth();
        ReadAppts();
        LoadAlarms();
    }
    if (plan.reload) {
        LoadRepeatAppts();
        DrawMonth();
        ReadAppts();
        LoadAlarms();
    }
}

void TScheduleForm::PrintSchedule() {
    SaveData();
    if (db::Status s = m_print.write(DataDir(), m_book); !s) {
        Messages::error(QString::fromStdString(s.message()));
        return;
    }
    PrintDayList(*m_print.cursor(), m_employeeName->text(), shownDate());
}

// ---- tasks ----

void TScheduleForm::openTasks() {
    if (m_tasks) return;
    auto opened = db::Cursor::open(AssignTableFile(m_files, TableNo::Task).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) return;
    m_tasks = std::move(*opened);
    (void)m_tasks->setIndex("EMPLOYEE");
    (void)m_tasks->setFilter("DONE <> 'Y' .AND. PILOT_STAT <> 2");
    if (!m_taskSource) {
        m_taskSource = new DataSource(m_tasks.get(), this);
        m_taskModel = new CursorTableModel(m_taskSource, {{QStringLiteral("TASK"),
                                                           QStringLiteral("Tasks"), true}},
                                           this);
        m_taskModel->setReadOnly(true);
        m_taskGrid->setModel(m_taskModel);
    } else {
        m_taskSource->setCursor(m_tasks.get());
    }
    setTaskRange();
}

void TScheduleForm::setTaskRange() {
    if (!m_tasks) return;
    // The employee's open tasks of the shown day; on the creation date the earlier ones too.
    const QString employee = m_book.employee.leftJustified(10, QLatin1Char(' '), true);
    const QString day = QString::number(m_book.date);
    const QString low = m_book.date == ymdOf(m_creationDate) ? employee : employee + day;
    (void)m_tasks->setRange(db::IndexKey::text(low.toStdString()),
                            db::IndexKey::text((employee + day + QLatin1Char('Z')).toStdString()));
    if (m_taskSource) m_taskSource->refresh();
}

void TScheduleForm::TaskCompleted() {
    if (!m_tasks || m_tasks->isEmpty()) return;
    db::Status s = m_tasks->edit();
    if (s) s = m_tasks->setString("DONE", "Y");
    if (s) s = m_tasks->setString("REMINDER", "N");
    if (s) s = m_tasks->post();
    if (!s) {
        m_tasks->cancel();
        Messages::error(QString::fromStdString(s.message()));
    }
    setTaskRange();
}

void TScheduleForm::DeleteTask() {
    if (!m_tasks || m_tasks->isEmpty()) return;
    if (Messages::confirm(kDeleteTaskQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::error(QString::fromStdString(s.message()));
    setTaskRange();
}

void TScheduleForm::CutTask() {
    SaveData();
    if (!m_tasks || m_tasks->isEmpty()) return;
    m_book.EmptyClipboard();
    // The task leaves the pane only when it went into the clipboard.
    if (m_book.dayLocking && !m_book.dayHeld()) return;
    m_book.clipboard.clear();
    m_book.clipboard.record.desc = QString::fromStdString(m_tasks->asString("TASK")).left(40);
    m_book.clipboard.record.patient = QString::fromStdString(m_tasks->asString("PATIENT"));
    auto notes = m_tasks->memoText("NOTES");
    if (notes && !notes->empty()) m_book.clipboard.notes = QString::fromStdString(*notes);
    m_book.clipboard.valid = true;
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::error(QString::fromStdString(s.message()));
    setTaskRange();
}

void TScheduleForm::PasteTask() {
    SaveData();
    if (!m_tasks || !m_book.clipboard.valid || (m_book.dayLocking && !m_book.dayHeld())) return;
    if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr) paste->close();
    db::Status s = m_tasks->append();
    if (s) s = m_tasks->setString("EMPLOYEE", m_book.employee.toStdString());
    if (s) s = m_tasks->setDate("DATE", JulianOfYmd(m_book.date));
    if (s) s = m_tasks->setString("DONE", "N");
    if (s) s = m_tasks->setString("REMINDER", "N");
    if (s) s = m_tasks->setString("PRT_KEY", "C");
    if (s) s = m_tasks->setString("PRIORITY", "Medium");
    if (s) s = m_tasks->setString("TASK", m_book.clipboard.record.desc.toStdString());
    if (s) s = m_tasks->setString("PATIENT", m_book.clipboard.record.patient.toStdString());
    if (s && m_book.clipboard.notes)
        s = m_tasks->setMemoText("NOTES", m_book.clipboard.notes->toStdString());
    if (s) s = m_tasks->post();
    if (!s) {
        m_tasks->cancel();
        Messages::error(QString::fromStdString(s.message()));
    }
    setTaskRange();
}

// ---- window ----

void TScheduleForm::layoutColumns() {
    // The time column is 90 wide and the phone columns 100 (more when the font needs it); the
    // appointment column takes the rest. The work and home phones show from 700 pixels of screen, the mobile from 900.
    QHeaderView* header = m_grid->horizontalHeader();
    header->setMinimumSectionSize(20);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // At least as wide as the layout asks, and wide enough that the time with its am/pm and a
    // full telephone number are never clipped in the font in use.
    const QFontMetrics fm(m_grid->font());
    m_grid->setColumnWidth(0, qMax(90, fm.horizontalAdvance(QStringLiteral("99999999pm")) + 22));
    const int phone = qMax(100, fm.horizontalAdvance(QStringLiteral("(999) 999-9999")) + 12);
    for (int c = 2; c <= 4; ++c) m_grid->setColumnWidth(c, phone);
    const int screenWidth = window()->screen() ? window()->screen()->geometry().width() : 1024;
    m_grid->setColumnHidden(2, screenWidth < 700);
    m_grid->setColumnHidden(3, screenWidth < 700);
    m_grid->setColumnHidden(4, screenWidth < 900);
}

void TScheduleForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    layoutColumns();
}

bool TScheduleForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid) {
        if (event->type() == QEvent::FocusIn) setGridStatusText();
        if (event->type() == QEvent::FocusOut &&
            !m_grid->isEditing()) {
            m_status->showMessage(m_book.readOnlyText());
            // Leaving the grid for another control writes what was typed and reads it back.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_grid->hasFocus()) return;
                        m_book.WriteAppts();
                        ReadAppts();
                    },
                    Qt::QueuedConnection);
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int row = currentRow();
            // Typing on a repeating appointment's row opens its detail, which asks whether the
            // change is for the whole series.
            const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
            if ((typing || key->key() == Qt::Key_F2) && row < m_book.rowCount() &&
                m_book.rows()[row].occurrence && key->modifiers() == Qt::NoModifier) {
                if (m_book.dayHeld()) EditAppointment();
                return true;
            }
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)
                QMetaObject::invokeMethod(this, [this] { updateMemo(); }, Qt::QueuedConnection);
        }
        if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(this, [this] { updateMemo(); }, Qt::QueuedConnection);
    } else if (watched == m_taskGrid && event->type() == QEvent::FocusOut) {
        m_status->showMessage(m_book.readOnlyText());
    }
    return TChildForm::eventFilter(watched, event);
}

void TScheduleForm::closeEvent(QCloseEvent* event) {
    m_book.EmptyClipboard();
    SaveData();
    m_book.ReleaseDay();
    if (m_taskSource) m_taskSource->setCursor(nullptr);
    m_tasks.reset();
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
