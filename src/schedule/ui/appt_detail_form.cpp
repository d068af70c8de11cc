/*
 * Builds and runs a dialog that creates or edits one appointment row, holding its own shared
 * cursor on the appointment file with the row in edit or append from FormSetup until done or the
 * destructor cancels it. The caller sets the public fields and then calls Run, which runs set-up,
 * loads the row or the handed-in new values, takes in the repeat dialog's rule and shows the
 * dialog, or saves at once when a status is pending. OK validates the fields, settles a series
 * question and stores them through StoreApptDetail. Pick lists, record windows and billing first
 * save the appointment, then close with their own result word.
 */
#include "schedule/ui/appt_detail_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/security/practice_clearance.h"
#include "core/security/rights.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/kit/typed_number_edit.h"
#include "core/ui/spelling/spelling_form.h"
#include "patients/ui/patient_alerts.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/schedule_time.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/day_grid_model.h"

namespace tolvenix::ui {

namespace {

// " ", "Confirmed", "Signed In", "Exam Room", "Out", "Rescheduled", "Cancelled", "Missed".
constexpr int kEntryStatus[] = {0, 7, 1, 2, 3, 4, 5, 6};

// A label attached to its control, so the control is named for assistive tools.
QLabel* buddy(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

}  // namespace

// Any index outside 0..7, including the -1 of a box with nothing chosen, gives 0, the same as the
// blank entry. For example, entry 1 ("Confirmed") gives 7 and entry 2 gives 1.
int StatusOfEntry(int entry) {
    return entry >= 0 && entry < 8 ? kEntryStatus[entry] : 0;
}

// A linear search over the table. Its eight values are distinct, so this inverts StatusOfEntry:
// status 7 gives entry 1. A value not in the table gives -1, which setCurrentIndex treats as no
// selection.
int EntryOfStatus(int status) {
    for (int e = 0; e < 8; ++e)
        if (kEntryStatus[e] == status) return e;
    return -1;
}

// Every widget is parented to the dialog, so Qt deletes it with the dialog. The TFileForm is held
// by reference and must outlive the form.
TApptDetailForm::TApptDetailForm(TFileForm& files, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_desc(new QLineEdit(this)),
      m_patient(new QLineEdit(this)), m_procedure(new QLineEdit(this)), m_date(new DateEdit(this)),
      m_time(new QLineEdit(this)), m_ampm(new QComboBox(this)), m_length(new QLineEdit(this)),
      m_employee(new QLineEdit(this)), m_alarm(new QCheckBox(QStringLiteral("Alarm"), this)),
      m_alarmLead(new QLineEdit(this)), m_alarmUnit(new QComboBox(this)),
      m_newPatient(new QCheckBox(QStringLiteral("New Patient"), this)),
      m_statusBox(new QComboBox(this)), m_location(new QLineEdit(this)),
      m_colorPanel(new QFrame(this)), m_notes(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ApptDetailForm"));
    setWindowTitle(kApptDetailCaption);
    build();
}

// Cancels an edit or insert still open on the dialog's own cursor, so the row is not left held.
TApptDetailForm::~TApptDetailForm() {
    closeTable();
}

// The time and length masks take digits around a fixed colon, with blanks shown as underscores.
// The lengths cap what is typed to what the fields hold.
void TApptDetailForm::build() {
    m_desc->setMaxLength(40);
    m_desc->setMinimumWidth(280);
    m_patient->setMaxLength(15);
    m_procedure->setMaxLength(10);
    m_time->setInputMask(QStringLiteral("99:99;_"));
    m_length->setInputMask(QStringLiteral("99:99;_"));
    for (QLineEdit* e : {m_time, m_length}) e->setMaximumWidth(60);
    m_time->setToolTip(QStringLiteral("Time"));
    m_length->setToolTip(QStringLiteral("Length"));
    m_ampm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_ampm->setAccessibleName(QStringLiteral("AM or PM"));
    m_employee->setReadOnly(true);
    m_alarmLead->setMaximumWidth(50);
    m_alarmLead->setAccessibleName(QStringLiteral("Alarm lead time"));
    m_alarmUnit->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days")});
    m_alarmUnit->setAccessibleName(QStringLiteral("Alarm lead unit"));
    m_statusBox->addItems({QStringLiteral(" "), QStringLiteral("Confirmed"), QStringLiteral("Signed In"),
                           QStringLiteral("Exam Room"), QStringLiteral("Out"),
                           QStringLiteral("Rescheduled"), QStringLiteral("Cancelled"),
                           QStringLiteral("Missed")});
    m_location->setMaxLength(20);
    m_colorPanel->setFrameShape(QFrame::Box);
    m_colorPanel->setFixedSize(60, 22);
    m_colorPanel->setAutoFillBackground(true);
    m_colorPanel->setAccessibleName(QStringLiteral("Color"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setMinimumHeight(90);
    // The notes' pop-up: the text clipboard actions and the spell check (window 40).
    m_notes->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is owned by the unique_ptr and deleted once exec returns. Its Spell entry is
    // disabled when no window factory was handed in.
    connect(m_notes, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu(m_notes->createStandardContextMenu());
        menu->addSeparator();
        QAction* spell = menu->addAction(QStringLiteral("&Spell"), this, [this] { spellNotes(); });
        spell->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        spell->setEnabled(bool(EnsureWindow));
        menu->exec(m_notes->viewport()->mapToGlobal(at));
    });
    // The menu's action exists only while its menu is open. This action is bound to the notes
    // widget alone and makes Ctrl+S spell-check without opening the menu.
    auto* spellKey = new QAction(this);
    spellKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    spellKey->setShortcutContext(Qt::WidgetShortcut);
    m_notes->addAction(spellKey);
    connect(spellKey, &QAction::triggered, this, [this] { spellNotes(); });

    // Enabled at set-up when the lists are there.
    auto pickButton = [this](ApptPick pick, const QString& hint) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, pick] { PickClick(pick); });
        m_pickButtons[int(pick)] = b;
        return b;
    };
    // The trailing stretch keeps the row's controls at their natural width, packed to the left.
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        for (QWidget* w : widgets) l->addWidget(w);
        l->addStretch();
        return l;
    };
    auto* dateSpin = new SpinButton(this);
    dateSpin->setToolTip(QStringLiteral("Select next/previous date [Shift-Up/Shift-Down]"));
    connect(dateSpin, &SpinButton::upClick, this, [this] { DateEditNextDay(m_date); });
    connect(dateSpin, &SpinButton::downClick, this, [this] { DateEditPrevDay(m_date); });
    auto* datePick = new QPushButton(QStringLiteral("..."), this);
    datePick->setToolTip(QStringLiteral("Select date [F5]"));
    datePick->setAccessibleName(QStringLiteral("Select date"));
    datePick->setFixedWidth(28);
    // SelectDate edits the text in place and returns true only when a date was accepted.
    connect(datePick, &QPushButton::clicked, this, [this] {
        QString text = m_date->dateText();
        if (SelectDate(text)) m_date->setDateText(text);
    });
    auto* timeSpin = new SpinButton(this);
    timeSpin->setToolTip(QStringLiteral("Select next/previous time [Shift-Up/Shift-Down]"));
    connect(timeSpin, &SpinButton::upClick, this, [this] { spinTime(true); });
    connect(timeSpin, &SpinButton::downClick, this, [this] { spinTime(false); });
    auto* lengthSpin = new SpinButton(this);
    lengthSpin->setToolTip(QStringLiteral("Increase/decrease appointment length [Shift-Up/Shift-Down]"));
    connect(lengthSpin, &SpinButton::upClick, this, [this] { spinLength(true); });
    connect(lengthSpin, &SpinButton::downClick, this, [this] { spinLength(false); });
    auto* colorButton = new QPushButton(QStringLiteral("..."), this);
    m_colorButton = colorButton;
    colorButton->setToolTip(QStringLiteral("List colors [F5]"));
    colorButton->setAccessibleName(QStringLiteral("List colors"));
    colorButton->setFixedWidth(28);
    colorButton->installEventFilter(this);  // F5 on the button opens the colours too
    connect(colorButton, &QPushButton::clicked, this, [this] {
        // A colour value of 0 means none and opens the dialog on white. Choosing white stores 0
        // again, rather than ValueFromColor(white).
        const QColor chosen = QColorDialog::getColor(
            m_color > 0 ? ColorFromValue(m_color) : QColor(Qt::white), this);
        if (!chosen.isValid()) return;
        showColor(chosen == QColor(Qt::white) ? 0 : ValueFromColor(chosen));
    });

