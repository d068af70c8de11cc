// The patient window's family, reminders and appointments pages.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_factory.h"
#include "core/ui/shell/window_links.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/patient/family.h"
#include "patients/patient/patient_texts.h"
#include "patients/records/patient_record.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/patient_alerts.h"
#include "tolvenix/db/date.h"

namespace tolvenix::ui {

namespace {

// Window numbers handed to the window factory. Zoom on a contact of type G opens kGuarantorWindow,
// and other contacts open kAddressWindow. The reminder buttons open kReminderWindow.
constexpr int kGuarantorWindow = 96;
constexpr int kAddressWindow = 7;
constexpr int kReminderWindow = 72;

// Makes a read-only grid with one whole-row selection at a time, no row header and rows 18 pixels
// high. Tab key navigation is off, so Tab leaves the grid instead of stepping through its cells.
QTableWidget* newGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    // Every column as wide as its text; the widest text column takes what is left.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setTabKeyNavigation(false);
    return grid;
}

// Returns true only when the table has a PILOT_STAT field and its value is 2. Tables without the
// field hide nothing.
bool hiddenForHandHeld(db::Cursor& row) {
    const int field = row.fieldIndex("PILOT_STAT");
    return field >= 0 && int(row.asNumber(field)) == 2;
}

// The rows of one patient from today (or from the first) on, on the cursor's PATIENT tag
// (PATIENT + DTOS(DATE)...), without rows marked deleted for the hand-held.
std::vector<uint32_t> patientRows(db::Cursor& rows, const QString& code, bool past,
                                  FirstFailure& failures) {
    // The range runs from the patient code, plus today's date unless past is set, to the code plus
    // 9999-12-31. With past false, the low key is code and today, so earlier rows are skipped.
    // With past true, the low key is the code alone, so every date is included. The range is
    // cleared at the end so later use of the cursor is not limited. Record numbers gathered before
    // a failure are still returned.
    std::vector<uint32_t> records;
    if (failures.failed(rows.clearRange()) || failures.failed(rows.setIndex("PATIENT")))
        return records;
    KeyBuilder low, high;
    low.code(code.toStdString());
    high.code(code.toStdString());
    if (!past) {
        const QDate today = Clock::instance().now().date();
        low.date(db::julianDay(today.year(), today.month(), today.day()));
    }
    high.date(db::julianDay(9999, 12, 31));
    db::Status s = SetKeyRange(rows, low, high);
    for (; s && !rows.eof() && !rows.isEmpty(); s = rows.next())
        if (!hiddenForHandHeld(rows)) records.push_back(rows.recordNumber());
    failures.failed(s);
    failures.failed(rows.clearRange());
    return records;
}

// The reminders and appointments pages: the patient's rows, the selected row's note, the
// "&Include Past Dates" box and a row of buttons the page fills.
struct DatedList {
    QTableWidget* grid;
    QPlainTextEdit* note;
    QCheckBox* past;
    QHBoxLayout* buttons;
};

// Column 3 stretches; both pages put Description there. The button row starts with the past box
// and a stretch, so buttons the page adds sit at the right end.
DatedList datedList(QWidget* page, const char* gridName, const QStringList& headers,
                    const QString& accessibleName, const char* pastName) {
    auto* layout = new QVBoxLayout(page);
    DatedList list;
    list.grid = newGrid(page, gridName, headers);
    list.grid->setAccessibleName(accessibleName);
    list.grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    layout->addWidget(list.grid, 1);
    auto* noteLabel = new QLabel(QStringLiteral("Item Note:"), page);
    list.note = new QPlainTextEdit(page);
    list.note->setReadOnly(true);
    list.note->setMaximumHeight(60);
    noteLabel->setBuddy(list.note);
    layout->addWidget(noteLabel);
    layout->addWidget(list.note);
    list.buttons = new QHBoxLayout;
    list.past = new QCheckBox(QStringLiteral("&Include Past Dates"), page);
    list.past->setObjectName(QLatin1String(pastName));
    list.buttons->addWidget(list.past);
    list.buttons->addStretch(1);
    layout->addLayout(list.buttons);
    return list;
}

QPushButton* button(QWidget* parent, const char* caption, const char* name) {
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Builds the family grid and its buttons. A double-click on a row does the same as Zoom.
void TPatientForm::buildFamilyPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    m_familyGrid = newGrid(page, "StringGridFamily",
                           {"Code", "Patient Name", "Record Type", "Birth Date", "Age", "Sex",
                            "Patient Balance"});
    m_familyGrid->setAccessibleName(QStringLiteral("Family"));
    m_familyGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_familyGrid, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* newMember = button(page, "&New Member", "BitBtnNewMember");
    QPushButton* zoom = button(page, "&Zoom", "BitBtnFamilyZoom");
    QPushButton* update = button(page, "Update A&ddress", "BitBtnUpdateAddress");
    buttons->addWidget(newMember);
    buttons->addWidget(zoom);
    buttons->addWidget(update);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(newMember, &QPushButton::clicked, this, &TPatientForm::BitBtnNewMemberClick);
    connect(zoom, &QPushButton::clicked, this, &TPatientForm::BitBtnFamilyZoomClick);
    connect(m_familyGrid, &QTableWidget::cellDoubleClicked, this,
            &TPatientForm::BitBtnFamilyZoomClick);
    connect(update, &QPushButton::clicked, this, &TPatientForm::BitBtnUpdateAddressClick);
}

// The grid is cleared first, so a missing or empty patient table leaves it blank. The seven cells
// follow the header order, and the balance column, index 6, is right-aligned.
void TPatientForm::fillFamily() {
    m_familyGrid->setRowCount(0);
    if (!m_tablePatient || m_tablePatient->isEmpty()) return;
    const QList<FamilyRow> rows = FamilyRows(m_files, *m_tablePatient);
    m_familyGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const FamilyRow& row = rows[r];
        const QString cells[] = {row.code, row.name, row.recordType, row.birthDate,
                                 row.age,  row.sex,  row.balance};
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_familyGrid->setItem(r, c, item);
        }
    }
    if (!rows.isEmpty()) m_familyGrid->setCurrentCell(0, 0);
}

