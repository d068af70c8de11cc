/*
 * Collects a free-time search request and runs it. The dialog reads a time window, an appointment
 * length, a date range, the weekdays, a description and optional patient and procedure codes, then
 * hands them with the book to RunFreeSearch. Each candidate found is offered through the offer
 * dialog, whose button becomes book, next time, next day or cancel. Book, Files, BookForm,
 * EmployeeName, WindowStart and WindowEnd are set by the caller, and showEvent resets every field
 * from them on each show. Spinning times and lengths steps by the book's slot size, or by 15
 * minutes without a book.
 */
#include "schedule/ui/search/search_free_appt_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/spin_button.h"
#include "patients/patient/patient_texts.h"
#include "patients/ui/patient_alerts.h"
#include "patients/ui/record/record_links.h"
#include "schedule/schedule_time.h"
#include "schedule/search/free_time.h"
#include "schedule/ui/search/appt_book_form.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_pickers.h"

namespace tolvenix::ui {

namespace {

// The reminder kind of the alerts shown for a new appointment.
const QString kNewAppointmentAlertKind = QStringLiteral("A");

// Index 0 is AM and 1 is PM; the time readers take currentIndex() == 1 to mean PM.
QComboBox* amPmBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    box->setAccessibleName(name);
    return box;
}

void showTime(QLineEdit* edit, QComboBox* ampm, const TwelveHourTime& t) {
    // Writes a twelve-hour time back as its digits plus the AM/PM choice.
    edit->setText(t.digits);
    ampm->setCurrentIndex(t.pm ? 1 : 0);
}

}  // namespace