    auto* form = new QFormLayout;
    form->addRow(buddy(QStringLiteral("&Description"), m_desc, this), m_desc);
    form->addRow(buddy(QStringLiteral("&Patient"), m_patient, this),
                 row({m_patient, pickButton(ApptPick::Patient, QStringLiteral("List all patients [F5]"))}));
    form->addRow(buddy(QStringLiteral("P&rocedure"), m_procedure, this),
                 row({m_procedure,
                      pickButton(ApptPick::Code, QStringLiteral("List all procedure codes  [F5]"))}));
    form->addRow(buddy(QStringLiteral("D&ate"), m_date, this), row({m_date, dateSpin, datePick}));
    form->addRow(buddy(QStringLiteral("&Time"), m_time, this), row({m_time, m_ampm, timeSpin}));
    form->addRow(buddy(QStringLiteral("&Length"), m_length, this), row({m_length, lengthSpin}));
    form->addRow(buddy(QStringLiteral("&Employee"), m_employee, this), m_employee);
    form->addRow(m_alarm, row({m_alarmLead, m_alarmUnit}));
    form->addRow(buddy(QStringLiteral("&Status"), m_statusBox, this), row({m_statusBox, m_newPatient}));
    form->addRow(buddy(QStringLiteral("L&ocation"), m_location, this),
                 row({m_location, pickButton(ApptPick::Location, QStringLiteral("List locations [F5]"))}));
    auto* colorLabel = new QLabel(QStringLiteral("Color"), this);
    colorLabel->setBuddy(colorButton);
    form->addRow(colorLabel, row({m_colorPanel, colorButton}));
    form->addRow(buddy(QStringLiteral("&Notes"), m_notes, this), m_notes);

