// The appointment dialog's pick lists over the real lists of the patients and billing windows:
// a choice fills its edit, New and Edit save the appointment and open the record window whose
// code comes back through the day view, the rights the main menu asks, and billing.
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/codes/code_form.h"
#include "billing/ui/codes/code_list.h"
#include "core/security/rights.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/list_grid_model.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient_alerts.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_pick_links.h"
#include "schedule/ui/views/appt_week_form.h"
#include "schedule_form_fixture.h"

namespace tolvenix::test {
namespace {

using ui::ApptPick;
using ui::TApptDetailForm;

// Fixture with a real main window, the record, billing-code and billing windows installed, and
// seams that grant or refuse rights and record each right asked.
class ApptPicks : public ScheduleFormTest {
protected:
    void SetUp() override {
        ScheduleFormTest::SetUp();
        // FileForm is shared; it is saved here and put back in TearDown so later tests see their
        // own files.
        m_previousFiles = FileForm;
        FileForm = m_files.get();
        // Cleared so that links left by an earlier test cannot route a record window's return into
        // this one.
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        m_main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        new ui::TDefaultForm(m_main->mdiArea());
        m_main->resize(1100, 800);
        // Shown so that the windows opened later can be visible, which several tests check.
        m_main->show();
        ui::InstallRecordWindows(*m_main, *m_files);
        ui::InstallBillingCodeCommands(*m_main, *m_files);
        ui::InstallBillingWindows(*m_files);
        // The patient list's New and Edit need the patient window to be there.
        m_main->factory().setCreator(ui::TPatientForm::FormNumber, [this] {
            auto* form = new ui::TPatientForm(*m_files, &m_main->factory(),
                                              ui::TChildForm::Lifetime::Kept);
            m_main->mdiArea()->addSubWindow(form);
            return form;
        });
        m_seams.ensureForm = [this](int n) { return m_main->EnsureForm(n); };
        // Each right asked is appended, so a test can check which rights were asked and in what
        // order; the answer is m_cleared.
        m_seams.hasClearance = [this](int right) {
            m_askedRights.append(right);
            return m_cleared;
        };
        // The real pick links, so the lists and record windows open as they do in the application.
        m_seams.picks = ui::MakeApptPickLinks(*m_main, *m_files);
        // FIRSTNAME, MIDDLE and LASTNAME make the description "Ann B Smith" that the tests expect
        // once this patient is chosen.
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "SMI01"}, {"FIRSTNAME", "Ann"},
                                               {"MIDDLE", "B"}, {"LASTNAME", "Smith"}})
                        .ok());
        // APPT_LEN 45 becomes the length 00:45 in the dialog when this code is chosen.
        ASSERT_TRUE(addRow(*m_files->Code, {{"CODE", "CROWN"}, {"DESC", "Crown"},
                                            {"APPT_LEN", "45"}})
                        .ok());
        // TYPE L marks a location; the TYPE B contact below is there to show that the location
        // list and hint leave it out.
        ASSERT_TRUE(addRow(*m_files->Contact, {{"CODE", "OP1"}, {"TYPE", "L"},
                                               {"COMPANY", "Operatory one"}})
                        .ok());
        ASSERT_TRUE(addRow(*m_files->Contact, {{"CODE", "ACME"}, {"TYPE", "B"},
                                               {"COMPANY", "Acme Supplies"}})
                        .ok());
    }
    void TearDown() override {
        // The dialog's form goes before the main window. The shared links, the alert hook and
        // FileForm are then reset, so no later test inherits them.
        m_form.reset();
        m_main.reset();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        ui::SetPatientAlertDialog({});
        FileForm = m_previousFiles;
        ScheduleFormTest::TearDown();
    }
    template <class Window>
    QList<Window*> windows() {
        QList<Window*> found;
        for (QMdiSubWindow* w : m_main->mdiArea()->subWindowList())
            if (auto* form = qobject_cast<Window*>(w)) found.append(form);
        return found;
    }
    // The dialog on the free 9:30 row, `act` run in it.
    void onNewAppointment(std::function<void(TApptDetailForm*)> act) {
        setUp();
        form().setCurrentRow(rowAt(930));
        // Queued before EditAppointment because the dialog is modal and blocks until act closes
        // it.
        onNextModal<TApptDetailForm>(std::move(act));
        form().EditAppointment();
    }
    // Waits until the return handler's dialog has been shown and closed.
    void awaitReturn(bool& reopened) {
        // Polls at most 200 times for 5 ms, about one second, letting events run so the reopening
        // can happen.
        for (int i = 0; i < 200 && !reopened; ++i) QTest::qWait(5);
        ASSERT_TRUE(reopened);
    }

    std::unique_ptr<ui::TMainForm> m_main;
    TFileForm* m_previousFiles = nullptr;
    QList<int> m_askedRights;
    // True grants every right; a test sets it false to see refusals.
    bool m_cleared = true;
};

