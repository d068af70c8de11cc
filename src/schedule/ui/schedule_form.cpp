/*
 * The appointment book's day window: a month calendar, a day grid for one employee, a memo and a
 * task grid, all built around an ApptBook that holds the day's rows. The window owns its own
 * employee cursor (m_resource) and task cursor. It opens them in FormSetup and releases them when
 * hidden or suspended for maintenance. Most actions first write pending rows through SaveData or
 * WriteAppts, then change the book's date or employee, then call ReadAppts, which reads the day
 * and reloads the grid model. A one-second timer checks alarms and plans the midnight roll-over
 * and reloads. Pick lists return through a hidden edit and queued callbacks that reopen the
 * appointment detail.
 */
#include "schedule/ui/schedule_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/security/task_reminders.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/window_links.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/goto_date_form.h"
#include "schedule/ui/patient_handoff.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/schedule_calendar.h"

namespace tolvenix::ui {

namespace {

QDate dateOf(int ymd) {
    // Splits a yyyymmdd int: 20240315 gives 2024, 3 and 15.
    return QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

bool inside(const QWidget* area, const QWidget* w) {
    // True for the area itself or any widget inside it; null is never inside.
    return w && (w == area || area->isAncestorOf(w));
}

}  // namespace

TScheduleForm::TScheduleForm(TFileForm& files, Seams seams, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_seams(std::move(seams)), m_book(files) {
    setObjectName(QStringLiteral("ScheduleForm"));
    setWindowTitle(kScheduleCaption);
    buildWindow();
    buildMenus();
    // The pick lists' return target: a hidden edit, armed through a source with no table.
    m_callBackCode = new QLineEdit(this);
    m_callBackCode->setObjectName(QStringLiteral("EditCallBackCode"));
    m_callBackCode->hide();
    m_callBackSource = new DataSource(this);
    // Emptying the clipboard closes the paste window when it has been made.
    m_book.clipboardEmptied = [this] {
        if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr)
            paste->close();
    };

    // The default provider's row names the first employee shown, or the cursor's first row when
    // that code is not found.
    if (openResource(DefaultProvider()))
        m_book.employee = QString::fromStdString(m_resource->asString("EMPLOYEE"));
    // Other windows reach this window's employee cursor through TFileForm; the destructor clears
    // the link.
    m_files.ScheduleResource = [this] { return m_resource.get(); };
    m_creationDate = BookToday();
    m_book.date = DateToYmd(m_creationDate);
    // Made at start while hidden: the day is held only once the book is set up.
    m_book.takesHold = false;
    LoadRepeatAppts();
    ReadAppts();
    LoadAlarms();
    // The cursors are released right after the first read, and FormSetup opens them again when the
    // book is shown.
    releaseTables();
    // The day that PlanTick compares the clock against.
    m_markDate = Clock::instance().now().date();
    connect(&m_timer, &QTimer::timeout, this, &TScheduleForm::Timer1Timer);
    m_timer.start(1000);
    // Leaving the grid, from its cell editor too, writes what was typed and reads it back.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
    hide();
}

TScheduleForm::~TScheduleForm() {
    // The focus connection runs through qApp, which outlives the window, so it is cut before the
    // members the lambda uses are destroyed.
    disconnect(m_focusWatch);
    m_files.ScheduleResource = nullptr;
}

void TScheduleForm::focusMoved(QWidget* old, QWidget* now) {
    // Only a move to another control of the window counts: a pop-up menu or a dialog over it
    // is no leaving.
    if (!now || !old || now->window() != old->window() || !isVisible()) return;
    // Each flag is true only for a move out of that grid, not for a move within it.
    const bool fromTasks = inside(m_taskGrid, old) && !inside(m_taskGrid, now);
    const bool fromGrid = inside(m_grid, old) && !inside(m_grid, now);
    if (!fromTasks && !fromGrid) return;
    // Leaving a grid shows the read-only text alone (a grid entered has shown its own).
    if (!inside(m_grid, now) && !inside(m_taskGrid, now)) m_status->showMessage(m_book.readOnlyText());
    // Queued so the task is posted once the focus change has finished.
    if (fromTasks) QMetaObject::invokeMethod(this, [this] { postTask(); }, Qt::QueuedConnection);
    if (!fromGrid) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the queued call runs, because by then the focus may be back in
            // the grid or its editor may be open.
            if (!isVisible() || m_grid->hasFocus() || m_grid->isEditing()) return;
            ReadAppts();  // writes the typed rows first
        },
        Qt::QueuedConnection);
}