    // The bar holds OK, Cancel and Help on the right, with Repeat and Billing on the left.
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    QPushButton* help = NewHelpButton(this, kHelpContext);
    auto* repeat = new QPushButton(QStringLiteral("&Repeat..."), this);
    auto* billing = new QPushButton(QStringLiteral("&Billing..."), this);
    m_billing = billing;
    ok->setDefault(true);
    billing->setEnabled(false);  // until set-up finds the billing window there
    connect(billing, &QPushButton::clicked, this, &TApptDetailForm::BillingClick);
    // A lambda, because connecting clicked(bool) straight to the member would pass the bool as the
    // result word (0) instead of the default kAccept.
    connect(ok, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(repeat, &QPushButton::clicked, this, &TApptDetailForm::RepeatClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(repeat);
    buttons->addWidget(billing);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // These edits are filtered for leaving (patient and procedure look-ups), for F5 (pick lists)
    // and for Shift-Up/Down (time and length spins).
    for (QWidget* w : std::initializer_list<QWidget*>{m_patient, m_procedure, m_time, m_length, m_location})
        w->installEventFilter(this);
    // Made after the dialog's own filter, so a hint is accepted before the edit is looked up
    // on leaving it.
    m_autoFill = new TAutoFillPanel(this);
    new AutoFillHint(m_patient, m_files.Patient, TableNo::Patient, m_autoFill);
    new AutoFillHint(m_procedure, m_files.Code, TableNo::Code, m_autoFill);
    new AutoFillHint(m_location, m_files.Contact, TableNo::Contact, m_autoFill, AutoFillBelowRight,
                     QStringLiteral("L"));
    // The tab chain follows the form's rows top to bottom and ends on OK. Help, Repeat and Billing
    // are not placed in it.
    setTabOrder(m_desc, m_patient);
    setTabOrder(m_patient, m_procedure);
    setTabOrder(m_procedure, m_date);
    setTabOrder(m_date, m_time);
    setTabOrder(m_time, m_ampm);
    setTabOrder(m_ampm, m_length);
    setTabOrder(m_length, m_employee);
    setTabOrder(m_employee, m_alarm);
    setTabOrder(m_alarm, m_alarmLead);
    setTabOrder(m_alarmLead, m_alarmUnit);
    setTabOrder(m_alarmUnit, m_statusBox);
    setTabOrder(m_statusBox, m_newPatient);
    setTabOrder(m_newPatient, m_location);
    setTabOrder(m_location, m_notes);
    setTabOrder(m_notes, ok);
}

// The cast yields null when the factory gives no spelling window, and then nothing happens.
void TApptDetailForm::spellNotes() {
    if (!EnsureWindow) return;
    if (auto* spelling = qobject_cast<TSpellingForm*>(EnsureWindow(TSpellingForm::FormNumber)))
        spelling->CheckMemoSpelling(m_notes);
}

// The value is stored as given. Only a positive value is turned into a colour; 0 or less paints
// the panel white.
void TApptDetailForm::showColor(int value) {
    m_color = value;
    QPalette p = m_colorPanel->palette();
    p.setColor(QPalette::Window, value > 0 ? ColorFromValue(value) : QColor(Qt::white));
    m_colorPanel->setPalette(p);
}

// Cancels only when the cursor is in edit or insert, since a browsing cursor holds nothing. Also
// called at the start of set-up, so a second set-up releases the previous row first.
void TApptDetailForm::closeTable() {
    if (m_table && m_table->state() != db::CursorState::Browse) m_table->cancel();
    m_table.reset();
}

// Returned is taken and cleared before set-up, so a set-up that fails drops it too. It is applied
// after set-up, because loading would overwrite the code it puts in. With a pending status, the
// loaders have already put it into the status box, and the row is saved without showing the
// dialog.
bool TApptDetailForm::Run() {
    const std::optional<ReturnedCode> returned = std::exchange(Returned, std::nullopt);
    if (!FormSetup()) return false;
    if (returned) takeReturnedCode(*returned);
    if (PendingStatus != 0)
        BitBtnOKClick();
    else
        exec();
    return true;
}

bool TApptDetailForm::FormSetup() {
    closeTable();
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Appt)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) {
        Messages::statusError(opened.status());
        return false;
    }
    m_table = std::move(*opened);
    // A record number that can no longer be reached is treated as new: RecNo goes back to 0 and a
    // row is appended.
    bool existing = RecNo != 0 && GotoRecNo(*m_table, int(RecNo));
    if (existing) {
        const db::Status s = m_table->edit();
        if (!s) {
            // Nothing is held, so nothing could be saved: the dialog is not shown.
            Messages::error(s.kind() == db::ErrorKind::Locked ? kApptRecordInUseMessage
                                                              : QString::fromStdString(s.message()));
            closeTable();
            return false;
        }
    } else {
        RecNo = 0;
        if (db::Status s = m_table->append(); !s) {
            Messages::statusError(s);
            closeTable();
            return false;
        }
    }
    m_notes->clear();
    m_employee->setText(Employee);
    // Pick buttons work only through Links.choose, and Billing only through Links.openBilling.
    for (QPushButton* b : m_pickButtons) b->setEnabled(bool(Links.choose));
    m_billing->setEnabled(bool(Links.openBilling));
    RepeatRule stored;
    if (existing) {
        loadRow();
        // The stored rule is read from the row before the repeat dialog is shown, so that dialog
        // starts from it.
        stored = SeriesFromAppt(*m_table).rule;
    } else {
        loadNew();
    }
    // This must follow the load, which sets m_exceptions for an existing row or clears it for a
    // new one. The repeat dialog's rule then becomes the dialog's current rule.
    if (RepeatForm) {
        RepeatForm->FormShow(existing ? &stored : nullptr, BookDate);
        RepeatForm->Exceptions = m_exceptions;
        m_rule = RepeatForm->rule();
    } else {
        m_rule = existing ? stored : RepeatRule{};
    }
    // A new appointment starts on the book date. The date edit shows the rule's start, so an
    // existing series shows its start date rather than the booked day.
    if (!existing) m_rule.start = BookDate;
    m_date->setDateText(YmdText(m_rule.start));
    // The kind at load time alone decides whether a save asks about the series. RepeatClick later
    // changes m_rule but not this flag.
    m_seriesFlag = m_rule.kind;
    if (m_patient->text().trimmed().isEmpty())
        m_desc->setFocus();
    else
        m_patient->setFocus();
    return true;
}