// The family row's record number is taken before BitBtnNewClick moves the cursor to a new row. If
// the form did not reach Insert, nothing more happens. m_returnRecord keeps the family row's
// number. The new row is filled from the family row, which is read through a separate cursor so
// m_tablePatient stays on the row being inserted.
void TPatientForm::BitBtnNewMemberClick() {
    if (!m_tablePatient || m_tablePatient->isEmpty() || !postPatient()) return;
    const uint32_t family = m_tablePatient->recordNumber();
    BitBtnNewClick();
    if (m_dsPatient->state() != DataSetState::Insert) return;
    m_returnRecord = int(family);
    // The family patient's row, read through a cursor of its own.
    auto own = db::Cursor::open(m_tablePatient->table().path(), db::AccessMode::Shared);
    if (own && (*own)->goTo(family)) {
        if (db::Status s = FillNewFamilyMember(*m_tablePatient, **own); !s)
            Messages::error(RuleOutcome::failed(s).message);
    }
    m_dsPatient->fieldWritten(-1, nullptr);
    TablePatientAfterScroll();
}

// The row's Record Type decides the target. "Patient" moves this window to that code and shows
// page one. Any other type finds the code among contacts and opens the guarantor window for TYPE
// "G", or the address window otherwise, at that record. A code not found does nothing. The patient
// row must post first.
void TPatientForm::BitBtnFamilyZoomClick() {
    const int row = m_familyGrid->currentRow();
    if (row < 0 || !postPatient()) return;
    const QString code = m_familyGrid->item(row, 0)->text();
    if (m_familyGrid->item(row, 2)->text() == QLatin1String("Patient")) {
        // A search that failed leaves the window on the patient it was on, never on the row
        // the failed search left the cursor at.
        const uint32_t here = m_tablePatient->recordNumber();
        Messages::statusError(m_tablePatient->setIndex("CODE"));
        if (ReportFailure(FindCode(*m_tablePatient, "CODE", "CODE", code)))
            ReportFailure(m_tablePatient->goTo(here));
        m_dsPatient->resync();
        showPageOne();
        return;
    }
    db::Cursor* contacts = m_files.Contact.get();
    if (!contacts || !m_factory) return;
    Messages::statusError(contacts->setIndex("CODE"));
    auto found = FindCode(*contacts, "CODE", "CODE", code);
    if (ReportFailure(found) || !*found) return;
    const int number = trimmedFieldText(*contacts, "TYPE") == QLatin1String("G") ? kGuarantorWindow
                                                                                 : kAddressWindow;
    const uint32_t record = contacts->recordNumber();
    if (auto* window = dynamic_cast<RecordWindow*>(m_factory->EnsureForm(number))) {
        window->FormSetup();
        window->GotoRecord(record);
    }
}

