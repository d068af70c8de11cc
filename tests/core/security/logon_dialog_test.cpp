#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "core/security/rights_logon.h"
#include "core/security/rights_tree.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/security/employee_logon_form.h"
#include "core/ui/security/logon_form.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/security/security_form.h"
#include "core/ui/shell/app_message_hook.h"
#include "core/ui/shell/main_form.h"
#include "core/kit/enter_key_rule.h"
#include "data_aware_test_util.h"
#include "logon_test_support.h"

using namespace tolvenix;
using namespace tolvenix::ui;
using tolvenix::test::LogonPractice;

namespace {

// A practice with security on and two employees: DOC with a password and a default provider,
// TEMP without a password.
struct SecuredPractice : LogonPractice {
    SecuredPractice() {
        setSecurity(true);
        addEmployee("DOC", admin({Right::PasswordSettings}, "DOC", "SECRET", "drsmith"));
        addEmployee("TEMP", admin({}));
    }
};

template <class Form>
void typeAndOk(Form& form, const QString& code, const QString& password) {
    form.MaskEditCode->setText(code);
    form.MaskEditPassword->setText(password);
    form.BitBtnOK->click();
}

// Logs on through the next modal logon window.
template <class Form>
void logOnThroughNextModal(const QString& code, const QString& password) {
    test::onNextModal<Form>([code, password](Form* form) { typeAndOk(*form, code, password); });
}

TEST(EmployeeLogonForm, ThirdWrongPasswordEndsTheProgram) {
    SecuredPractice practice;
    ScriptedMessages messages;
    TEmployeeLogonForm form(practice.data());
    form.show();
    ASSERT_TRUE(form.MaskEditPassword->isVisibleTo(&form));

    typeAndOk(form, "DOC", "WRONG");
    EXPECT_EQ(messages.lastText(), kInvalidPasswordMessage);
    EXPECT_TRUE(form.MaskEditPassword->text().isEmpty());
    EXPECT_TRUE(form.isVisible());
    // An unknown code is not a wrong password and does not count.
    typeAndOk(form, "NOBODY", "SECRET");
    EXPECT_EQ(messages.lastText(), kInvalidEmployeeMessage);
    typeAndOk(form, "DOC", "WRONG");
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_TRUE(form.isVisible());

    typeAndOk(form, "DOC", "WRONG");
    EXPECT_EQ(messages.shown().size(), 4);
    EXPECT_EQ(messages.lastText(), kInvalidPasswordMessage);
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(LogonEmployee().isEmpty());
}

TEST(EmployeeLogonForm, CancelOrTheCloseBoxEndsTheProgram) {
    SecuredPractice practice;
    for (bool closeBox : {false, true}) {
        ResetProgramEnd();
        TEmployeeLogonForm form(practice.data());
        form.show();
        if (closeBox) {
            form.close();
        } else {
            form.BitBtnCancel->click();
        }
        EXPECT_TRUE(ProgramEndRequested()) << closeBox;
        EXPECT_TRUE(LogonEmployee().isEmpty());
    }
}

TEST(EmployeeLogonForm, SuccessSetsLogonEmployeeAndDefaultProvider) {
    SecuredPractice practice;
    ScriptedMessages messages;
    SetDefaultProvider("OLD");
    TEmployeeLogonForm form(practice.data());
    form.show();
    // Typed in lower case with blanks around: compared upper-cased and trimmed.
    typeAndOk(form, "DOC", "secret ");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(LogonEmployee(), "DOC");
    EXPECT_EQ(DefaultProvider(), "DRSMITH");
    EXPECT_FALSE(ProgramEndRequested());

    // An employee who never had a password leaves it empty; the provider follows the employee.
    form.show();
    typeAndOk(form, "TEMP", "");
    EXPECT_EQ(LogonEmployee(), "TEMP");
    EXPECT_TRUE(DefaultProvider().isEmpty());
}

// Return in the last field logs on, also where Enter walks the fields ("Use Enter Key for
// Next Field"): the password with security on, the code with it off.
TEST(EmployeeLogonForm, ReturnInTheLastFieldLogsOn) {
    test::EnsureTestApplication();
    ScriptedMessages messages;
    AppMessageHook hook([] {}, [] {});
    qApp->installEventFilter(&hook);
    for (const bool trapEnter : {false, true}) {
        for (const bool security : {true, false}) {
            SCOPED_TRACE(std::string(trapEnter ? "Enter as Tab" : "Enter") +
                         (security ? ", password" : ", no password"));
            SecuredPractice practice;
            practice.setSecurity(security);
            ClearLogon();
            SetTrapEnter(trapEnter);
            TEmployeeLogonForm form(practice.data());
            form.show();
            QApplication::setActiveWindow(&form);
            form.MaskEditCode->setText("DOC");
            QLineEdit* last = security ? form.MaskEditPassword : form.MaskEditCode;
            last->setFocus();
            if (security) QTest::keyClicks(last, "secret");
            QTest::keyClick(last, Qt::Key_Return);
            EXPECT_EQ(form.result(), QDialog::Accepted) << messages.lastText().toStdString();
            EXPECT_EQ(LogonEmployee(), "DOC");
            messages.clear();
        }
    }
    SetTrapEnter(false);
    qApp->removeEventFilter(&hook);
}

TEST(EmployeeLogonForm, WithSecurityOffThePasswordIsNeitherShownNorAsked) {
    SecuredPractice practice;
    practice.setSecurity(false);
    TEmployeeLogonForm form(practice.data());
    form.show();
    EXPECT_FALSE(form.MaskEditPassword->isVisibleTo(&form));
    typeAndOk(form, "DOC", "");
    EXPECT_EQ(LogonEmployee(), "DOC");
    EXPECT_EQ(DefaultProvider(), "DRSMITH");
}

// The sign-on window opens in the middle of the screen at a size of its own: the window
// manager is told it cannot be resized (no size grip along its bottom edge).
TEST(EmployeeLogonForm, OpensCentredAtAFixedSize) {
    SecuredPractice practice;
    TEmployeeLogonForm form(practice.data());
    form.show();
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    const QPoint centre = form.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 2);
    EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 2);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_GE(form.width(), form.sizeHint().width());
}