// Copies the stored fields into the controls. Memo read failures are remembered so the save does
// not overwrite those memos.
void TApptDetailForm::loadRow() {
    db::Cursor& row = *m_table;
    m_desc->setText(QString::fromStdString(row.asString("DESC")));
    m_length->setText(LengthDigits(int(row.asNumber("LENGTH"))));
    m_patient->setText(QString::fromStdString(row.asString("PATIENT")));
    m_procedure->setText(QString::fromStdString(row.asString("PROCEDURE")));
    // A list that could not be read is reported; the save then keeps it as stored.
    auto exceptions = row.memoText("EXCEPTIONS");
    m_exceptionsUnread = ReportFailure(exceptions);
    m_exceptions = exceptions ? QString::fromStdString(*exceptions).trimmed() : QString();
    m_newPatient->setChecked(row.asBool("NEW_PAT"));
    // A pending status replaces the stored one, so Run's immediate save stores it.
    const int status = PendingStatus != 0 ? PendingStatus : int(row.asNumber("STATUS"));
    m_statusBox->setCurrentIndex(EntryOfStatus(status));
    m_alarm->setChecked(row.asBool("ALARM"));
    m_location->setText(QString::fromStdString(row.asString("LOCATION")).trimmed());
    m_alarmLead->setText(QString::number(int(row.asNumber("ALARM_LEAD"))));
    // ALARM_UNIT is stored from 1: 1 selects "Minutes" (index 0), and a stored 0 leaves no unit
    // chosen.
    m_alarmUnit->setCurrentIndex(int(row.asNumber("ALARM_UNIT")) - 1);
    const TwelveHourTime t = ToTwelveHour(int(row.asNumber("TIME")));
    m_time->setText(t.digits);
    m_ampm->setCurrentIndex(t.pm ? 1 : 0);
    // Notes that could not be read show empty and read-only, so nothing typed replaces them.
    auto notes = row.memoText("NOTES");
    m_notesUnread = ReportFailure(notes);
    m_notes->setPlainText(notes ? QString::fromStdString(*notes) : QString());
    m_notes->setReadOnly(m_notesUnread);
    const int color = int(row.asNumber("COLOR"));
    // A stored colour below 1 is shown as none.
    showColor(color >= 1 ? color : 0);
}