bool TScheduleForm::openResource(const QString& employee) {
    // The window's own employee cursor, on the employee (the first one when not found).
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Employee)).toStdString(),
                                   db::AccessMode::Shared);
    if (ReportFailure(opened)) return false;
    db::Cursor& resource = **opened;
    db::Status s = resource.setIndex("EMPLOYEE");
    if (s) s = resource.setFilter("PILOT_STAT <> 2");
    if (ReportFailure(s)) return false;
    m_resource = std::move(*opened);
    auto found = m_resource->seek(db::IndexKey::text(employee.toStdString()));
    // A failed or missing seek leaves the cursor on its first row, and the window still counts as
    // opened.
    if (ReportFailure(found) || !*found) Messages::statusError(m_resource->first());
    return true;
}

void TScheduleForm::releaseTables() {
    m_resource.reset();
    // The task source lets go of its cursor before the cursor is destroyed, so the task grid is
    // never left on a freed cursor.
    if (m_taskSource) m_taskSource->setCursor(nullptr);
    m_tasks.reset();
}

bool TScheduleForm::SuspendForMaintenance() {
    m_timer.stop();
    // Pending rows are written and the day released before the tables close for maintenance.
    WriteAppts();
    m_book.ReleaseDay();
    // Records whether the cursor was open, so resuming reopens it only in that case.
    m_resourceSuspended = m_resource != nullptr;
    releaseTables();
    return true;
}

void TScheduleForm::ResumeAfterMaintenance() {
    m_timer.start(1000);
    // std::exchange clears the flag. A cursor that was not open counts as opened; otherwise it is
    // reopened on the shown employee.
    const bool opened = !std::exchange(m_resourceSuspended, false) || openResource(m_book.employee);
    // A hidden book stays without its tables until FormSetup runs.
    if (!isVisible()) return;
    // A shown book whose own tables will not open again (told) closes rather than stand empty.
    if (!opened || !openTasks()) {
        close();
        return;
    }
    ReadAppts();
}

QWidget* TScheduleForm::ensure(int number) {
    return m_seams.ensureForm ? m_seams.ensureForm(number) : nullptr;
}

// ---- the day ----

QDate TScheduleForm::shownDate() const {
    return dateOf(m_book.date);
}

bool TScheduleForm::FormSetup() {
    if (m_files.Appt) Messages::statusError(m_files.Appt->setIndex("MASTER"));
    // Without its own tables (told) the book is not shown as an empty one: a shown book closes.
    const auto unopened = [this] {
        releaseTables();
        if (isVisible()) close();
        return false;
    };
    // The employee cursor is reopened only if it was released; an empty employee code takes the
    // row the cursor lands on.
    if (!m_resource) {
        if (!openResource(m_book.employee)) return unopened();
        if (m_book.employee.isEmpty())
            m_book.employee = QString::fromStdString(m_resource->asString("EMPLOYEE"));
    }
    if (!openTasks()) return unopened();
    // From here the book may hold its day; the reads in the constructor did not.
    m_book.takesHold = true;
    // The status filter goes back to its first entry, in both the combo and the book.
    m_statusFilter->setCurrentIndex(0);
    m_book.statusFilter = 0;
    // Day locking is on when there is no firm cursor; otherwise the firm's OPTIONS text decides.
    m_book.dayLocking =
        !m_files.Firm || DayLockingOf(QString::fromStdString(m_files.Firm->asString("OPTIONS")));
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
    return true;
}

