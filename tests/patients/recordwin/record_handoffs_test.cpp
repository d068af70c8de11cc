// The record windows' hand-offs to windows of their own: Send E-mail opens the mail window on the
// shown record, the dial buttons dial their edit's number, and the mail window's look-ups open
// the list windows.
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/mail/comms_commands.h"
#include "patients/ui/mail/mail_form.h"
#include "patients/ui/mail/recipient_lists.h"
#include "patients/ui/mail/recipient_pickers.h"
#include "platform/line_devices.h"
#include "platform/telephone/telephone_line.h"
#include "record_window_fixture.h"

namespace tolvenix::test {
namespace {

// A line device that keeps what it was asked to dial.
class RecordingLine : public TelephoneLine {
public:
    // Tests the record windows' hand-offs: the Send E-mail button of the address, employee and
    // guarantor windows, the dial buttons of the address and insurance-company windows, and the F5
    // look-ups of the mail window. RecordingLine and RecordingDevices are installed as the line
    // devices, so a dial click leaves the number it dials in a list the test reads. The fixture
    // points the global FileForm at its own files and puts it back in TearDown, along with the
    // recipient pickers and line devices, after deleting any mail window a test left open.
    explicit RecordingLine(QStringList& dialed) : m_dialed(dialed) {}
    // Opening reports success so the dial goes ahead.
    bool open() override { return true; }
    // Records the number as passed, ignoring the second argument, and reports success.
    bool dial(const QString& number, bool) override {
        m_dialed << number;
        return true;
    }
    void hangUp() override {}

private:
    // Refers to the RecordingDevices list, which must outlive the line.
    QStringList& m_dialed;
};

class RecordingDevices : public LineDevices {
public:
    QStringList deviceNames() const override { return {QStringLiteral("Test line")}; }
    // Each call gives a new line writing into the same shared list, whatever index is asked.
    std::unique_ptr<TelephoneLine> device(int) const override {
        return std::make_unique<RecordingLine>(dialed);
    }
    // Mutable because device() is const yet each line it makes appends here.
    mutable QStringList dialed;
};

class RecordHandoffs : public RecordWindows {
protected:
    void SetUp() override {
        RecordWindows::SetUp();
        // The global FileForm is pointed at this fixture's files for the windows that read it, and
        // restored in TearDown.
        m_previousFiles = FileForm;
        FileForm = &files;
        add(TableNo::Contact, {{"CODE", "DRX"},
                               {"TYPE", "P"},
                               {"LASTNAME", "West"},
                               {"EMAIL", "drx@clinic.test"},
                               {"PHONE", "(555)123-4567"},
                               {"PHONE_HOME", "(555)765-4321"},
                               {"PHONE_CELL", "(503)555-0100"}});
        add(TableNo::Employee,
            {{"EMPLOYEE", "DOC"}, {"LASTNAME", "Doe"}, {"EMAIL", "doc@practice.test"}});
        install();
    }
    void TearDown() override {
        // Mail windows a test left open are deleted before the pickers and files they may use are
        // reset.
        for (ui::TMailForm* mail : main->findChildren<ui::TMailForm*>()) delete mail;
        // The recipient pickers are reset to an empty set so a test's InstallRecipientLists does
        // not carry over.
        ui::SetRecipientPickers({});
        LineDevices::install(nullptr);
        FileForm = m_previousFiles;
        RecordWindows::TearDown();
    }
    // The one mail window open, handed to the test to close.
    std::unique_ptr<ui::TMailForm> takeMailWindow() {
        const auto windows = main->findChildren<ui::TMailForm*>();
        EXPECT_EQ(windows.size(), 1);
        // Ownership passes to the caller; with no window or more than one the expectation fails
        // and null is returned.
        return std::unique_ptr<ui::TMailForm>(windows.size() == 1 ? windows.first() : nullptr);
    }
    static QPushButton* sendButton(ui::TRecordForm& form) {
        return form.findChild<QPushButton*>(QStringLiteral("BitBtnEmail"));
    }
    // The dial buttons of a window by their hints.
    static QToolButton* dialButton(ui::TRecordForm& form, const QString& hint) {
        // Matched by accessible name, which carries the button's hint.
        for (QToolButton* b : form.findChildren<QToolButton*>())
            if (b->accessibleName() == hint) return b;
        return nullptr;
    }

    TFileForm* m_previousFiles = nullptr;
};

TEST_F(RecordHandoffs, SendEmailPostsTheRecordAndOpensTheMailWindowOnIt) {
    // The address window: a changed address is posted first and goes to the mail window.
    auto* address = open<ui::TAddressForm>();
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(address->GotoRecNo(recordOf(TableNo::Contact, "CODE", "DRX")));
    // The new address is only typed; the click must post it before the mail window reads the
    // record.
    type(*address, "EMAIL", "west@clinic.test");
    ASSERT_NE(sendButton(*address), nullptr);
    ASSERT_TRUE(sendButton(*address)->isEnabled());
    sendButton(*address)->click();
    EXPECT_EQ(contact("DRX", "EMAIL"), "west@clinic.test");
    std::unique_ptr<ui::TMailForm> mail = takeMailWindow();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->EditAddress->text(), "DRX");
    EXPECT_EQ(mail->EditEmail->text(), "west@clinic.test");
    // An address recipient leaves the patient field empty.
    EXPECT_TRUE(mail->EditPatient->text().isEmpty());
    address->close();
    mail.reset();