TSearchFreeApptForm::TSearchFreeApptForm(QWidget* parent)
    : ResultDialog(parent), m_desc(new QLineEdit(this)), m_from(new DateEdit(this)),
      m_to(new DateEdit(this)), m_timeFrom(new QLineEdit(this)),
      m_fromAmPm(amPmBox(this, QStringLiteral("Time From AM/PM"))), m_timeTo(new QLineEdit(this)),
      m_toAmPm(amPmBox(this, QStringLiteral("Time To AM/PM"))), m_length(new QLineEdit(this)),
      m_employee(new QLineEdit(this)), m_patient(NewCodeEdit(this, QStringLiteral("Patient"))),
      m_procedure(NewCodeEdit(this, QStringLiteral("Procedure"))) {
    setObjectName(QStringLiteral("SearchFreeApptForm"));
    setWindowTitle(kSearchFreeCaption);
    m_desc->setObjectName(QStringLiteral("EditDesc"));
    m_desc->setMaxLength(40);
    m_desc->setMinimumWidth(260);
    for (QLineEdit* e : {m_timeFrom, m_timeTo, m_length}) {
        // Both times and the length share the mask 99:99 with _ for blanks; the width is the
        // advance of "99:999" plus 14 pixels.
        e->setInputMask(QStringLiteral("99:99;_"));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99:999")) + 14);
    }
    // The employee is only shown: it is read-only, skipped by Tab and filled from EmployeeName on
    // each show.
    m_employee->setReadOnly(true);
    m_employee->setFocusPolicy(Qt::NoFocus);
    // Each time row is the edit, a spin button and the AM/PM box; the spin steps the time through
    // spinTime.
    auto timeRow = [this](QLineEdit* edit, QComboBox* ampm, const QString& name) {
        edit->setAccessibleName(name);
        auto* spin = new SpinButton(this);
        connect(spin, &SpinButton::upClick, this, [this, edit, ampm] { spinTime(edit, ampm, true); });
        connect(spin, &SpinButton::downClick, this, [this, edit, ampm] { spinTime(edit, ampm, false); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(spin);
        row->addWidget(ampm);
        row->addStretch();
        return row;
    };
    auto* lengthSpin = new SpinButton(this);
    connect(lengthSpin, &SpinButton::upClick, this, [this] { spinLength(true); });
    connect(lengthSpin, &SpinButton::downClick, this, [this] { spinLength(false); });
    // Step keys on the length edit act like its spin buttons, and a positive step lengthens.
    OnStepKeys(m_length, false, [this](int step) { spinLength(step > 0); });
    auto* lengthRow = new QHBoxLayout;
    m_length->setAccessibleName(QStringLiteral("Length"));
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(lengthSpin);
    lengthRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Description"), m_desc);
    AddBuddyRow(form, QStringLiteral("Date &From"), m_from,
                DateEditRow(this, m_from, QStringLiteral("Date From")));
    AddBuddyRow(form, QStringLiteral("Date &To"), m_to, DateEditRow(this, m_to, QStringLiteral("Date To")));
    AddBuddyRow(form, QStringLiteral("T&ime From"), m_timeFrom,
                timeRow(m_timeFrom, m_fromAmPm, QStringLiteral("Time From")));
    AddBuddyRow(form, QStringLiteral("Ti&me To"), m_timeTo,
                timeRow(m_timeTo, m_toAmPm, QStringLiteral("Time To")));
    AddBuddyRow(form, QStringLiteral("&Length"), m_length, lengthRow);
    form->addRow(QStringLiteral("&Employee"), m_employee);
    // The list buttons are enabled on show, when the practice files (and the billing code
    // list) are there.
    AddBuddyRow(form, QStringLiteral("&Patient"), m_patient,
                ListEditRow(this, m_patient, QStringLiteral("List all patients [F5]"),
                            [this] { ListPatients(); }, &m_patientList));
    AddBuddyRow(form, QStringLiteral("P&rocedure"), m_procedure,
                ListEditRow(this, m_procedure, QStringLiteral("List all procedure codes  [F5]"),
                            [this] { ListProcedures(); }, &m_procedureList));
    m_patient->setAccessibleName(QStringLiteral("Patient"));
    m_procedure->setAccessibleName(QStringLiteral("Procedure"));
    auto* days = new QGroupBox(QStringLiteral("Week Days to Search"), this);
    auto* daysRow = new QHBoxLayout(days);
    // The boxes are appended Sunday to Saturday, so m_days index 0 is Sunday and 6 is Saturday;
    // showEvent and BitBtnOKClick both rely on that order.
    for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
        auto* box = new QCheckBox(QString::fromLatin1(name), days);
        daysRow->addWidget(box);
        m_days.append(box);
    }
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSearchFreeApptForm::BitBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(0); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(NewHelpButton(this, 17));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(days);
    layout->addLayout(buttons);
}

void TSearchFreeApptForm::ListPatients() {
    if (!Files) return;
    // After a successful pick, the fields are read from the patient cursor. The code goes into
    // Patient, and first, middle (if any) and last name go into Description; for example "Ann", ""
    // and "Lee" give "Ann Lee".
    if (PickBookPatient(*Files, this)) {
        db::Cursor& patients = *Files->Patient;
        auto field = [&patients](const char* name) {
            return QString::fromStdString(patients.asString(name)).trimmed();
        };
        m_patient->setText(field("CODE"));
        QString name = field("FIRSTNAME");
        if (!field("MIDDLE").isEmpty()) name += QLatin1Char(' ') + field("MIDDLE");
        m_desc->setText(name + QLatin1Char(' ') + field("LASTNAME"));
    }
    // The patient index is set back to CODE whether or not a patient was picked, and any error
    // goes to the status line.
    if (Files->Patient) Messages::statusError(Files->Patient->setIndex("CODE"));
}

void TSearchFreeApptForm::ListProcedures() {
    const auto& choose = recordWindowLinks().chooseBillingCode;
    // Without the billing-code link, the procedure list does nothing, and showEvent disables its
    // button.
    if (!choose) return;
    // ChosenCode gives a code only for a made choice; otherwise the field keeps its text.
    if (const std::optional<QString> code = ChosenCode(choose(this, QString())))
        m_procedure->setText(*code);
    if (Files && Files->Code) Messages::statusError(Files->Code->setIndex("CODE"));
}

void TSearchFreeApptForm::showEvent(QShowEvent* event) {
    ResultDialog::showEvent(event);
    // The list buttons are enabled on every show from what is there now: Files for patients, the
    // billing-code link for procedures.
    m_patientList->setEnabled(Files != nullptr);
    m_procedureList->setEnabled(bool(recordWindowLinks().chooseBillingCode));
    m_outcome = {};
    m_desc->clear();
    m_patient->clear();
    m_procedure->clear();
    m_from->setDateText(shortDateText(BookToday()));
    // Date To is left empty, and BitBtnOKClick reads an empty To as today plus 365 days.
    m_to->setDateText(QString());
    // Indices 1 to 5 (Monday to Friday) start checked, and Sunday and Saturday start unchecked.
    for (int d = 0; d < 7; ++d) m_days[d]->setChecked(d >= 1 && d <= 5);
    showTime(m_timeFrom, m_fromAmPm, ToTwelveHour(WindowStart));
    showTime(m_timeTo, m_toAmPm, ToTwelveHour(WindowEnd));
    m_length->setText(LengthDigits(0));
    m_employee->setText(EmployeeName);
    m_desc->setFocus();
}

void TSearchFreeApptForm::spinTime(QLineEdit* edit, QComboBox* ampm, bool up) {
    // Without a book, times step by 15 minutes.
    const int slot = Book ? Book->settings.slot : 15;
    // An unreadable time counts as 0 before stepping, so spinning a blank field starts from 0.
    const int t = FromTwelveHour(edit->text(), ampm->currentIndex() == 1).value_or(0);
    showTime(edit, ampm, SpunTwelveHour(SpinTime(t, slot, up)));
}

void TSearchFreeApptForm::spinLength(bool up) {
    const int slot = Book ? Book->settings.slot : 15;
    // Unlike spinTime, a length that cannot be read is an error and keeps focus. displayText
    // includes the mask's blanks, so LengthOfText sees the field as shown.
    const std::optional<int> length = LengthOfText(m_length->displayText());
    if (!length) {
        Messages::error(kInvalidTimeMessage);
        m_length->setFocus();
        return;
    }
    // SpinLength steps the length, LengthMinutes turns it into minutes, and LengthDigits turns
    // that back into the field's text.
    m_length->setText(LengthDigits(LengthMinutes(SpinLength(*length, slot, up))));
}

std::optional<int> TSearchFreeApptForm::windowTime(QLineEdit* edit, QComboBox* ampm) {
    QString digits = edit->text();
    // The mask's colon is removed before parsing, while spinTime passes the text with it.
    digits.remove(QLatin1Char(':'));
    const std::optional<int> t = FromTwelveHour(digits, ampm->currentIndex() == 1);
    // A bad time gets the message and takes focus, and nullopt is returned so the caller stops.
    if (!t) {
        Messages::error(kInvalidTimeMessage);
        edit->setFocus();
    }
    return t;
}

FreeAnswer TSearchFreeApptForm::offer(int date, int time) {
    std::unique_ptr<TApptBookForm> own;
    // With no BookForm handed in, an offer dialog is made for this call and freed on return.
    TApptBookForm* form = BookForm;
    if (!form) {
        own = std::make_unique<TApptBookForm>(this);
        form = own.get();
    }
    form->setCandidate(FreeDateText(date), ApptTimeString(time));
    form->exec();
    // Any other code, including the 0 of Cancel Search, ends the search.
    switch (form->ResultCode()) {
    case ResultDialog::kAccept: return FreeAnswer::Book;
    case TApptBookForm::kNextTime: return FreeAnswer::NextTime;
    case TApptBookForm::kNextDay: return FreeAnswer::NextDay;
    default: return FreeAnswer::Cancel;
    }
}

void TSearchFreeApptForm::BitBtnOKClick() {
    FreeSearchRequest request;
    // The checks stop at the first bad field, in the order time from, time to, length, date from,
    // date to, and that field takes focus.
    const std::optional<int> start = windowTime(m_timeFrom, m_fromAmPm);
    if (!start) return;
    const std::optional<int> end = windowTime(m_timeTo, m_toAmPm);
    if (!end) return;
    request.windowStart = *start;
    request.windowEnd = *end;
    const std::optional<int> length = LengthOfText(m_length->displayText());
    if (!length) {
        Messages::error(kInvalidTimeMessage);
        m_length->setFocus();
        return;
    }
    request.length = LengthMinutes(*length);
    const QDate today = BookToday();
    // This uses the same empty rule as the text search, but an empty edit gives the default passed
    // in: today for From and today plus 365 days for To.
    auto readDate = [this](DateEdit* edit, const QDate& empty) -> std::optional<QDate> {
        if (edit->dateText().trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) return empty;
        auto date = readShortDate(edit->dateText());
        if (!date) {
            Messages::statusError(date.status());
            edit->setFocus();
            return std::nullopt;
        }
        return *date;
    };
    const std::optional<QDate> from = readDate(m_from, today);
    if (!from) return;
    const std::optional<QDate> to = readDate(m_to, today.addDays(365));
    if (!to) return;
    request.from = DateToYmd(*from);
    request.to = DateToYmd(*to);
    for (int d = 0; d < 7; ++d) request.weekdays[d] = m_days[d]->isChecked();
    request.description = m_desc->text();
    request.patient = m_patient->text().trimmed();
    request.procedure = m_procedure->text().trimmed();
    // The new-appointment alerts, of kind kNewAppointmentAlertKind, are wired only when Files is
    // set; otherwise the request has no alert callback.
    if (Files) {
        TFileForm* files = Files;
        request.newAppointmentAlerts = [files](const QString& patient) {
            ShowPatientAlerts(*files, patient, kNewAppointmentAlertKind);
        };
    }
    // Without a Book no search runs, and the outcome stays as showEvent cleared it; the dialog
    // still closes with kAccept.
    if (Book)
        m_outcome = RunFreeSearch(*Book, request,
                                  [this](int date, int time) { return offer(date, time); });
    closeWith(kAccept);
}

}  // namespace tolvenix::ui