void TScheduleForm::SetEmployee() {
    if (!m_resource) return;
    auto found = m_resource->seek(db::IndexKey::text(m_book.employee.toStdString()));
    if (ReportFailure(found)) {
        m_employeeName->clear();  // not the name of the employee shown before
        return;
    }
    // An employee who is not found keeps the name and memo as they were.
    if (!*found) return;
    const QString first = QString::fromStdString(m_resource->asString("FIRSTNAME"));
    const QString middle = QString::fromStdString(m_resource->asString("MIDDLE"));
    const QString last = QString::fromStdString(m_resource->asString("LASTNAME"));
    // A middle name is followed by a period: "Ann B. Lee", and without one "Ann Lee".
    m_employeeName->setText(middle.trimmed().isEmpty()
                                ? first + QLatin1Char(' ') + last
                                : first + QLatin1Char(' ') + middle + QStringLiteral(". ") + last);
    // The notes memo shows only for an employee whose APPT_NOTES is set.
    m_memo->setVisible(m_resource->asBool("APPT_NOTES"));
}

void TScheduleForm::DrawMonth() {
    const QDate d = shownDate();
    m_calendar->DrawMonth(d);
    // Month names are in English whatever the system locale.
    m_monthName->setText(QLocale(QLocale::English).standaloneMonthName(d.month()));
    m_yearText->setText(QString::number(d.year()));
}

void TScheduleForm::LoadRepeatAppts() {
    if (db::Status s = m_book.LoadRepeatAppts(); !s)
        Messages::statusError(s);
}

void TScheduleForm::ReadAppts() {
    // The open cell's text goes into the model before anything is reread.
    TakeOpenCell(*m_grid);
    // The current row is kept and restored afterwards, clamped to the new row count.
    const int row = currentRow();
    setTaskRange();
    auto found = m_resource ? m_resource->seek(db::IndexKey::text(m_book.employee.toStdString()))
                            : db::Result<bool>(false);
    // The day settings come from the employee row only when it is found; otherwise the book keeps
    // its earlier settings.
    if (!ReportFailure(found) && *found) {
        m_book.settings =
            RepairDaySettings(int(m_resource->asNumber("APPT_LEN")),
                              int(m_resource->asNumber("FIRST_APPT")),
                              int(m_resource->asNumber("LAST_APPT")));
    }
    if (db::Status s = m_book.ReadAppts(); !s)
        Messages::statusError(s);
    m_model->reload();
    m_cappedNote->setVisible(m_book.capped());
    // A read queued after the focus moved, or the midnight roll-over, keeps the text of the
    // control in front.
    showStatusText();
    // With an empty day, qBound gives 0 and setCurrentRow then returns early.
    setCurrentRow(qBound(0, row, m_book.rowCount() - 1));
    updateMemo();
}

void TScheduleForm::WriteAppts() {
    // Leaving the in-place editor hands its text to the model first.
    TakeOpenCell(*m_grid);
    if (db::Status s = m_book.WriteAppts(); !s)
        Messages::error(s.kind() == db::ErrorKind::Locked ? kApptRecordInUseMessage
                                                          : QString::fromStdString(s.message()));
}

void TScheduleForm::SaveData() {
    // Whatever has the focus: a row typed and left is as pending as one still in its editor.
    WriteAppts();
}

void TScheduleForm::refreshAll() {
    LoadRepeatAppts();
    DrawMonth();
    ReadAppts();
    LoadAlarms();
}

int TScheduleForm::currentRow() const {
    const QModelIndex i = m_grid->currentIndex();
    // No current cell counts as row 0.
    return i.isValid() ? i.row() : 0;
}

void TScheduleForm::setCurrentRow(int row) {
    // An empty day leaves the selection alone.
    if (m_book.rowCount() == 0) return;
    row = qBound(0, row, m_book.rowCount() - 1);
    // Column 1 is used so that the current cell is the appointment, the only editable column.
    m_grid->setCurrentIndex(m_model->index(row, 1));
    m_grid->scrollTo(m_model->index(row, 1));
    updateMemo();
}

