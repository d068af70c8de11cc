// The day view's text and free-time search windows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

#include "core/test_app.h"
#include "patients/ui/patient_alerts.h"
#include "patients/ui/record/record_links.h"
#include "core/ui/kit/date_edit.h"
#include "schedule/ui/schedule_form_fixture.h"
#include "schedule/ui/search/appt_book_form.h"
#include "schedule/ui/search/appt_search_form.h"
#include "schedule/ui/search/appt_search_pause_form.h"
#include "schedule/ui/search/search_free_appt_form.h"
#include "schedule/search/text_search.h"

namespace tolvenix::test {
namespace {

using SearchFormsTest = ScheduleFormTest;

// Clicks the first button whose text equals the given one, mnemonic ampersand included. When none
// matches, the test records a failure and goes on.
void clickButton(QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text) return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

// "núñ" finds "Núñez" whatever the case of the accented letters. The pause window's handler is set
// up inside the search window's handler, before OK is clicked. Going to the hit leaves the book on
// Jan 9 with the found row current.
TEST_F(SearchFormsTest, TextSearchGoesToTheAppointment) {
    addAppt({{"DATE", "1/9/2026"}, {"TIME", "1030"}, {"DESC", "Crown - José Núñez"}});
    setUp();
    QString shown;
    onNextModal<ui::TApptSearchForm>([&](ui::TApptSearchForm* f) {
        EXPECT_TRUE(f->searchEdit()->text().isEmpty());
        // The From date defaults to the book's day, shown padded by the date mask.
        EXPECT_EQ(f->fromEdit()->dateText().trimmed(), "1/ 5/2026");
        f->searchEdit()->setText(QStringLiteral("núñ"));
        onNextModal<ui::TApptSearchPauseForm>([&](ui::TApptSearchPauseForm* p) {
            shown = p->label()->text();
            clickButton(p, QStringLiteral("&Go to Appointment"));
        });
        // Runs the search; the pause window opens on the hit and is answered by the inner handler.
        f->BitBtnOKClick();
    });
    form().SearchAppointments();
    EXPECT_EQ(shown, "1/9/2026 10:30 AM Crown - José Núñez");
    EXPECT_EQ(form().book().date, 20260109);
    EXPECT_EQ(form().book().rows()[form().currentRow()].desc, "Crown - José Núñez");
}

// An empty To date is refused with a message, and the window stays open for correction. The second
// OK searches to Jan 7 and finds nothing.
TEST_F(SearchFormsTest, TextSearchMessages) {
    setUp();
    onNextModal<ui::TApptSearchForm>([&](ui::TApptSearchForm* f) {
        f->toEdit()->setDateText(QString());
        f->BitBtnOKClick();
        EXPECT_EQ(m_messages.lastText(), kInvalidDateSelectedMessage);
        EXPECT_TRUE(f->isVisible());
        f->toEdit()->setDateText(QStringLiteral("1/7/2026"));
        f->searchEdit()->setText(QStringLiteral("nobody"));
        f->BitBtnOKClick();
    });
    form().SearchAppointments();
    EXPECT_EQ(m_messages.lastText(), kApptNotFoundMessage);
    EXPECT_EQ(form().book().date, 20260107);  // resting on the last day read
}

// The window defaults to 8:00 to 12:00 with Sunday unticked and Monday ticked. The busy
// appointment holds 8:00 to 9:00, so the first 30-minute offer is Monday at 9:00. Booking it
// leaves the new row current in the day view.
TEST_F(SearchFormsTest, FreeSearchBooksTheOfferedTime) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "800"}, {"DESC", "Busy"}, {"LENGTH", "60"}});
    setUp();
    QStringList offers;
    onNextModal<ui::TSearchFreeApptForm>([&](ui::TSearchFreeApptForm* f) {
        EXPECT_EQ(f->timeFromEdit()->text(), "08:00");
        EXPECT_EQ(f->timeToEdit()->text(), "12:00");
        EXPECT_FALSE(f->weekday(0)->isChecked());
        EXPECT_TRUE(f->weekday(1)->isChecked());
        f->descEdit()->setText(QStringLiteral("New patient"));
        f->lengthEdit()->setText(QStringLiteral("00:30"));
        onNextModal<ui::TApptBookForm>([&](ui::TApptBookForm* b) {
            offers.append(b->dateLabel()->text() + " " + b->timeLabel()->text());
            clickButton(b, QStringLiteral("&Book Appointment"));
        });
        f->BitBtnOKClick();
    });
    form().FreeAppointmentSearch();
    EXPECT_EQ(offers, QStringList{"Monday, January 5, 2026 9:00 am"});
    const auto& book = form().book();
    ASSERT_EQ(book.date, 20260105);
    EXPECT_EQ(book.rows()[form().currentRow()].desc, "New patient");
    EXPECT_EQ(book.rows()[form().currentRow()].time, 900);
}