// Fills the controls from the handed-in description and time, with length "0000" and nothing else
// chosen. A status box left at -1 saves as status 0.
void TApptDetailForm::loadNew() {
    showColor(0);
    m_desc->setText(RowDesc);
    const TwelveHourTime t = ToTwelveHour(RowTime);
    m_time->setText(t.digits);
    m_ampm->setCurrentIndex(t.pm ? 1 : 0);
    m_length->setText(QStringLiteral("0000"));
    m_patient->clear();
    m_procedure->clear();
    m_location->clear();
    m_alarm->setChecked(false);
    m_newPatient->setChecked(false);
    m_statusBox->setCurrentIndex(PendingStatus != 0 ? EntryOfStatus(PendingStatus) : -1);
    m_alarmLead->clear();
    m_alarmUnit->setCurrentIndex(-1);
    m_exceptions.clear();
    m_exceptionsUnread = false;
    m_notesUnread = false;
    m_notes->setReadOnly(false);
}

void TApptDetailForm::spinTime(bool up) {
    // A time that cannot be read counts as 0. The step is SlotLength minutes, and the result goes
    // back as digits plus AM/PM.
    const int t = FromTwelveHour(m_time->text(), m_ampm->currentIndex() == 1).value_or(0);
    const TwelveHourTime shown = SpunTwelveHour(SpinTime(t, SlotLength, up));
    m_time->setText(shown.digits);
    m_ampm->setCurrentIndex(shown.pm ? 1 : 0);
}