void TScheduleForm::updateMemo() {
    m_memo->clear();
    const int row = currentRow();
    if (row < 0 || row >= m_book.rowCount() || !m_files.Appt) return;
    const ApptSlot& s = m_book.rows()[row];
    // A row with no stored appointment, or one whose record cannot be reached, leaves the memo
    // empty.
    if (s.recno == 0 || ReportFailure(m_files.Appt->goTo(s.recno))) return;
    QString text;
    // The procedure's code and description head the memo when the code table has it, followed by
    // the appointment's NOTES.
    if (SeekCode(m_files.Code.get(), s.procedure))
        text = s.procedure + QStringLiteral(": ") +
               QString::fromStdString(m_files.Code->asString("DESC")) + QLatin1Char('\n');
    auto notes = m_files.Appt->memoText("NOTES");
    if (!ReportFailure(notes)) text += QString::fromStdString(*notes);
    m_memo->setPlainText(text);
}

void TScheduleForm::showStatusText() {
    QWidget* focus = focusWidget();
    if (inside(m_taskGrid, focus))
        m_status->showMessage(m_book.readOnlyText() + kTaskGridText);
    else if (inside(m_grid, focus))
        setGridStatusText();
    else
        m_status->showMessage(m_book.readOnlyText());
}

void TScheduleForm::setGridStatusText() {
    QString text = m_book.readOnlyText();
    // Without day locking, the appointment-lock text is added. With day locking, the day-lock text
    // is added only while the day is held, and nothing otherwise.
    if (!m_book.dayLocking)
        text += kApptLockedGridText;
    else if (m_book.dayHeld())
        text += kDayLockedGridText;
    m_status->showMessage(text);
}

// ---- navigation ----

void TScheduleForm::ShowDate(const QDate& date) {
    if (!date.isValid()) return;
    // Pending rows belong to the old day, so they are written before the date changes.
    SaveData();
    // The month is always redrawn, but the day is reread only when the date actually changed.
    const bool changed = DateToYmd(date) != m_book.date;
    m_book.date = DateToYmd(date);
    DrawMonth();
    if (changed) {
        ReadAppts();
        LoadAlarms();
    }
}

void TScheduleForm::ShowToday() {
    ShowDate(BookToday());
    m_calendar->setFocus();
}

void TScheduleForm::MoveMonths(int months) {
    // QDate::addMonths clamps to the end of the month: 31 January plus one month gives the last
    // day of February.
    ShowDate(shownDate().addMonths(months));
    m_calendar->setFocus();
}

void TScheduleForm::MoveYears(int years) {
    ShowDate(shownDate().addYears(years));
}

void TScheduleForm::GoToDate() {
    SaveData();
    // The form made under this number is used when there is one; otherwise a local one lives for
    // this call only.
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
    // The row must go into edit before the dialog shows; a failure is reported as a record in use.
    if (!m_resource->edit()) {
        Messages::error(kApptRecordInUseMessage);
        return;
    }
    form->setEmployeeRow(m_resource.get());
    form->exec();
    // Whatever the dialog did, the row leaves edit mode here.
    if (m_resource->state() != db::CursorState::Browse) m_resource->cancel();
    // Only accepted options reread the day, since slot length and times shape the rows.
    if (form->ResultCode() == ResultDialog::kAccept) ReadAppts();
    // In either case the row is refreshed and its name and memo shown again.
    Messages::statusError(m_resource->refresh());
    SetEmployee();
}

// ---- appointments ----

void TScheduleForm::EditAppointment(int pendingStatus) {
    editAppointment(pendingStatus, std::nullopt, 0);
}