// The window is built directly, so its book, files and time window are set before it is shown.
TEST_F(SearchFormsTest, FreeSearchPicksTheProcedureAndShowsThePatientsAlertsBeforeBooking) {
    ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "SMI01"}, {"FIRSTNAME", "Ann"}, {"LASTNAME", "Smith"},
                                           {"CLIENT", "G1"}, {"CLIENTTYPE", "G"}})
                    .ok());
    ASSERT_TRUE(addRow(*m_files->Recall, {{"PATIENT", "SMI01"}, {"RCL_TYPE", "A"}, {"DESC", "Premedicate"}})
                    .ok());
    setUp();
    // The billing code list comes from the program around the book; here a stand-in.
    ui::RecordWindowLinks& links = ui::recordWindowLinks();
    // Kept and put back at the end, so later tests get the original chooser.
    const auto before = links.chooseBillingCode;
    links.chooseBillingCode = [](QWidget*, const QString&) {
        return ui::ListChoice{ui::ResultDialog::kAccept, QStringLiteral("D1110"), 1};
    };
    QStringList alerts;
    bool postedBeforeAlert = true;
    // Records each alert and whether the appointment cursor had already left Insert state when it
    // was shown. The EXPECT_FALSE below shows the alerts come while the new row is still unposted.
    ui::SetPatientAlertDialog([&](const PatientAlert& alert) {
        alerts.append(alert.text.trimmed());
        postedBeforeAlert = m_files->Appt->state() != db::CursorState::Insert;
        return false;
    });
    ui::TSearchFreeApptForm search;
    search.Book = &form().book();
    search.Files = m_files.get();
    search.WindowStart = 800;
    search.WindowEnd = 1200;
    search.show();
    QPushButton* list = nullptr;
    for (QPushButton* b : search.findChildren<QPushButton*>())
        if (b->toolTip() == QLatin1String("List all procedure codes  [F5]")) list = b;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEnabled());
    // F5 in the procedure edit opens the chooser and takes its code.
    QTest::keyClick(search.procedureEdit(), Qt::Key_F5);
    EXPECT_EQ(search.procedureEdit()->text(), "D1110");
    // Shift+Up and Shift+Down in the length step it by the employee's slot (30 minutes).
    QTest::keyClick(search.lengthEdit(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(search.lengthEdit(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(search.lengthEdit(), Qt::Key_Down, Qt::ShiftModifier);
    // 0 up to 30, up to 60, then down to 30 gives 00:30.
    EXPECT_EQ(search.lengthEdit()->text(), "00:30");

    search.descEdit()->setText(QStringLiteral("Ann Smith"));
    search.patientEdit()->setText(QStringLiteral("SMI01"));
    onNextModal<ui::TApptBookForm>([](ui::TApptBookForm* b) { clickButton(b, QStringLiteral("&Book Appointment")); });
    search.BitBtnOKClick();
    // Both hooks are reset before the ASSERTs below, which return early on failure and would
    // otherwise leave them in place.
    ui::SetPatientAlertDialog({});
    links.chooseBillingCode = before;
    EXPECT_EQ(alerts, QStringList{"Premedicate"});
    EXPECT_FALSE(postedBeforeAlert);
    ASSERT_EQ(search.outcome().kind, FreeSearchOutcome::Booked);
    ASSERT_TRUE(m_files->Appt->goTo(search.outcome().recno).ok());
    EXPECT_EQ(m_files->Appt->asString("PATIENT"), "SMI01");
    // The client comes from the patient record, not from the window.
    EXPECT_EQ(m_files->Appt->asString("CLIENT"), "G1");
    EXPECT_EQ(m_files->Appt->asString("PROCEDURE"), "D1110");
}

}  // namespace
}  // namespace tolvenix::test