void TApptDetailForm::spinLength(bool up) {
    // A length that cannot be read is reported, gets the focus and is left as typed.
    const std::optional<int> length = LengthOfText(m_length->displayText());
    if (!length) {
        Messages::error(kInvalidTimeMessage);
        m_length->setFocus();
        return;
    }
    m_length->setText(LengthDigits(LengthMinutes(SpinLength(*length, SlotLength, up))));
}

// Reads the Patient cursor's current row, so it is meaningful only right after a successful seek.
// m_files.Patient must not be null.
QString TApptDetailForm::patientName() const {
    db::Cursor& p = *m_files.Patient;
    return PatientApptName(QString::fromStdString(p.asString("FIRSTNAME")),
                           QString::fromStdString(p.asString("MIDDLE")),
                           QString::fromStdString(p.asString("LASTNAME")));
}

// An empty code does nothing. A missing Patient cursor counts as not found and clears the edit. A
// found patient fills the description only when it is empty, then shows the patient's alerts.
void TApptDetailForm::patientLeft() {
    const QString code = m_patient->text().trimmed();
    if (code.isEmpty()) return;
    // A search that failed keeps what was typed: only a patient not on file is cleared.
    auto found = m_files.Patient
                     ? SeekKey(*m_files.Patient, "CODE", TextKey(code), OrderAfterSeek::Kept)
                     : db::Result<bool>(false);
    if (ReportFailure(found)) return;
    if (!*found) {
        m_patient->clear();
        return;
    }
    if (m_desc->text().isEmpty()) m_desc->setText(patientName());
    ShowPatientAlerts(m_files, code, QStringLiteral("A"));
}

// An unknown code changes nothing. The code's length replaces only a length that reads as 0; an
// unreadable length gives no value and is kept. For example, "00:00" with APPT_LEN 30 becomes
// LengthDigits(30). The code's colour is used only when no colour is chosen.
void TApptDetailForm::procedureLeft() {
    if (!SeekCode(m_files.Code.get(), m_procedure->text())) return;
    const int codeLength = int(m_files.Code->asNumber("APPT_LEN"));
    if (LengthOfText(m_length->displayText()) == 0 && codeLength > 0)
        m_length->setText(LengthDigits(codeLength));
    const int codeColor = int(m_files.Code->asNumber("APPT_COLOR"));
    if (m_color == 0 && codeColor > 0) showColor(codeColor);
}

bool TApptDetailForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving an edit, not the dialog: a list or box opened over it is no leaving.
    const bool left = event->type() == QEvent::FocusOut &&
                      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    // Leaving is handled but not consumed, so the event still reaches the base filter.
    if (left) {
        if (watched == m_patient) patientLeft();
        if (watched == m_procedure) procedureLeft();
    }
    if (event->type() == QEvent::KeyPress && watched == m_colorButton &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        m_colorButton->click();
        return true;
    }
    // F5 on a pick edit is consumed only when Links.choose exists; otherwise it passes on.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 && Links.choose) {
        for (ApptPick pick : {ApptPick::Patient, ApptPick::Code, ApptPick::Location}) {
            if (watched != pickEdit(pick)) continue;
            PickClick(pick);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == m_time || watched == m_length)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift alone counts: Shift+Ctrl+Up is not caught. The key is consumed, so the edit
        // does not also move its cursor.
        if (key->modifiers() == Qt::ShiftModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const bool up = key->key() == Qt::Key_Up;
            watched == m_time ? spinTime(up) : spinLength(up);
            return true;
        }
    }
    return ResultDialog::eventFilter(watched, event);
}