void TScheduleForm::editAppointment(int pendingStatus,
                                    std::optional<TApptDetailForm::ReturnedCode> returned,
                                    uint32_t recno) {
    // Stops at once when the book refuses because it cannot hold the day.
    if (m_book.refuseUnheld(kScheduleDayInUseMessage)) return;
    WriteAppts();
    auto* dialog = qobject_cast<TApptDetailForm*>(ensure(TApptDetailForm::FormNumber));
    auto* repeat = qobject_cast<TApptRepeatForm*>(ensure(TApptRepeatForm::FormNumber));
    if (!dialog) {
        // A detail form made here is kept in m_ownDetail and reused on later calls.
        if (!m_ownDetail) m_ownDetail = std::make_unique<TApptDetailForm>(m_files, this);
        dialog = static_cast<TApptDetailForm*>(m_ownDetail.get());
    }
    if (!repeat) {
        // The repeat form is looked for among the detail's children and made as one only when
        // missing, so later calls reuse it.
        repeat = dialog->findChild<TApptRepeatForm*>();
        if (!repeat) repeat = new TApptRepeatForm(dialog);
    }
    const int row = currentRow();
    // A current row past the end gives an empty slot.
    const ApptSlot slot = row < m_book.rowCount() ? m_book.rows()[row] : ApptSlot{};
    dialog->BookDate = m_book.date;
    dialog->RowDesc = slot.desc;
    dialog->RowTime = slot.time;
    // A return handler names its appointment, which the status filter may keep off the grid.
    dialog->RecNo = recno != 0 ? recno : slot.recno;
    dialog->PendingStatus = pendingStatus;
    dialog->Employee = m_book.employee;
    dialog->SlotLength = m_book.settings.slot;
    dialog->RepeatForm = repeat;
    dialog->EnsureWindow = m_seams.ensureForm;
    LendApptLinks(*dialog);
    dialog->Returned = std::move(returned);
    ReadAppts();
    const bool wasActive = m_timer.isActive();
    // The timer stops while the modal dialog runs, so alarms and roll-over do not fire underneath
    // it; it restarts only if it was running before.
    m_timer.stop();
    if (dialog->Run()) {
        const int result = dialog->ResultCode();
        // 113 has stored the appointment too (with a placeholder until the patient window
        // returns): the grid shows it like any other save.
        if (result == ResultDialog::kAccept || result == ResultDialog::kSecondAction ||
            result == ResultDialog::kThirdAction) {
            // Saving may move the appointment to another date. The book follows it and selects its
            // row when that row is shown.
            m_book.date = dialog->DateToShow();
            refreshAll();
            const int at = m_book.rowOfRecord(dialog->RecNo);
            if (at >= 0) setCurrentRow(at);
        }
        // Called after every run; it opens billing only for kThirdAction.
        OpenApptBilling(*dialog);
    }
    if (wasActive) m_timer.start(1000);
    setGridStatusText();
}

void TScheduleForm::LendApptLinks(TApptDetailForm& dialog) {
    dialog.Links = m_seams.picks;
    dialog.HasClearance = m_seams.hasClearance;
    dialog.ArmReturn = [this](ApptPick pick, uint32_t apptRecNo) {
        return armReturn(pick, apptRecNo);
    };
}

void TScheduleForm::OpenApptBilling(const TApptDetailForm& dialog) {
    if (dialog.ResultCode() == ResultDialog::kThirdAction && m_seams.picks.openBilling)
        m_seams.picks.openBilling(dialog.SavedPatient());
}

TCallBack TScheduleForm::armReturn(ApptPick pick, uint32_t apptRecNo) {
    // Remembered for the callback; returnFromPick takes it and clears it.
    m_returnRecNo = apptRecNo;
    m_callBackCode->clear();
    TCallBack target;
    // The pick list writes its code into the hidden edit through the table-less source.
    target.SetTarget(m_callBackSource, QString(), m_callBackCode);
    // Any pick other than Patient or Code goes to the location handler.
    void (TScheduleForm::*handler)() = pick == ApptPick::Patient ? &TScheduleForm::PatientCallback
                                       : pick == ApptPick::Code    ? &TScheduleForm::CodeCallback
                                                                   : &TScheduleForm::LocationCallback;
    // The record window is still closing when it delivers: the dialog opens once it has gone.
    target.setOnReturn([this, handler] {
        QMetaObject::invokeMethod(this, [this, handler] { (this->*handler)(); },
                                  Qt::QueuedConnection);
    });
    return target;
}

void TScheduleForm::PatientCallback() {
    returnFromPick(ApptPick::Patient);
}

void TScheduleForm::CodeCallback() {
    returnFromPick(ApptPick::Code);
}

void TScheduleForm::LocationCallback() {
    returnFromPick(ApptPick::Location);
}