    // The employee window gives the employee's code.
    auto* employee = open<ui::TEmployeeForm>();
    ASSERT_NE(employee, nullptr);
    // The employee window opens on DOC, so the mail window gets DOC's code and address.
    sendButton(*employee)->click();
    mail = takeMailWindow();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->EditEmployee->text(), "DOC");
    EXPECT_EQ(mail->EditEmail->text(), "doc@practice.test");
    EXPECT_TRUE(mail->EditAddress->text().isEmpty());
    employee->close();
    mail.reset();

    // The guarantor window gives its contact code.
    add(TableNo::Contact,
        {{"CODE", "SMITH"}, {"TYPE", "G"}, {"LASTNAME", "Smith"}, {"EMAIL", "ann@home.test"}});
    auto* guarantor = open<ui::TGuarantorForm>();
    ASSERT_NE(guarantor, nullptr);
    sendButton(*guarantor)->click();
    mail = takeMailWindow();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->EditAddress->text(), "SMITH");
    EXPECT_EQ(mail->EditEmail->text(), "ann@home.test");
    guarantor->close();
}

TEST_F(RecordHandoffs, DialButtonsDialTheirOwnNumberAfterThePracticeRules) {
    RecordingDevices devices;
    LineDevices::install(&devices);
    // The practice's area code is 555 and its LINE_OUT is 9.
    setFirm({{"AREA_CODE", "555"}, {"LINE_OUT", "9"}});
    auto* address = open<ui::TAddressForm>();
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(address->GotoRecNo(recordOf(TableNo::Contact, "CODE", "DRX")));
    // A number in area 555 drops its area code: (555)123-4567 dials 9 then 1234567, while
    // (503)555-0100 dials 9, 1 and all ten digits.
    const struct {
        const char* hint;
        const char* dialed;
    } cases[] = {{"Dial work phone", "91234567"},
                 {"Dial home phone", "97654321"},
                 {"Dial mobile phone", "915035550100"}};
    for (const auto& c : cases) {
        QToolButton* dial = dialButton(*address, c.hint);
        ASSERT_NE(dial, nullptr) << c.hint;
        EXPECT_TRUE(dial->isEnabled()) << c.hint;
        // The list is cleared per case so each button's own dial is checked alone.
        devices.dialed.clear();
        dial->click();
        EXPECT_EQ(devices.dialed, QStringList{c.dialed}) << c.hint;
    }
    address->close();

    // The insurance-company window's work phone.
    add(TableNo::Contact,
        {{"CODE", "AETNA"}, {"TYPE", "I"}, {"COMPANY", "Aetna"}, {"PHONE", "(800)555-0199"}});
    ui::TInsCoForm* company = ui::NewInsuranceCompanyWindow(*main, files);
    ASSERT_NE(company, nullptr);
    devices.dialed.clear();
    dialButton(*company, "Dial work phone")->click();
    // (800)555-0199 is outside area 555, so it is dialed as 9, 1, then 8005550199.
    EXPECT_EQ(devices.dialed, QStringList{"918005550199"});
    company->close();
}

TEST_F(RecordHandoffs, MailLookUpsOpenTheListsAndTakeTheChosenRecipient) {
    add(TableNo::Patient, {{"CODE", "P1"}, {"LASTNAME", "Baker"}, {"EMAIL", "p1@home.test"}});
    // The list windows are installed as the mail window's recipient pickers.
    ui::InstallRecipientLists();
    ui::TMailForm* mail = ui::OpenEmailWindow(*main, ui::RecipientKind::Patient, {}, {});
    ASSERT_NE(mail, nullptr);

    // OK is clicked as the list opens, taking the row selected then.
    onNextModal<ui::TPatientList>([](ui::TPatientList* list) { list->okButton()->click(); });
    // F5 in a recipient edit opens that recipient's list window.
    QTest::keyClick(mail->EditPatient, Qt::Key_F5);
    EXPECT_EQ(mail->EditPatient->text(), "P1");
    EXPECT_EQ(mail->EditEmail->text(), "p1@home.test");

    onNextModal<ui::TContactList>([](ui::TContactList* list) { list->okButton()->click(); });
    QTest::keyClick(mail->EditAddress, Qt::Key_F5);
    EXPECT_EQ(mail->EditAddress->text(), "DRX");
    EXPECT_EQ(mail->EditEmail->text(), "drx@clinic.test");
    // Choosing an address clears the patient chosen before.
    EXPECT_TRUE(mail->EditPatient->text().isEmpty());

    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->okButton()->click(); });
    QTest::keyClick(mail->EditEmployee, Qt::Key_F5);
    EXPECT_EQ(mail->EditEmployee->text(), "DOC");
    EXPECT_EQ(mail->EditEmail->text(), "doc@practice.test");

    // Closing a list without a choice changes nothing.
    onNextModal<ui::TPatientList>([](ui::TPatientList* list) { list->reject(); });
    QTest::keyClick(mail->EditPatient, Qt::Key_F5);
    EXPECT_EQ(mail->EditEmployee->text(), "DOC");
    EXPECT_TRUE(mail->EditPatient->text().isEmpty());
}

}  // namespace
}  // namespace tolvenix::test