// Each open reads the rule through a second, read-only cursor, because moving m_table would
// disturb its edit. If the open or goTo fails, the default rule is shown. A cancelled repeat
// dialog leaves the rule, date and exceptions unchanged.
void TApptDetailForm::RepeatClick() {
    if (!RepeatForm || !m_table) return;
    RepeatRule stored;
    const bool existing = RecNo != 0;
    if (existing) {
        // Each show loads the stored rule of the appointment.
        auto reader = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Appt)).toStdString(),
                                       db::AccessMode::ReadOnly);
        if (reader && (*reader)->goTo(RecNo)) stored = SeriesFromAppt(**reader).rule;
    }
    RepeatForm->FormShow(existing ? &stored : nullptr, BookDate);
    RepeatForm->Exceptions = m_exceptions;
    RepeatForm->exec();
    if (RepeatForm->ResultCode() != kAccept) return;
    m_rule = RepeatForm->rule();
    m_date->setDateText(YmdText(m_rule.start));
    m_exceptions = RepeatForm->Exceptions;
}

// A snapshot of the controls for validation and storing. An unreadable date gives 0 and an
// unreadable length -1. Notes and exceptions are left empty (nullopt) when their stored text could
// not be read, so the store keeps the stored text.
ApptDetailValues TApptDetailForm::values() const {
    ApptDetailValues v;
    v.employee = Employee;
    v.desc = m_desc->text();
    v.patient = m_patient->text();
    v.procedure = m_procedure->text();
    v.location = m_location->text();
    auto date = readShortDate(m_date->dateText());
    v.date = date ? DateToYmd(*date) : 0;
    v.timeDigits = m_time->text();
    v.pm = m_ampm->currentIndex() == 1;
    v.lengthHhmm = LengthOfText(m_length->displayText()).value_or(-1);
    v.alarm = m_alarm->isChecked();
    v.alarmLead = m_alarmLead->text();
    v.alarmUnitIndex = m_alarmUnit->currentIndex();
    v.newPatient = m_newPatient->isChecked();
    v.status = StatusOfEntry(m_statusBox->currentIndex());
    v.color = m_color;
    if (m_notesUnread)
        v.notes.reset();
    else
        v.notes = m_notes->toPlainText();
    v.rule = m_rule;
    if (m_exceptionsUnread)
        v.exceptions.reset();
    else
        v.exceptions = m_exceptions;
    return v;
}

// Checks run in order: date, then a whole-number alarm lead, then ApptDetailProblem. The first
// failure stops the save, and a time problem puts the focus on the length or time edit, whichever
// failed.
bool TApptDetailForm::BitBtnOKClick(int resultWord) {
    if (!m_table) return false;
    if (!readShortDate(m_date->dateText())) {
        Messages::error(InvalidDateText.arg(m_date->dateText()));
        m_date->setFocus();
        return false;
    }
    if (!TypedNumberOf(m_alarmLead, TypedDecimals::Whole)) return false;
    ApptDetailValues v = values();
    if (const QString problem = ApptDetailProblem(v); !problem.isEmpty()) {
        Messages::error(problem);
        QWidget* at = m_desc;
        if (problem == kInvalidTimeMessage) at = v.lengthHhmm < 0 ? m_length : m_time;
        at->setFocus();
        return false;
    }
    // For a series: Cancel closes the whole dialog, and done cancels the edit. No splits off the
    // booked day with ExceptAndCopy and saves this row as a single appointment on BookDate. Yes
    // saves the series as it stands.
    if (m_seriesFlag != RepeatNone) {
        const MessageAnswer answer =
            Messages::confirm(kModifySeriesQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel) {
            reject();
            return false;
        }
        if (answer == MessageAnswer::No) {
            if (db::Status s = ExceptAndCopy(*m_table, BookDate); !s) {
                Messages::statusError(s);
                return false;
            }
            m_rule = RepeatRule{};
            m_rule.start = m_rule.end = BookDate;
            m_seriesFlag = RepeatNone;
            m_date->setDateText(YmdText(BookDate));
            v.rule = m_rule;
            v.date = BookDate;
        }
    }
    if (db::Status s = StoreApptDetail(m_files, *m_table, v); !s) {
        // Damage met on the way offers the repair, as a failed save does.
        if (s.kind() == db::ErrorKind::Locked) Messages::error(kApptRecordInUseMessage);
        else Messages::statusError(s);
        return false;
    }
    // RecNo now names the stored row, so a new appointment has the number ArmReturn needs.
    RecNo = m_table->recordNumber();
    m_savedPatient = QString::fromStdString(m_table->asString("PATIENT")).trimmed();
    if (m_files.Appt) Messages::statusError(m_files.Appt->refresh());
    // A single appointment moves the book to its own date; a series keeps the booked day.
    m_dateToShow = v.rule.kind == RepeatNone ? v.date : BookDate;
    closeWith(resultWord);
    return true;
}

