// The two mail windows over a real practice and a real SMTP server on loopback.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "patients/mail/mail_practice.h"
#include "patients/mail/mail_settings.h"
#include "patients/mail/smtp_test_server.h"
#include "patients/ui/mail/email_form.h"
#include "patients/ui/mail/mail_form.h"
#include "patients/ui/mail/mail_sending.h"
#include "patients/ui/mail/comms_commands.h"
#include "patients/ui/dictation/dictation_form.h"
#include "core/ui/shell/main_form.h"
#include "core/data/file_form.h"

namespace tolvenix {
namespace {

class MailWindows : public test::MailPractice {
protected:
    MailWindows() { test::EnsureTestApplication(); }
    ~MailWindows() override { ClearLogon(); }

    void useServer() {
        auto firm = own(TableNo::Firm);
        ASSERT_TRUE(firm->first().ok());
        ASSERT_TRUE(firm->edit().ok());
        ASSERT_TRUE(firm->setNumber("EMAIL_PORT", server.port()).ok());
        ASSERT_TRUE(firm->post().ok());
    }
    // Reads a Firm field afresh through a new cursor, using memoText for memo fields and asString
    // for all others.
    std::string firmValue(const char* field) {
        auto firm = own(TableNo::Firm);
        EXPECT_TRUE(firm->first().ok());
        if (firm->fieldDef(firm->fieldIndex(field)).isMemo()) return *firm->memoText(field);
        return firm->asString(field);
    }