TEST(EmployeeLogonForm, F5AndTheSpeedButtonFillTheCodeFromThePicker) {
    SecuredPractice practice;
    TEmployeeLogonForm form(practice.data());
    EXPECT_FALSE(form.SpeedButtonEmployee->isEnabled()) << "no employee list yet";
    form.setEmployeePicker([](QWidget*) { return std::optional<QString>("TEMP"); });
    form.show();
    form.SpeedButtonEmployee->click();
    EXPECT_EQ(form.MaskEditCode->text(), "TEMP");
    form.MaskEditCode->clear();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(form.MaskEditPassword, &f5);
    EXPECT_EQ(form.MaskEditCode->text(), "TEMP");
}

TEST(EmployeeLogonForm, TheCodeEditProposesAnEmployeeAndLeavingItTakesTheCode) {
    SecuredPractice practice;
    auto files = practice.fileForm();
    TEmployeeLogonForm form(practice.data());
    form.setAutoFillTable(files->Employee.get());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.MaskEditCode->setFocus();
    test::typeText(form.MaskEditCode, "do");
    EXPECT_FALSE(form.PanelAutoFill->isHidden());
    // The whole panel lies inside the dialog.
    EXPECT_TRUE(form.rect().contains(form.PanelAutoFill->geometry()))
        << form.width() << " " << form.PanelAutoFill->geometry().right();
    form.MaskEditPassword->setFocus();
    EXPECT_TRUE(form.PanelAutoFill->isHidden());
    EXPECT_EQ(form.MaskEditCode->text(), "DOC");
    form.MaskEditPassword->setText("SECRET");
    form.BitBtnOK->click();
    EXPECT_EQ(LogonEmployee(), "DOC");
}

TEST(EmployeeLogonForm, CheckTaskRemindersShowsEachDueReminder) {
    SecuredPractice practice;
    auto tasks = practice.open(TableNo::Task);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tasks->append().ok());
        ASSERT_TRUE(tasks->setString("EMPLOYEE", "DRSMITH").ok());
        ASSERT_TRUE(tasks->setString("REMINDER", "Y").ok());
        ASSERT_TRUE(tasks->post().ok());
    }
    TEmployeeLogonForm form(practice.data());
    std::vector<uint32_t> shown;
    form.setShowTaskReminder([&shown](uint32_t row) { shown.push_back(row); });
    form.CheckTaskReminders("DRSMITH");
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2}));
}