// Asks with the name built as "FIRSTNAME LASTNAME"; any answer but Yes stops. UpdateFamilyAddress
// returns how many family rows were not updated, and the warning appears only when that count is
// above zero.
void TPatientForm::BitBtnUpdateAddressClick() {
    if (!m_tablePatient || m_tablePatient->isEmpty() || !postPatient()) return;
    const QString name = trimmedFieldText(*m_tablePatient, "FIRSTNAME") + " " +
                         trimmedFieldText(*m_tablePatient, "LASTNAME");
    if (Messages::confirm(kUpdateAddressQuestion.arg(name), MessageButtons::YesNoCancel) !=
        MessageAnswer::Yes)
        return;
    const int notUpdated = UpdateFamilyAddress(m_files, *m_tablePatient);
    if (notUpdated > 0) Messages::warning(kAddressesNotUpdatedMessage.arg(notUpdated));
    fillFamily();
}

// m_recallRows maps each grid row to its record number in the recall table. New, Edit,
// double-click and the note all go through that mapping.
void TPatientForm::buildRecallPage(QWidget* page) {
    const DatedList list = datedList(page, "DBGridRecall",
                                     {"Date", "Employee", "Procedure", "Description"},
                                     QStringLiteral("Reminders"), "CheckBoxRecallPast");
    m_recallGrid = list.grid;
    m_recallNote = list.note;
    m_recallPast = list.past;
    m_recallNew = button(page, "&New", "BitBtnNewRecall");
    m_recallEdit = button(page, "E&dit", "BitBtnEditRecall");
    list.buttons->addWidget(m_recallNew);
    list.buttons->addWidget(m_recallEdit);
    connect(m_recallNew, &QPushButton::clicked, this, [this] { reminderClick(true); });
    connect(m_recallEdit, &QPushButton::clicked, this, [this] { reminderClick(false); });
    connect(m_recallGrid, &QTableWidget::cellDoubleClicked, this, [this] { reminderClick(false); });
    connect(m_recallPast, &QCheckBox::toggled, this, [this] { fillRecalls(); });
    // The row can be -1 when the grid empties, so it is checked against m_recallRows before the
    // cursor moves. The note is left blank if the goTo fails.
    connect(m_recallGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_recallNote->clear();
        if (row >= 0 && row < int(m_recallRows.size()) && m_tableRecall &&
            m_tableRecall->goTo(m_recallRows[size_t(row)]))
            m_recallNote->setPlainText(trimmedFieldText(*m_tableRecall, "NOTES"));
    });
}