TEST_F(ApptPicks, EachListFillsItsEditFromTheButtonOrF5) {
    onNewAppointment([](TApptDetailForm* d) {
        for (ApptPick pick : {ApptPick::Patient, ApptPick::Code, ApptPick::Location})
            EXPECT_TRUE(d->pickButton(pick)->isEnabled());
        // Queued before F5, since the list is modal and F5 opens it.
        ChooseInNextList<ui::TPatientList>(QStringLiteral("SMI01"), int(PatientListSort::Code));
        QTest::keyClick(d->patientEdit(), Qt::Key_F5);
        EXPECT_EQ(d->patientEdit()->text(), "SMI01");
        // The choice also fills the description from the patient's first, middle and last name.
        EXPECT_EQ(d->descEdit()->text(), "Ann B Smith");

        onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
            list->EditFind->setText(QStringLiteral("CROWN"));
            list->BitBtnOK->click();
        });
        QTest::keyClick(d->procedureEdit(), Qt::Key_F5);
        EXPECT_EQ(d->procedureEdit()->text(), "CROWN");
        EXPECT_EQ(d->lengthEdit()->text(), "00:45");  // the code's length, as leaving the edit

        // The address list shows the locations only.
        int listed = -1;
        onNextModal<ui::TContactList>([&listed](ui::TContactList* list) {
            // Counted before the find, so it shows what the list offers: OP1 only, of the two
            // contacts.
            listed = list->model()->rowCount();
            list->findEdit()->setText(QStringLiteral("OP1"));
            list->okButton()->click();
        });
        QTest::keyClick(d->locationEdit(), Qt::Key_F5);
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(d->locationEdit()->text(), "OP1");

        // A list closed without a choice changes nothing.
        onNextModal<ui::TPatientList>([](ui::TPatientList* l) { l->reject(); });
        d->pickButton(ApptPick::Patient)->click();
        EXPECT_EQ(d->patientEdit()->text(), "SMI01");
        // OK saves the appointment, which is checked below against the Appt table.
        d->BitBtnOKClick();
    });
    db::Cursor& appt = *m_files->Appt;
    // Found by its description, since the new record's number is not known here.
    ASSERT_TRUE(moveTo(appt, "DESC", "Ann B Smith"));
    EXPECT_EQ(appt.asString("PATIENT"), "SMI01");
    EXPECT_EQ(appt.asString("PROCEDURE"), "CROWN");
    EXPECT_EQ(appt.asString("LOCATION"), "OP1");
    EXPECT_EQ(appt.asNumber("LENGTH"), 45);
    EXPECT_TRUE(m_askedRights.isEmpty());  // choosing asks no right
}

TEST_F(ApptPicks, TheLookUpHintCompletesTheCodeTyped) {
    // A recall of type A for SMI01 is the alert expected when this patient is taken.
    ASSERT_TRUE(addRow(*m_files->Recall, {{"PATIENT", "SMI01"}, {"DATE", "1/2/2026"},
                                          {"RCL_TYPE", "A"}, {"DESC", "Premedicate"}})
                    .ok());
    QStringList alerts;
    // Records each alert's text instead of showing a dialog, so the test is not blocked.
    ui::SetPatientAlertDialog([&alerts](const PatientAlert& alert) {
        alerts.append(alert.text.trimmed());
        return false;
    });
    onNewAppointment([&alerts](TApptDetailForm* d) {
        d->activateWindow();
        // The dialog must be the active window for the focus moves below to make the edits lose
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->patientEdit()->setFocus();
        // Only the prefix is typed; the hint completes it when the edit loses focus.
        QTest::keyClicks(d->patientEdit(), QStringLiteral("SM"));
        d->procedureEdit()->setFocus();  // leaving takes the hinted patient and names it
        EXPECT_EQ(d->patientEdit()->text(), "SMI01");
        EXPECT_EQ(d->descEdit()->text(), "Ann B Smith");
        EXPECT_EQ(alerts, QStringList{"Premedicate"});  // the patient's appointment alert
        QTest::keyClicks(d->procedureEdit(), QStringLiteral("CR"));
        d->locationEdit()->setFocus();
        EXPECT_EQ(d->procedureEdit()->text(), "CROWN");
        EXPECT_EQ(d->lengthEdit()->text(), "00:45");
        // Only a location is hinted in the location edit.
        QTest::keyClicks(d->locationEdit(), QStringLiteral("AC"));
        d->descEdit()->setFocus();
        // AC would match Acme, which is not a location, so the text stays as it was typed.
        EXPECT_EQ(d->locationEdit()->text(), "AC");
    });
}