void TScheduleForm::returnFromPick(ApptPick pick) {
    db::Cursor* appt = m_files.Appt.get();
    // std::exchange clears the remembered record, so a second return does nothing.
    const uint32_t recno = std::exchange(m_returnRecNo, 0);
    if (!appt || recno == 0 || ReportFailure(appt->goTo(recno))) return;
    SaveData();
    // The old day is written and released before the book switches to the appointment's date and
    // employee.
    m_book.ReleaseDay();
    m_book.date = YmdOfJulian(appt->asDate("DATE"));
    m_book.employee = QString::fromStdString(appt->asString("EMPLOYEE")).trimmed();
    // FormSetup reopens the tables for the new employee; if it fails, the return ends without the
    // dialog.
    if (!FormSetup()) return;
    show();
    raise();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    const int at = m_book.rowOfRecord(recno);
    if (at >= 0) setCurrentRow(at);
    // The detail reopens on the same record, with the picked code read from the hidden edit.
    editAppointment(0, TApptDetailForm::ReturnedCode{pick, m_callBackCode->text().trimmed()},
                    recno);
}

void TScheduleForm::InsertAppointment() {
    // A negative row means nothing was inserted.
    const int row = m_book.InsertRow(currentRow());
    if (row < 0) return;
    m_model->reload();
    setCurrentRow(row);
    // With day locking, the new row is typed in the grid; without it, the detail dialog opens.
    if (m_book.dayLocking) {
        m_grid->setFocus();
        return;
    }
    EditAppointment();
}

void TScheduleForm::DeleteAppointment() {
    const int row = currentRow();
    if (m_book.DeleteRow(row, true)) {
        DrawMonth();
        m_model->reload();
        setCurrentRow(row);
        LoadAlarms();
    }
}

void TScheduleForm::CutAppointment() {
    SaveData();
    const int row = currentRow();
    if (m_book.Cut(row)) {
        m_model->reload();
        setCurrentRow(row);
        LoadAlarms();
    }
}

void TScheduleForm::CopyAppointment() {
    SaveData();
    m_book.Copy(currentRow());
}

void TScheduleForm::PasteAppointment() {
    // An unheld day or an empty clipboard stops the paste before anything is written.
    if (m_book.refuseUnheld(kApptDayInUseMessage) || !m_book.clipboard.valid) return;
    SaveData();
    if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr) paste->close();
    const int row = m_book.Paste(currentRow());
    m_model->reload();
    if (row >= 0) setCurrentRow(row);
    LoadAlarms();
}

void TScheduleForm::GoToPatient() {
    const int row = currentRow();
    const QString patient = row < m_book.rowCount() ? m_book.rows()[row].patient : QString();
    OpenAppointmentPatient(m_files, patient, m_seams.hasClearance, m_seams.ensureForm);
}

void TScheduleForm::DialClient(const char* phoneField) {
    const int row = currentRow();
    // Nothing happens without a dialler, or when the current row is past the end.
    if (!m_seams.dial || row >= m_book.rowCount()) return;
    const QString patient = m_book.rows()[row].patient;
    if (patient.trimmed().isEmpty() || !SeekCode(m_files.Patient.get(), patient)) return;
    m_seams.dial(QString::fromStdString(m_files.Patient->asString(phoneField)));
}

void TScheduleForm::ListEmployees() {
    SaveData();
    if (!m_resource) return;
    // The list shows only scheduled employees, and a chosen code switches the book to that
    // employee.
    if (const std::optional<QString> code = PickBookEmployee(m_files, this, true)) showEmployee(*code);
}

void TScheduleForm::showEmployee(const QString& employee) {
    auto found = m_resource->seek(db::IndexKey::text(employee.toStdString()));
    // An employee who is not found or not scheduled leaves the book on its current employee and
    // shows that name again.
    if (ReportFailure(found) || !*found || !m_resource->asBool("SCHEDULE")) {
        SetEmployee();
        return;
    }
    // The old employee's day is released before the switch.
    m_book.ReleaseDay();
    m_book.employee = employee;
    SetEmployee();
    LoadRepeatAppts();
    ReadAppts();
    LoadAlarms();
    // The employee now shown is told of the task reminders that are due, as at the logon.
    if (!m_seams.showTaskReminder) return;
    // A read-only task cursor of its own, separate from the task grid's cursor.
    auto tasks = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Task)).toStdString(),
                                  db::AccessMode::ReadOnly);
    if (ReportFailure(tasks)) return;
    auto due = DueTaskReminders(**tasks, employee, Clock::instance().now());
    if (ReportFailure(due)) return;
    for (uint32_t task : *due) m_seams.showTaskReminder(task);
}