// The cursor is refreshed before reading, so rows written by other windows appear. New needs the
// factory to have the reminder window; Edit also needs at least one row.
void TPatientForm::fillRecalls() {
    m_recallGrid->setRowCount(0);
    m_recallRows.clear();
    if (!m_tableRecall || !m_tablePatient || m_tablePatient->isEmpty()) return;
    Messages::statusError(m_tableRecall->refresh());
    // A row that could not be read shows blank; the first failure is reported once.
    FirstFailure failures;
    m_recallRows = patientRows(*m_tableRecall, trimmedFieldText(*m_tablePatient, "CODE"),
                               m_recallPast->isChecked(), failures);
    m_recallGrid->setRowCount(int(m_recallRows.size()));
    for (int r = 0; r < int(m_recallRows.size()); ++r) {
        if (failures.failed(m_tableRecall->goTo(m_recallRows[size_t(r)]))) continue;
        const QString cells[] = {trimmedFieldText(*m_tableRecall, "DATE"),
                                 trimmedFieldText(*m_tableRecall, "EMPLOYEE"),
                                 trimmedFieldText(*m_tableRecall, "PROCEDURE"),
                                 trimmedFieldText(*m_tableRecall, "DESC")};
        for (int c = 0; c < 4; ++c) m_recallGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    failures.report();
    if (!m_recallRows.empty()) m_recallGrid->setCurrentCell(0, 0);
    const bool window = m_factory && m_factory->hasWindow(kReminderWindow);
    m_recallNew->setEnabled(window);
    m_recallEdit->setEnabled(window && !m_recallRows.empty());
}

// Opens the reminder window. For a new reminder it takes a new record prefilled with the patient's
// CLIENT and CODE and the default provider. For an edit it opens the record behind the current
// grid row, which must map into m_recallRows.
void TPatientForm::reminderClick(bool isNew) {
    if (!m_factory || !m_tablePatient || m_tablePatient->isEmpty()) return;
    const int row = m_recallGrid->currentRow();
    if (!isNew && (row < 0 || row >= int(m_recallRows.size()))) return;
    auto* window = dynamic_cast<RecordWindow*>(m_factory->EnsureForm(kReminderWindow));
    if (!window) return;
    window->FormSetup();
    if (isNew) {
        window->NewRecord();
        if (DataSource* reminder = window->RecordSource()) {
            Messages::statusError(reminder->setFieldText(
                QStringLiteral("CLIENT"), trimmedFieldText(*m_tablePatient, "CLIENT")));
            Messages::statusError(reminder->setFieldText(
                QStringLiteral("PATIENT"), trimmedFieldText(*m_tablePatient, "CODE")));
            Messages::statusError(reminder->setFieldText(QStringLiteral("EMPLOYEE"), DefaultProvider()));
        }
    } else {
        window->GotoRecord(m_recallRows[size_t(row)]);
    }
    showPageOne();
}

// Builds the appointments page on the same layout as the reminders page. m_apptRows maps grid rows
// to record numbers in the appointment table.
void TPatientForm::buildApptPage(QWidget* page) {
    const DatedList list = datedList(page, "DBGridAppt", {"Date", "Time", "Employee", "Description"},
                                     QStringLiteral("Appointments"), "CheckBoxApptPast");
    m_apptGrid = list.grid;
    m_apptNote = list.note;
    m_apptPast = list.past;
    auto* newAppt = new QPushButton(QStringLiteral("&New"), page);
    newAppt->setObjectName(QStringLiteral("BitBtnNewAppt"));
    m_apptZoom = new QPushButton(QStringLiteral("&Zoom"), page);
    m_apptZoom->setObjectName(QStringLiteral("BitBtnApptZoom"));
    list.buttons->addWidget(newAppt);
    list.buttons->addWidget(m_apptZoom);
    m_apptNew = newAppt;
    connect(newAppt, &QPushButton::clicked, this, &TPatientForm::BitBtnNewApptClick);
    connect(m_apptZoom, &QPushButton::clicked, this, &TPatientForm::BitBtnApptZoomClick);
    connect(m_apptGrid, &QTableWidget::cellDoubleClicked, this, &TPatientForm::BitBtnApptZoomClick);
    connect(m_apptPast, &QCheckBox::toggled, this, [this] { fillAppts(); });
    connect(m_apptGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_apptNote->clear();
        if (row >= 0 && row < int(m_apptRows.size()) && m_tableAppt &&
            m_tableAppt->goTo(m_apptRows[size_t(row)]))
            m_apptNote->setPlainText(trimmedFieldText(*m_tableAppt, "NOTES"));
    });
}