TEST_F(ApptPicks, PatientEditSavesAPlaceholderAndTheReturnedPatientReplacesIt) {
    bool reopened = false;
    onNewAppointment([&reopened](TApptDetailForm* d) {
        onNextModal<ui::TPatientList>([](ui::TPatientList* list) {
            list->findEdit()->setText(QStringLiteral("SMI01"));
            // Edit in the list does not choose. It saves the appointment, hides the dialog and
            // opens the patient window.
            list->editButton()->click();
        });
        d->pickButton(ApptPick::Patient)->click();
        EXPECT_FALSE(d->isVisible());
        // When the patient window returns, the book reopens the dialog on the appointment.
        onNextModal<TApptDetailForm>([&reopened](TApptDetailForm* again) {
            EXPECT_EQ(again->patientEdit()->text(), "SMI01");
            EXPECT_EQ(again->descEdit()->text(), "Ann B Smith");
            EXPECT_EQ(again->timeEdit()->text(), "09:30");
            again->BitBtnOKClick();
            reopened = true;
        });
    });
    // Right 6 was asked once, for opening the patient window.
    EXPECT_EQ(m_askedRights, QList<int>{6});
    db::Cursor& appt = *m_files->Appt;
    ASSERT_EQ(rowCount(appt), 1);
    ASSERT_TRUE(appt.first().ok());
    // With no patient chosen yet, the saved description is the placeholder "*".
    EXPECT_EQ(appt.asString("DESC"), "*");
    EXPECT_GE(rowAt(930, QStringLiteral("*")), 0);  // the grid shows what was saved
    const QList<ui::TPatientForm*> patients = windows<ui::TPatientForm>();
    ASSERT_EQ(patients.size(), 1);
    // Closing the patient window sends its code back through the day view, which reopens the
    // dialog queued above.
    patients.front()->close();
    awaitReturn(reopened);
    // Still one row: the reopened dialog updated the placeholder instead of adding a second
    // appointment.
    ASSERT_EQ(rowCount(appt), 1);
    ASSERT_TRUE(appt.first().ok());
    EXPECT_EQ(appt.asString("DESC"), "Ann B Smith");
    EXPECT_EQ(appt.asString("PATIENT"), "SMI01");
    // The day view's current row is the 9:30 row, now showing the patient's name.
    EXPECT_EQ(form().currentRow(), rowAt(930, QStringLiteral("Ann B Smith")));
}

TEST_F(ApptPicks, CodeEditKeepsTheDescriptionAndReturnsTheCode) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Checkup"}});
    setUp();
    form().setCurrentRow(rowAt(900));
    bool reopened = false;
    onNextModal<TApptDetailForm>([&reopened](TApptDetailForm* d) {
        onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
            list->EditFind->setText(QStringLiteral("CROWN"));
            // Edit in the code list saves the appointment and opens the code window on CROWN.
            list->BitBtnEdit->click();
        });
        d->pickButton(ApptPick::Code)->click();
        onNextModal<TApptDetailForm>([&reopened](TApptDetailForm* again) {
            EXPECT_EQ(again->procedureEdit()->text(), "CROWN");
            // The existing description stays; taking a code sets only the procedure and the
            // length.
            EXPECT_EQ(again->descEdit()->text(), "Checkup");
            EXPECT_EQ(again->lengthEdit()->text(), "00:45");
            again->BitBtnOKClick();
            reopened = true;
        });
    });
    form().EditAppointment();
    // Right 8 is asked, for opening the code window.
    EXPECT_EQ(m_askedRights, QList<int>{8});
    const QList<ui::TCodeForm*> codes = windows<ui::TCodeForm>();
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.front()->TableCode()->asString("CODE"), "CROWN");
    codes.front()->close();
    awaitReturn(reopened);
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(moveTo(appt, "DESC", "Checkup"));
    EXPECT_EQ(appt.asString("PROCEDURE"), "CROWN");
    EXPECT_EQ(appt.asNumber("LENGTH"), 45);
    // The return updated this appointment rather than adding one.
    EXPECT_EQ(rowCount(appt), 1);
}