// With no rights test, every right passes, and an empty list passes. The first right refused stops
// the loop.
bool TApptDetailForm::cleared(const QList<int>& rights) {
    for (int right : rights) {
        if (HasClearance && !ClearedOrTold(HasClearance(right))) return false;
    }
    return true;
}

QLineEdit* TApptDetailForm::pickEdit(ApptPick pick) const {
    switch (pick) {
        case ApptPick::Patient:
            return m_patient;
        case ApptPick::Code:
            return m_procedure;
        case ApptPick::Location:
            return m_location;
    }
    // Reached only for a value outside the three enumerators.
    return m_patient;
}

// Accept with a code fills the edit. A patient chosen from the list replaces the description with
// the patient's name, unlike leaving the edit, which fills only an empty one.
void TApptDetailForm::PickClick(ApptPick pick) {
    if (!Links.choose || !m_table) return;
    QLineEdit* edit = pickEdit(pick);
    const ListChoice choice = Links.choose(pick, this, edit->text().trimmed());
    if (choice.result == kAccept) {
        if (choice.code.isEmpty()) return;
        edit->setText(choice.code);
        if (pick == ApptPick::Patient) {
            if (SeekCode(m_files.Patient.get(), choice.code)) m_desc->setText(patientName());
            m_procedure->setFocus();
            return;
        }
        // The chosen code gives its length and colour as leaving the edit would.
        if (pick == ApptPick::Code) procedureLeft();
        m_date->setFocus();
        return;
    }
    // The second and third actions need the pick's rights. They save first and close with
    // kSecondAction for a patient pick or kAccept otherwise, then open the record window. The
    // second action opens with record 0, the third with the chosen row's number. The window
    // delivers its code to the target armed for the saved RecNo.
    if (choice.result != kSecondAction && choice.result != kThirdAction) return;
    if (!cleared(PickRights(pick))) return;
    // A placeholder for an empty description until the record window returns (a typed
    // description is kept).
    if (m_desc->text().isEmpty()) m_desc->setText(kPickPlaceholder);
    if (!BitBtnOKClick(pick == ApptPick::Patient ? kSecondAction : kAccept)) return;
    const TCallBack target = ArmReturn ? ArmReturn(pick, RecNo) : TCallBack();
    if (Links.open) Links.open(pick, choice.result == kSecondAction ? 0 : choice.recno, target);
}

// Without the billing link or its rights, nothing is saved. Otherwise the save closes with
// kThirdAction.
void TApptDetailForm::BillingClick() {
    if (!Links.openBilling || !cleared(BillingRights())) return;
    BitBtnOKClick(kThirdAction);
}

// Clears the placeholder first, so the empty description can take the patient's name. A procedure
// code goes through procedureLeft for its length and colour.
void TApptDetailForm::takeReturnedCode(const ReturnedCode& returned) {
    if (m_desc->text() == kPickPlaceholder) m_desc->clear();
    if (returned.pick == ApptPick::Patient) {
        m_patient->setText(returned.code);
        if (m_desc->text().isEmpty() && SeekCode(m_files.Patient.get(), returned.code))
            m_desc->setText(patientName());
        return;
    }
    pickEdit(returned.pick)->setText(returned.code);
    if (returned.pick == ApptPick::Code) procedureLeft();
}

// PendingStatus is cleared so the next Run shows the dialog again. The table is closed before the
// base closes the dialog, which cancels any edit still open, whichever way the dialog ends.
void TApptDetailForm::done(int r) {
    PendingStatus = 0;
    closeTable();
    ResultDialog::done(r);
}

}  // namespace tolvenix::ui
