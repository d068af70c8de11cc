/*
 * Runs the shared frame of the week and group views. buildFrame lays out the menu bar, the
 * caller's button row, the appointment grid over ApptViewBook, the capped note and the status bar.
 * The appointment commands act on the grid's current cell through m_view and then call refresh,
 * which re-reads the columns and keeps the cell. Reload loads the repeat series first and then
 * refreshes; the 10-second timer calls it. The Show*View methods take the hand-over values before
 * closeView, because they then open the other view.
 */
#include "schedule/ui/views/appt_view_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/security/practice_clearance.h"
#include "core/shell/help.h"
#include "core/ui/kit/help_context.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_menus.h"
#include "schedule/ui/patient_handoff.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/views/view_grid_model.h"
#include "schedule/ui/views/view_switch.h"

namespace tolvenix::ui {

TApptViewForm::TApptViewForm(TFileForm& files, ViewSeams seams, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_seams(std::move(seams)),
      m_view(files) {
    // 10000 ms, so an active view re-reads its appointments every ten seconds.
    m_timer.setInterval(10000);
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    SetHelpContext(this, kViewsHelpContext);
}

TApptViewForm::~TApptViewForm() = default;

QWidget* TApptViewForm::ensure(int number) {
    // Without a factory every window lookup yields null, and callers fall back to their own
    // windows or skip the step.
    return m_seams.ensureForm ? m_seams.ensureForm(number) : nullptr;
}

TScheduleForm* TApptViewForm::dayView() {
    return qobject_cast<TScheduleForm*>(ensure(TScheduleForm::FormNumber));
}

void TApptViewForm::restoreDayView() {
    TScheduleForm* day = dayView();
    // Only a day view that is showing is set up again; a hidden one is left as it is.
    if (day && day->isVisible()) day->FormSetup();
}

void TApptViewForm::buildFrame(QHBoxLayout* top) {
    m_body = new QWidget(this);
    setWidget(m_body);
    m_outer = new QVBoxLayout(m_body);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_menuBar = new QMenuBar(m_body);
    m_outer->setMenuBar(m_menuBar);
    top->setContentsMargins(4, 4, 4, 4);
    m_outer->addLayout(top);
    m_model = new ViewGridModel(m_view, this);
    m_grid = new QTableView(m_body);
    SetUpAppointmentGrid(m_grid, m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    QMenu* popup = buildPopup();
    connect(m_grid, &QTableView::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        const QModelIndex index = m_grid->indexAt(at);
        // Column 0 is the time column, so a right-click there opens the pop-up but keeps the
        // current appointment cell.
        if (index.isValid() && index.column() > 0) m_grid->setCurrentIndex(index);
        popup->exec(m_grid->viewport()->mapToGlobal(at));
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { EditAppointment(); });
    m_outer->addWidget(m_grid, 1);
    m_capped = new QLabel(kViewCappedNote, m_body);
    m_capped->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_capped->hide();
    m_outer->addWidget(m_capped);
    m_status = new QStatusBar(m_body);
    m_status->setSizeGripEnabled(false);
    m_outer->addWidget(m_status);
}

QToolButton* TApptViewForm::addButton(QHBoxLayout* top, const QString& hint, const QString& text,
                                      std::function<void()> action) {
    auto* b = new QToolButton(m_body);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(26);
    // With no action the button is disabled instead of being connected.
    if (action)
        connect(b, &QToolButton::clicked, this, std::move(action));
    else
        b->setEnabled(false);  // its window is not there yet
    top->addWidget(b);
    m_buttons.append(b);
    return b;
}

QToolButton* TApptViewForm::button(const QString& hint) const {
    // The tooltip is the key, so the first button with a matching hint wins and an unknown hint
    // gives null.
    for (QToolButton* b : m_buttons)
        if (b->toolTip() == hint) return b;
    return nullptr;
}

QAction* TApptViewForm::addItem(QMenu* menu, const QString& text, const QString& keys,
                                std::function<void()> action) {
    return AddWindowMenuItem(this, menu, text, keys, std::move(action));
}

void TApptViewForm::addAppointmentMenu(const QString& insertText) {
    AddTextEditMenu(m_menuBar);
    QMenu* appts = m_menuBar->addMenu(QStringLiteral("&Appointment"));
    addItem(appts, QStringLiteral("&Edit Appointment Detail"), QStringLiteral("F3"),
            [this] { EditAppointment(); });
    addItem(appts, QStringLiteral("&Go to Patient"), QStringLiteral("Ctrl+P"), [this] { GoToPatient(); });
    addItem(appts, QStringLiteral("Cu&t Appointment"), QStringLiteral("Ctrl+X"),
            [this] { CutAppointment(); });
    addItem(appts, QStringLiteral("&Copy  Appointment"), QStringLiteral("Ctrl+C"),
            [this] { CopyAppointment(); });
    addItem(appts, QStringLiteral("&Paste  Appointment"), QStringLiteral("Ctrl+V"),
            [this] { PasteAppointment(); });
    addItem(appts, insertText, QStringLiteral("Shift+Ctrl+Ins"), [this] { InsertAppointment(); });
    addItem(appts, QStringLiteral("&Delete  Appointment"), QStringLiteral("Ctrl+Del"),
            [this] { DeleteAppointment(); });
}

void TApptViewForm::addViewItems(bool day, bool week, bool month, bool group) {
    if (day) connect(m_menuBar->addAction(QStringLiteral("&Day")), &QAction::triggered, this, [this] { ShowDayView(); });
    if (week) connect(m_menuBar->addAction(QStringLiteral("&Week")), &QAction::triggered, this, [this] { ShowWeekView(); });
    if (month) connect(m_menuBar->addAction(QStringLiteral("&Month")), &QAction::triggered, this, [this] { ShowMonthView(); });
    if (group) connect(m_menuBar->addAction(QStringLiteral("&Group")), &QAction::triggered, this, [this] { ShowGroupView(); });
    QAction* help = m_menuBar->addAction(QStringLiteral("&Help"));
    help->setEnabled(HelpAvailable());
    connect(help, &QAction::triggered, this, [] { ShowHelp(kViewsHelpContext); });
}

QMenu* TApptViewForm::buildPopup() {
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("&Edit appointment detail"), this, [this] { EditAppointment(); });
    popup->addAction(QStringLiteral("&Go to patient"), this, [this] { GoToPatient(); });
    popup->addAction(QStringLiteral("Cu&t appointment"), this, [this] { CutAppointment(); });
    popup->addAction(QStringLiteral("&Copy appointment"), this, [this] { CopyAppointment(); });
    popup->addAction(QStringLiteral("&Paste appointment"), this, [this] { PasteAppointment(); });
    popup->addAction(QStringLiteral("&Insert new appointment"), this, [this] { InsertAppointment(); });
    popup->addAction(QStringLiteral("&Delete appointment"), this, [this] { DeleteAppointment(); });
    popup->addSeparator();
    // Each status choice copies its value into the lambda, so every entry sets its own status when
    // picked.
    for (const auto& [text, status] : kStatusChoices) {
        const int s = status;
        popup->addAction(QString::fromLatin1(text), this, [this, s] { SetStatus(s); });
    }
    return popup;
}

int TApptViewForm::currentColumn() const {
    const QModelIndex index = m_grid->currentIndex();
    // Grid column 0 is the time column, so grid column 3 is view column 2 and the time column
    // gives -1.
    return index.isValid() ? index.column() - 1 : -1;
}

int TApptViewForm::currentRow() const {
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TApptViewForm::setCurrent(int column, int row) {
    // The reverse of currentColumn: view column c is grid column c + 1.
    m_grid->setCurrentIndex(m_model->index(row, column + 1));
}

void TApptViewForm::setTimerActive(bool on) {
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void TApptViewForm::showCapped() {
    m_capped->setVisible(m_view.grid().capped);
}

QString TApptViewForm::printName(int column, int row, int width, FirstFailure& failures) {
    // The patient's last name is used only when the cell holds an appointment and its PATIENT code
    // is found; otherwise the cell's description is printed.
    if (m_view.gotoCell(column, row) &&
        SeekCode(m_files.Patient.get(), QString::fromStdString(m_files.Appt->asString("PATIENT")), failures))
        return QString::fromStdString(m_files.Patient->asString("LASTNAME")).left(width);
    return m_view.grid().cell(column, row).desc.left(width);
}

void TApptViewForm::refresh() {
    const int column = currentColumn();
    const int row = currentRow();
    // Taking the stored series status clears it, so a load failure is reported by this refresh
    // only.
    const db::Status loaded = std::exchange(m_seriesFailure, db::Status());
    const db::Status read = m_view.ReadAppts();
    m_model->reload();
    showCapped();
    if (row >= 0 && column >= 0)
        setCurrent(column, std::min(row, m_model->rowCount() - 1));
    // A single report is made: the read's status when the load's status tests true, otherwise the
    // load's.
    ReportFailure(loaded ? read : loaded);
}

void TApptViewForm::loadSeries() {
    m_seriesFailure = m_view.LoadRepeatAppts();
}

void TApptViewForm::Reload() {
    loadSeries();
    refresh();
}

void TApptViewForm::Timer1Timer() {
    // With no isActive seam the timer always reloads; with one, only the active child window
    // reloads.
    if (m_seams.isActive && !m_seams.isActive(this)) return;
    Reload();
}

void TApptViewForm::EditAppointment(int pendingStatus, bool newAppointment) {
    const int column = currentColumn();
    const int row = currentRow();
    // The time column, an empty grid and a column past the view's columns all do nothing.
    if (column < 0 || row < 0 || column >= m_view.columns.size()) return;
    if (m_view.DayLocked(column)) return;
    auto* dialog = qobject_cast<TApptDetailForm*>(ensure(TApptDetailForm::FormNumber));
    if (!dialog) {
        // Without a factory-made detail window, one is created once and kept in m_ownDetail for
        // later edits.
        if (!m_ownDetail) m_ownDetail = std::make_unique<TApptDetailForm>(m_files, this);
        dialog = static_cast<TApptDetailForm*>(m_ownDetail.get());
    }
    auto* repeat = qobject_cast<TApptRepeatForm*>(ensure(TApptRepeatForm::FormNumber));
    if (!repeat) {
        // The repeat form is looked for in the factory, then among the dialog's children; a new
        // one is parented to the dialog so the dialog owns it.
        repeat = dialog->findChild<TApptRepeatForm*>();
        if (!repeat) repeat = new TApptRepeatForm(dialog);
    }
    const ViewCell cell = m_view.grid().cell(column, row);
    dialog->BookDate = m_view.columns[column].date;
    dialog->RowTime = m_view.grid().rowTimes[row];
    // A new appointment starts with no description and record number 0, even on an occupied cell.
    dialog->RowDesc = newAppointment ? QString() : cell.desc;
    dialog->RecNo = newAppointment ? 0 : cell.recno;
    dialog->PendingStatus = pendingStatus;
    dialog->Employee = m_view.columns[column].employee;
    dialog->SlotLength = m_view.options.settings.slot;
    dialog->RepeatForm = repeat;
    dialog->EnsureWindow = m_seams.ensureForm;
    // The pick lists, rights and Billing go through the day view, which the book always has.
    auto* day = qobject_cast<TScheduleForm*>(
        m_seams.ensureForm ? m_seams.ensureForm(TScheduleForm::FormNumber) : nullptr);
    if (day) day->LendApptLinks(*dialog);
    const bool wasActive = m_timer.isActive();
    // The timer stays off while the dialog runs, so a reload cannot re-read the grid under the
    // edit. It is restarted only if it was running before.
    m_timer.stop();
    dialog->Run();
    m_view.ReleaseDay();
    // The day is released and the series and columns are read again before billing opens, so the
    // grid already shows the saved appointment.
    Reload();
    if (wasActive) m_timer.start();
    if (day) day->OpenApptBilling(*dialog);
}

void TApptViewForm::InsertAppointment() {
    EditAppointment(0, true);
}

void TApptViewForm::CopyAppointment() {
    m_view.Copy(currentColumn(), currentRow());
}

void TApptViewForm::CutAppointment() {
    // Nothing is re-read when the book reports no change.
    if (m_view.Cut(currentColumn(), currentRow())) refresh();
}

void TApptViewForm::PasteAppointment() {
    if (m_view.Paste(currentColumn(), currentRow())) refresh();
}

void TApptViewForm::DeleteAppointment() {
    if (m_view.Delete(currentColumn(), currentRow(), true)) {
        refresh();
        // After a delete the day view reloads its alarms, if the factory can give it.
        if (TScheduleForm* day = qobject_cast<TScheduleForm*>(
                m_seams.ensureForm ? m_seams.ensureForm(TScheduleForm::FormNumber) : nullptr))
            day->LoadAlarms();
    }
}

void TApptViewForm::GoToPatient() {
    // A cell without an appointment has no patient, which the look-up reports.
    const QString patient = m_view.gotoCell(currentColumn(), currentRow())
                                ? QString::fromStdString(m_files.Appt->asString("PATIENT"))
                                : QString();
    OpenAppointmentPatient(
        m_files, patient,
        [this](int right) { return PracticeHasPasswordClearance(m_files, uint16_t(right)); },
        m_seams.ensureForm);
}

void TApptViewForm::SetStatus(int status) {
    switch (m_view.SetStatus(currentColumn(), currentRow(), status)) {
    case ApptViewBook::StatusResult::Done:
        // Done re-reads only the model from the current grid and does not read the book again.
        // NeedsDialog opens the detail dialog with the status pending. Refused changes nothing.
        m_model->reload();
        break;
    case ApptViewBook::StatusResult::NeedsDialog:
        EditAppointment(status);
        break;
    case ApptViewBook::StatusResult::Refused:
        break;
    }
}

void TApptViewForm::ShowDayView() {
    const QString employee = handOverEmployee();
    const int date = handOverDate();
    // The employee, date and clipboard are taken before closeView hides this view, and the cut or
    // copied appointment travels to the next view.
    const ApptClipboard clipboard = m_view.clipboard;
    closeView();
    OpenDayView(m_seams, employee, date, clipboard);
}

void TApptViewForm::ShowWeekView() {
    const QString employee = handOverEmployee();
    const int date = handOverDate();
    const ApptClipboard clipboard = m_view.clipboard;
    closeView();
    OpenWeekView(m_seams, employee, date, clipboard);
}

void TApptViewForm::ShowMonthView() {
    const QString employee = handOverEmployee();
    const int date = handOverDate();
    // The month view is opened without the clipboard.
    closeView();
    OpenMonthView(m_seams, employee, date);
}

void TApptViewForm::ShowGroupView() {
    const int date = handOverDate();
    const ApptClipboard clipboard = m_view.clipboard;
    closeView();
    OpenGroupView(m_seams, date, clipboard);
}

}  // namespace tolvenix::ui