void TScheduleForm::ChooseStatus(int status) {
    const int row = currentRow();
    switch (m_book.ChooseStatus(row, status)) {
        case ApptBook::StatusResult::NeedsDialog:
            EditAppointment(status);
            break;
        case ApptBook::StatusResult::Done:
            m_model->rowChanged(row);  // repainted where it is; the current row stays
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
    // Each due alarm beeps, brings the main window forward when that seam is set, and shows its
    // message with the timer stopped, so the next tick cannot stack another message on top.
    for (const AlarmEntry& alarm : due) {
        QApplication::beep();
        if (m_seams.showMainWindow) m_seams.showMainWindow();
        const bool wasActive = m_timer.isActive();
        m_timer.stop();
        Messages::information(AlarmMessage(alarm));
        if (wasActive) m_timer.start(1000);
    }
    // The alarm list is rebuilt from the rows and the current time.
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
    // Without the seam, being visible stands in for being the active window.
    const bool active = m_seams.isActiveWindow ? m_seams.isActiveWindow() : isVisible();
    const TickPlan plan = PlanTick(Clock::instance().now(), m_markDate, active,
                                   m_resource != nullptr, m_book.dayLocking, m_tasks != nullptr);
    // On roll-over the day is written only if the book is visible, then released, and the book
    // moves to the clock's new date.
    if (plan.rollOver) {
        if (isVisible()) WriteAppts();
        m_book.ReleaseDay();
        m_book.date = DateToYmd(Clock::instance().now().date());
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
    // Pending rows are written first, then the print file is written from the book.
    if (db::Status s = m_print.write(DataDir(), m_book); !s) {
        Messages::statusError(s);
        return;
    }
    // The report reads the table shared, so the book lets go of it first.
    m_print.release();
    // The report gets the file path and the shown date, and only when the link is set.
    if (const auto& print = windowLinks().printDayList) print(m_print.path(), shownDate());
}

// ---- window ----

void TScheduleForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    layoutColumns();
}

bool TScheduleForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid) {
        // Entering the grid shows the grid's own status text.
        if (event->type() == QEvent::FocusIn) setGridStatusText();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int row = currentRow();
            // Typing on a repeating appointment's row opens its detail, which asks whether the
            // change is for the whole series.
            const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint();
            // Only unmodified printable keys or F2 on an occurrence row count. The key is eaten
            // even when the day is not held, so nothing is typed into the series.
            if ((typing || key->key() == Qt::Key_F2) && row < m_book.rowCount() &&
                m_book.rows()[row].occurrence && key->modifiers() == Qt::NoModifier) {
                if (m_book.dayHeld()) EditAppointment();
                return true;
            }
        }
    } else if (watched == m_taskGrid && taskKey(event)) {
        return true;
    }
    return TChildForm::eventFilter(watched, event);
}

void TScheduleForm::closeEvent(QCloseEvent* event) {
    // Closing empties the clipboard, writes the rows and posts the task before the base close
    // runs.
    m_book.EmptyClipboard();
    SaveData();
    postTask();
    TChildForm::closeEvent(event);
}

void TScheduleForm::hideEvent(QHideEvent* event) {
    TChildForm::hideEvent(event);
    if (event->spontaneous()) return;  // the program minimised, not the book closed
    // A hidden book holds no day, also after the focus change that hiding brings.
    WriteAppts();
    // takesHold is cleared before ReleaseDay, so nothing holds the day again until FormSetup sets
    // it.
    m_book.takesHold = false;
    m_book.ReleaseDay();
    releaseTables();
}

}  // namespace tolvenix::ui