    test::CapturingSmtpServer server;
    ScriptedMessages messages;
};

TEST_F(MailWindows, ReminderWindowOpensWithDefaultsProcessesAndSends) {
    // The clock is fixed at 9:00 on 3/2/2026, so the sending date stored in MAIL_DATE can be
    // compared exactly.
    TestClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    {
        // On a Firm row with no port, heading or footer, setting up the window is expected to
        // store port 25 and the default heading and footer.
        auto* form = new ui::TEmailForm(practice.files);
        form->FormSetup();
        EXPECT_EQ(firmValue("EMAIL_PORT"), "25");
        EXPECT_EQ(QString::fromStdString(firmValue("EMAIL_HEAD")), kDefaultEmailHead);
        EXPECT_EQ(QString::fromStdString(firmValue("EMAIL_FOOT")), kDefaultEmailFoot);
        form->CancelClick();
    }
    // The server's port goes in only after the first window, whose setup is expected to have
    // written 25.
    useServer();
    patient("P1", "Ann", "Archer", "ann@home.test");
    patient("P2", "Bob", "Baker", "bob@home.test");
    reminder("P1", "3/5/2026", "DR1", "Cleaning");
    reminder("P2", "5/5/2026", "DR1", "Outside the range");

    auto* form = new ui::TEmailForm(practice.files);
    form->FormSetup();
    form->EditDateFrom->setDateText("3/1/2026");
    form->EditDateTo->setDateText("3/31/2026");
    // Only P1's 3/5 reminder falls within March, so processing queues one message and the 5/5
    // reminder stays out.
    form->ProcessClick();
    db::Cursor* mail = form->mailSource()->cursor();
    ASSERT_FALSE(mail->isEmpty());
    EXPECT_EQ(mail->asString("PATIENT"), "P1");
    // The message is the greeting, the heading, the description indented by eight spaces and the
    // footer, with a blank line between each.
    EXPECT_EQ(form->MemoMessage->toPlainText(),
              QStringLiteral("Dear Ann:\n\n") + kDefaultEmailHead + "\n\n        Cleaning\n\n" +
                  kDefaultEmailFoot);

    form->SendClick();
    EXPECT_EQ(messages.lastText(), ui::kQueueSent);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(mail->asDate("MAIL_DATE"), day(2026, 3, 2));

    // A second send finds nothing unsent: it says nothing.
    messages.clear();
    form->SendClick();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(server.messages().size(), 1);
    form->close();
}

TEST_F(MailWindows, SingleMessageWithAttachmentIsSentAndTheWindowCloses) {
    useServer();
    QTemporaryDir dir;
    QFile attachment(dir.filePath("chart.bin"));
    ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
    // Six bytes: a NUL, 0x01, 0xFF, a CR LF and a dot. The test checks only that the sent message
    // names the part chart.bin.
    attachment.write(QByteArray("\x00\x01\xff\r\n.", 6));
    attachment.close();

    // The QPointer turns null once the window deletes itself, which is how the test sees it close
    // after a successful send.
    QPointer<ui::TMailForm> form = new ui::TMailForm(practice.files);
    form->FormSetup();
    form->setRecipient(ui::RecipientKind::Patient, "P1", "ann@home.test");
    form->EditSubject->setText("Your x-ray");
    form->MemoBody->setPlainText("See the attached file.");
    form->ListAttachments->addItem(attachment.fileName());
    form->SendClick();
    EXPECT_EQ(messages.lastText(), ui::kMailSent);
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_TRUE(server.messages()[0].contains("filename=\"chart.bin\""));
    // Runs the pending deleteLater calls, so a window that scheduled its own deletion is gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(MailWindows, SingleMessageFailuresAreToldAndTheWindowStays) {
    useServer();
    auto* form = new ui::TMailForm(practice.files);
    form->FormSetup();
    form->setRecipient(ui::RecipientKind::Patient, "P1", "rejected@home.test");
    // This address is expected to give the recipient-not-found text. The comma-separated pair
    // below is refused as an incomplete header, and neither one reaches the server.
    form->SendClick();
    EXPECT_EQ(messages.lastText(), ui::kMailRecipientNotFound);
    form->EditEmail->setText("two@home.test, three@home.test");
    form->SendClick();
    EXPECT_EQ(messages.lastText(), ui::kMailHeaderIncomplete);
    EXPECT_TRUE(server.messages().isEmpty());
    form->CancelClick();
}

TEST_F(MailWindows, ConnectionSettingsNeedPracticeInformationRight) {
    auto firm = own(TableNo::Firm);
    ASSERT_TRUE(firm->first().ok());
    ASSERT_TRUE(firm->edit().ok());
    // Puts an X at the 57th character of the practice's OPTIONS field, and BOSS gets an ADMIN
    // value of " X" below. The test expects host and port to be editable for BOSS and read-only
    // for CLERK.
    ASSERT_TRUE(firm->setString("OPTIONS", std::string(56, ' ') + "X").ok());
    ASSERT_TRUE(firm->post().ok());
    add(TableNo::Employee, {{"EMPLOYEE", "CLERK"}, {"LASTNAME", "Clerk"}});
    add(TableNo::Employee, {{"EMPLOYEE", "BOSS"}, {"LASTNAME", "Boss"},
                            {"ADMIN", " X"}});
    // Lets the fixture's Firm cursor see the OPTIONS value posted through another cursor.
    ASSERT_TRUE(practice[TableNo::Firm].refresh().ok());
    struct Case {
        const char* employee;
        bool editable;
    };
    for (const Case& c : {Case{"CLERK", false}, Case{"BOSS", true}}) {
        SetLogonEmployee(c.employee);
        auto* form = new ui::TMailForm(practice.files);
        EXPECT_EQ(form->EditHost->isReadOnly(), !c.editable) << c.employee;
        EXPECT_EQ(form->EditPort->isReadOnly(), !c.editable) << c.employee;
        form->CancelClick();
    }
}

TEST_F(MailWindows, PasswordIsAskedOncePerRunAndNeverStored) {
    int asked = 0;
    // The prompt answers "secret" only for user office and returns nothing for anyone else. It
    // captures asked by reference, so it is removed at the end, before asked goes out of scope.
    ui::SetMailPasswordPrompt([&](const QString& user, const QString&) -> std::optional<QString> {
        ++asked;
        return user == "office" ? std::optional<QString>("secret") : std::nullopt;
    });
    PracticeMailSettings practice;
    practice.host = "127.0.0.1";
    practice.userId = "office";
    EXPECT_EQ(ui::SessionSmtpSettings(practice)->password, "secret");
    // The second call for the same user returns the password without prompting again, leaving
    // asked at one.
    EXPECT_EQ(ui::SessionSmtpSettings(practice)->password, "secret");
    EXPECT_EQ(asked, 1);
    practice.userId = "other";
    // A prompt that returns nothing yields no settings at all; a blank user id gives settings with
    // an empty password.
    EXPECT_FALSE(ui::SessionSmtpSettings(practice).has_value());
    practice.userId.clear();
    EXPECT_TRUE(ui::SessionSmtpSettings(practice)->password.isEmpty());
    ui::SetMailPasswordPrompt({});
}

TEST_F(MailWindows, ClosingTheWindowAbortsATransferInProgress) {
    // The stalling server holds the transfer open, so SendClick is still running when the 200 ms
    // timer fires. The timer can fire at all only because SendClick processes events while it
    // waits.
    test::FaultySmtpServer stalling("stall");
    auto firm = own(TableNo::Firm);
    ASSERT_TRUE(firm->first().ok());
    ASSERT_TRUE(firm->edit().ok());
    ASSERT_TRUE(firm->setNumber("EMAIL_PORT", stalling.port()).ok());
    ASSERT_TRUE(firm->post().ok());

    QPointer<ui::TMailForm> form = new ui::TMailForm(practice.files);
    form->FormSetup();
    form->setRecipient(ui::RecipientKind::Patient, "P1", "ann@home.test");
    // The form is the timer's context, so the close is dropped if the form is deleted first.
    QTimer::singleShot(200, form, [form] { form->close(); });
    form->SendClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << "an aborted transfer reports nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// Closing the E-mail window stores an edited message; a message that cannot be stored is told
// and keeps the window open with the edit, as a window with an unsaved row does.
TEST_F(MailWindows, ClosingStoresAnEditedMessageOrStaysOpenWithIt) {
    add(TableNo::Mail, {{"PATIENT", "P1"}, {"ADDRESS", "ann@home.test"}});
    QPointer<ui::TEmailForm> form = new ui::TEmailForm(practice.files);
    form->FormSetup();
    db::Cursor* mail = form->mailSource()->cursor();
    ASSERT_FALSE(mail->isEmpty());
    bool refuse = true;
    // The hook fails every post with an I/O status while refuse is true, so the test can make the
    // store on close fail and then succeed.
    mail->setBeforePost([&refuse](db::Cursor&) {
        return refuse ? db::Status(db::ErrorKind::Io, "The message could not be written")
                      : db::Status();
    });
    ASSERT_TRUE(form->mailSource()->setFieldText("MESSAGE", "Edited"));

    // Close is refused: after deferred deletes run, the window still exists and its row is still
    // being edited.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->mailSource()->isEditing());
    EXPECT_TRUE(messages.lastText().contains("could not be written"))
        << messages.lastText().toStdString();

    // With the hook now allowing posts, the same close stores the row and the window deletes
    // itself. A fresh cursor then reads the edited MESSAGE back from the table.
    refuse = false;
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    auto stored = own(TableNo::Mail);
    ASSERT_TRUE(stored->first());
    EXPECT_EQ(stored->memoText("MESSAGE").value(), "Edited");
}

TEST_F(MailWindows, MainWindowActionsOpenTheWindowsAfterTheirRights) {
    bool clearance = false;
    ui::MainFormSeams seams;
    // Every clearance check passes except right 19, which passes only once clearance is set. The
    // E-mail reminders command is expected to be refused until then.
    seams.hasPasswordClearance = [&](int right) { return right != 19 || clearance; };
    ui::TMainForm main(seams);
    // FileForm is a global pointer. The test swaps in the practice's files for the run and puts
    // the previous value back at the end.
    TFileForm* previous = FileForm;
    FileForm = &practice.files;
    ui::InstallCommsCommands(main, practice.files);
    EXPECT_TRUE(main.factory().hasWindow(ui::TDictationForm::FormNumber));

    main.runCommand(ui::Command::EmailReminders);
    EXPECT_EQ(messages.lastText(), QString::fromLatin1(kClearanceRefusedMessage));
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    clearance = true;
    main.runCommand(ui::Command::EmailReminders);
    main.runCommand(ui::Command::SendEmail);
    QStringList captions;
    for (QMdiSubWindow* w : main.mdiArea()->subWindowList()) captions << w->windowTitle();
    // Both windows open as MDI subwindows in the order the commands ran, the E-mail one first.
    EXPECT_EQ(captions, (QStringList{ui::kEmailFormCaption, ui::kMailFormCaption}));
    for (QMdiSubWindow* w : main.mdiArea()->subWindowList()) w->close();
    FileForm = previous;
}

}  // namespace
}  // namespace tolvenix