// TIME is stored as a number and shown through ApptTimeString. New is enabled only with a factory
// and a newAppointment link; Zoom also needs the zoomAppointment link and at least one row.
void TPatientForm::fillAppts() {
    m_apptGrid->setRowCount(0);
    m_apptRows.clear();
    if (!m_tableAppt || !m_tablePatient || m_tablePatient->isEmpty()) return;
    Messages::statusError(m_tableAppt->refresh());
    FirstFailure failures;
    m_apptRows = patientRows(*m_tableAppt, trimmedFieldText(*m_tablePatient, "CODE"),
                             m_apptPast->isChecked(), failures);
    m_apptGrid->setRowCount(int(m_apptRows.size()));
    for (int r = 0; r < int(m_apptRows.size()); ++r) {
        if (failures.failed(m_tableAppt->goTo(m_apptRows[size_t(r)]))) continue;
        const QString cells[] = {trimmedFieldText(*m_tableAppt, "DATE"),
                                 ApptTimeString(int(m_tableAppt->asNumber("TIME"))),
                                 trimmedFieldText(*m_tableAppt, "EMPLOYEE"),
                                 trimmedFieldText(*m_tableAppt, "DESC")};
        for (int c = 0; c < 4; ++c) m_apptGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    failures.report();
    if (!m_apptRows.empty()) m_apptGrid->setCurrentCell(0, 0);
    m_apptGrid->setFocus();
    const WindowLinks& links = windowLinks();
    m_apptNew->setEnabled(m_factory && links.newAppointment);
    m_apptZoom->setEnabled(m_factory && links.zoomAppointment && !m_apptRows.empty());
}

// Shows the patient's alerts of type "A" before the new appointment is started. A null widget from
// newAppointment stops here; otherwise page one is shown and then the widget.
void TPatientForm::BitBtnNewApptClick() {
    const auto& newAppointment = windowLinks().newAppointment;
    if (!m_tablePatient || m_tablePatient->isEmpty() || !m_factory || !newAppointment) return;
    ShowPatientAlerts(m_files, trimmedFieldText(*m_tablePatient, "CODE"), QStringLiteral("A"));
    QWidget* paste = newAppointment(*m_factory, m_files, trimmedFieldText(*m_tablePatient, "CODE"),
                                    trimmedFieldText(*m_tablePatient, "FIRSTNAME"),
                                    trimmedFieldText(*m_tablePatient, "MIDDLE"),
                                    trimmedFieldText(*m_tablePatient, "LASTNAME"));
    if (!paste) return;
    showPageOne();
    paste->show();
}

// The cursor is moved to the current row's record, whose number, date (converted from a Julian
// day) and employee go to the zoom link. Page one is shown only when the link returns true.
void TPatientForm::BitBtnApptZoomClick() {
    const int row = m_apptGrid->currentRow();
    const auto& zoom = windowLinks().zoomAppointment;
    if (row < 0 || row >= int(m_apptRows.size()) || !m_tableAppt || !m_factory || !zoom) return;
    if (ReportFailure(m_tableAppt->goTo(m_apptRows[size_t(row)]))) return;
    if (!zoom(*m_factory, m_tableAppt->recordNumber(),
              QDate::fromJulianDay(m_tableAppt->asDate("DATE")),
              trimmedFieldText(*m_tableAppt, "EMPLOYEE")))
        return;
    showPageOne();
}

}  // namespace tolvenix::ui
