// The patient window's appointments page reaches the appointment book through the shell's
// links: New puts the patient on the book's clipboard and shows the paste window, Zoom opens
// the book on the appointment; without the book their buttons are disabled.
#include <QPushButton>
#include <QTableWidget>

#include "core/data/file_form.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/patient/patient_form.h"
#include "schedule/ui/appt_paste_form.h"
#include "schedule/ui/schedule_install.h"
#include "schedule_form_fixture.h"

namespace tolvenix::test {
namespace {

// Builds a main window over the fixture's practice with one patient, SMI01, and one appointment
// for that patient with the fixture's employee DR1. The appointment book is installed only by the
// tests that need it, so the first test sees the shell without it.
class PatientApptPage : public ScheduleFormTest {
protected:
    void SetUp() override {
        ScheduleFormTest::SetUp();
        // FileForm is a global the patient window reads; the previous value is kept so TearDown
        // can put it back for later tests.
        m_previousFiles = FileForm;
        FileForm = m_files.get();
        // Links left by an earlier test's installed book are cleared before the main form is made,
        // so they cannot enable New and Zoom here.
        ui::windowLinks() = ui::WindowLinks{};
        m_main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "SMI01"}, {"FIRSTNAME", "Ann"},
                                               {"MIDDLE", "B"}, {"LASTNAME", "Smith"}})
                        .ok());
        m_appt = addAppt({{"DATE", "1/12/2026"}, {"TIME", "1000"}, {"DESC", "Ann B Smith"},
                          {"PATIENT", "SMI01"}});
    }
    void TearDown() override {
        // The patient window goes before the main window, since it was built on the main window's
        // factory.
        m_patient.reset();
        m_main.reset();
        ui::windowLinks() = ui::WindowLinks{};
        FileForm = m_previousFiles;
        ScheduleFormTest::TearDown();
    }
    // The patient window on SMI01's appointments page.
    ui::TPatientForm& patient() {
        m_patient = std::make_unique<ui::TPatientForm>(*m_files, &m_main->factory(),
                                                        ui::TChildForm::Lifetime::Kept);
        m_patient->StartCode = "SMI01";
        m_patient->FormSetup();
        // The appointments page is made current here so the tests can check that New and Zoom
        // switch the page control back to its first page.
        m_patient->pageControl()->setCurrentWidget(m_patient->page("TabSheetAppts"));
        return *m_patient;
    }
    QPushButton* button(const char* name) { return m_patient->findChild<QPushButton*>(name); }
    // Null until the factory has made the schedule form, which happens only after the book is
    // installed and one of the links is used.
    ui::TScheduleForm* book() {
        return qobject_cast<ui::TScheduleForm*>(
            m_main->factory().form(ui::TScheduleForm::FormNumber));
    }

    std::unique_ptr<ui::TMainForm> m_main;
    std::unique_ptr<ui::TPatientForm> m_patient;
    TFileForm* m_previousFiles = nullptr;
    ui::MaintenanceShell m_maintenance;
    uint32_t m_appt = 0;
};

TEST_F(PatientApptPage, WithoutTheBookNewAndZoomAreDisabled) {
    patient();
    // The grid lists the appointment, so the disabled buttons come from the missing book and not
    // from an empty page.
    ASSERT_EQ(m_patient->apptGrid()->rowCount(), 1);
    EXPECT_FALSE(button("BitBtnNewAppt")->isEnabled());
    EXPECT_FALSE(button("BitBtnApptZoom")->isEnabled());
}

TEST_F(PatientApptPage, NewPutsThePatientOnTheClipboardAndShowsThePasteWindow) {
    ui::InstallAppointmentBook(*m_main, *m_files, m_maintenance);
    patient();
    QPushButton* newAppt = button("BitBtnNewAppt");
    ASSERT_TRUE(newAppt->isEnabled());
    newAppt->click();
    ASSERT_NE(book(), nullptr);
    const ApptClipboard& clipboard = book()->book().clipboard;
    EXPECT_TRUE(clipboard.valid);
    EXPECT_EQ(clipboard.record.patient, "SMI01");
    EXPECT_EQ(clipboard.record.desc, "Ann B Smith");
    // New opens the book on the test clock's day, not on the day of the patient's existing
    // appointment.
    EXPECT_EQ(book()->book().date, 20260105);  // today
    QWidget* paste = m_main->factory().form(ui::TApptPasteForm::FormNumber);
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isVisible());
    EXPECT_EQ(m_patient->pageControl()->currentIndex(), 0);
}

TEST_F(PatientApptPage, ZoomOpensTheBookOnTheAppointment) {
    ui::InstallAppointmentBook(*m_main, *m_files, m_maintenance);
    patient();
    QPushButton* zoom = button("BitBtnApptZoom");
    ASSERT_TRUE(zoom->isEnabled());
    zoom->click();
    ASSERT_NE(book(), nullptr);
    EXPECT_EQ(book()->book().date, 20260112);
    // The employee comes from the appointment record, which addAppt gives DR1.
    EXPECT_EQ(book()->book().employee, "DR1");
    const int row = book()->currentRow();
    ASSERT_GE(row, 0);
    // The current row is matched by record number, so the book is positioned on this appointment
    // and not merely on its time.
    EXPECT_EQ(book()->book().rows()[row].recno, m_appt);
    EXPECT_FALSE(book()->isHidden());  // shown in the main window
    EXPECT_EQ(m_patient->pageControl()->currentIndex(), 0);
}

}  // namespace
}  // namespace tolvenix::test