TEST_F(ApptPicks, RefusedRightsOpenNothingAndSaveNothing) {
    // Every rights check fails from here on.
    m_cleared = false;
    onNewAppointment([this](TApptDetailForm* d) {
        d->descEdit()->setText(QStringLiteral("Walk-in"));
        // New in the contact list needs a right; when it is refused, the dialog stays open.
        onNextModal<ui::TContactList>([](ui::TContactList* list) { list->newButton()->click(); });
        d->pickButton(ApptPick::Location)->click();
        EXPECT_EQ(m_messages.lastText(), QString::fromLatin1(kClearanceRefusedMessage));
        EXPECT_EQ(m_askedRights, QList<int>{7});
        EXPECT_TRUE(d->isVisible());
        d->billingButton()->click();
        // Billing asks right 13 and, when refused, also leaves the dialog open.
        EXPECT_EQ(m_askedRights, (QList<int>{7, 13}));
        EXPECT_TRUE(d->isVisible());
        // Rejected, so nothing is saved, even though a description was typed.
        d->reject();
    });
    EXPECT_EQ(rowCount(*m_files->Appt), 0);
    EXPECT_TRUE(windows<ui::TPatientForm>().isEmpty());
    EXPECT_TRUE(windows<ui::TBillingForm>().isEmpty());
}

TEST_F(ApptPicks, BillingSavesAndOpensBillingForThePatient) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    setUp();
    form().setCurrentRow(rowAt(900));
    onNextModal<TApptDetailForm>([](TApptDetailForm* d) {
        ASSERT_TRUE(d->billingButton()->isEnabled());
        // EntryOfStatus gives the combo entry for status 3; it is set before Billing to show that
        // Billing saves pending edits.
        d->statusBox()->setCurrentIndex(ui::EntryOfStatus(3));
        d->billingButton()->click();
    });
    form().EditAppointment();
    // Only the billing right is asked; the save itself asks none.
    EXPECT_EQ(m_askedRights, QList<int>{13});
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.first().ok());
    // The status set in the dialog was saved before the billing window opened.
    EXPECT_EQ(appt.asNumber("STATUS"), 3);
    const QList<ui::TBillingForm*> bills = windows<ui::TBillingForm>();
    ASSERT_EQ(bills.size(), 1);
    // Billing opens on the appointment's patient.
    EXPECT_EQ(bills.front()->MaskEditPatient->text(), "SMI01");
}

TEST_F(ApptPicks, F5OnTheColourButtonOpensTheColours) {
    onNewAppointment([](TApptDetailForm* d) {
        QPushButton* button = nullptr;
        // The colour button is found by its accessible name, as it has no hint text here.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->accessibleName() == "List colors") button = b;
        ASSERT_NE(button, nullptr);
        bool opened = false;
        onNextModal<QColorDialog>([&opened](QColorDialog* colours) {
            opened = true;
            colours->reject();
        });
        button->setFocus();
        // F5 on the focused button opens the colour dialog, as a click would.
        QTest::keyClick(button, Qt::Key_F5);
        EXPECT_TRUE(opened);
        d->reject();
    });
}

TEST_F(ApptPicks, TheWeekViewsDialogHasThePickListsAndBillingThroughTheDayView) {
    addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Ann Smith"}, {"PATIENT", "SMI01"}});
    setUp();
    ui::ViewSeams seams;
    // The week view reaches the day view through this seam; any other form number gets null.
    seams.ensureForm = [this](int n) -> QWidget* {
        return n == ui::TScheduleForm::FormNumber ? &form() : nullptr;
    };
    ui::TApptWeekForm week(*m_files, seams);
    week.Open(QStringLiteral("DR1"), 20260106);
    int row = -1;
    for (int r = 0; r < week.view().grid().rowCount() && row < 0; ++r)
        if (week.view().grid().cell(2, r).desc == "Ann Smith") row = r;
    ASSERT_GE(row, 0);
    week.setCurrent(2, row);
    onNextModal<TApptDetailForm>([](TApptDetailForm* d) {
        for (ApptPick pick : {ApptPick::Patient, ApptPick::Code, ApptPick::Location})
            EXPECT_TRUE(d->pickButton(pick)->isEnabled());
        ASSERT_TRUE(d->billingButton()->isEnabled());
        d->billingButton()->click();
    });
    // Editing goes through the day view, so the same pick lists and billing are offered, and right
    // 13 is asked once.
    week.EditAppointment();
    EXPECT_EQ(m_askedRights, QList<int>{13});
    const QList<ui::TBillingForm*> bills = windows<ui::TBillingForm>();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.front()->MaskEditPatient->text(), "SMI01");
}

}  // namespace
}  // namespace tolvenix::test