TEST(LogonForm, SignOnAlwaysAsksThePasswordAndEndsTheProgramWhenLeft) {
    SecuredPractice practice;
    practice.setSecurity(false);
    ScriptedMessages messages;
    int picks = 0;
    TLogonForm form(practice.data());
    form.setEmployeePicker([&picks](QWidget*) {
        ++picks;
        return std::optional<QString>();
    });
    form.show();

    typeAndOk(form, "NOBODY", "");
    EXPECT_EQ(messages.lastText(), kInvalidEmployeeMessage);
    EXPECT_EQ(picks, 1);  // an unknown code opens the employee list at once
    typeAndOk(form, "DOC", "");
    EXPECT_EQ(messages.lastText(), kInvalidPasswordMessage);
    typeAndOk(form, "DOC", "SECRET");
    EXPECT_TRUE(form.signedOn());
    EXPECT_EQ(LogonEmployee(), "DOC");
    EXPECT_EQ(DefaultProvider(), "DRSMITH");
    EXPECT_FALSE(ProgramEndRequested());

    // A new showing starts the count again; three wrong passwords end the program.
    form.show();
    EXPECT_FALSE(form.signedOn());
    for (int i = 0; i < 3; ++i) typeAndOk(form, "TEMP", "GUESS");
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_EQ(LogonEmployee(), "DOC");

    ResetProgramEnd();
    form.show();
    form.BitBtnCancel->click();
    EXPECT_TRUE(ProgramEndRequested());
}

TEST(LogonForm, CoversTheScreenWithThePanelCentred) {
    SecuredPractice practice;
    TLogonForm form(practice.data());
    form.show();
    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.size(), screen.size());
    EXPECT_EQ(form.Panel1->x(), (form.width() - form.Panel1->width()) / 2);
    EXPECT_EQ(form.Panel1->y(), (form.height() - form.Panel1->height()) / 2);
    form.BitBtnCancel->click();
}

TEST(LogonShell, LogonAtStartShowsTheDialogOnlyWithEmployees) {
    LogonPractice practice;
    auto files = practice.fileForm();
    LogonShell shell(*files);
    SetLogonEmployee("STALE");
    // No employees: no dialog, nobody logged on, and the program goes on.
    EXPECT_FALSE(shell.LogonAtStart());
    EXPECT_TRUE(LogonEmployee().isEmpty());
    EXPECT_FALSE(ProgramEndRequested());

    practice.addEmployee("DOC", LogonPractice::admin({}, {}, {}, "DOC"));
    ASSERT_TRUE(files->Employee->refresh().ok());
    // Security is off: the password is not asked.
    logOnThroughNextModal<TEmployeeLogonForm>("DOC", "");
    EXPECT_TRUE(shell.LogonAtStart());
    EXPECT_EQ(LogonEmployee(), "DOC");
    EXPECT_EQ(DefaultProvider(), "DOC");
}

TEST(LogonShell, SeamsAskThePracticeAndTheSecurityWindowSwitchesSecurityAtOnce) {
    SecuredPractice practice;
    practice.setSecurity(false);
    auto files = practice.fileForm();
    LogonShell shell(*files);
    MainFormSeams seams;
    shell.fillSeams(seams);
    ASSERT_TRUE(seams.hasEmployees && seams.hasPasswordClearance && seams.signOn);
    EXPECT_TRUE(seams.hasEmployees());
    SetLogonEmployee("TEMP");
    EXPECT_TRUE(seams.hasPasswordClearance(Right::Patients));

    // OK in the security window recomputes the switch; the rights test sees it at once.
    ScriptedMessages messages;
    TMainForm main(seams);
    shell.attach(main);
    ASSERT_NE(shell.securityForm(), nullptr);
    test::onNextModal<TSecurityForm>([](TSecurityForm* form) { form->BitBtnOK->click(); });
    main.runCommand(Command::SystemSecurity);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(seams.hasPasswordClearance(Right::Patients));
    SetLogonEmployee("DOC");
    EXPECT_TRUE(seams.hasPasswordClearance(Right::PasswordSettings));

    // Log Off: the sign-on window; another employee may sign on.
    logOnThroughNextModal<TLogonForm>("TEMP", "");
    main.runCommand(Command::LogOff);
    EXPECT_EQ(LogonEmployee(), "TEMP");
    EXPECT_FALSE(ProgramEndRequested());
}

// The logged-on employee lies on a damaged page of the EMPLOYEE tag: a command that needs a
// right tells the damage alone, never that an employee who holds the right has no clearance.
TEST(LogonShell, AnEmployeeRowThatCannotBeReadIsToldAloneNotAsNoClearance) {
    ScriptedMessages messages;
    LogonPractice practice;
    practice.addEmployeeOnDamagedPage(
        "DOC", LogonPractice::admin({Right::Patients, Right::PasswordSettings}));
    practice.setSecurity(true);
    auto files = practice.fileForm();
    LogonShell shell(*files);
    MainFormSeams seams;
    shell.fillSeams(seams);
    TMainForm main(seams);
    int opened = 0;
    main.setCommandHandler(Command::ListPatients, [&opened] { ++opened; });
    SetLogonEmployee("DOC");
    messages.clear();
    main.runCommand(Command::ListPatients);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(messages.shown().size(), 1) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    SetLogonEmployee("");
}

}  // namespace
