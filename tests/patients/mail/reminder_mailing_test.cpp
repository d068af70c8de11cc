// Reminder mailings: which reminders become queued messages, their exact text, and the send
// run against a real SMTP server on loopback.

#include <gtest/gtest.h>

#include "patients/mail/mail_practice.h"
#include "patients/mail/queue_sending.h"
#include "patients/mail/reminder_mailing.h"
#include "patients/mail/smtp_test_server.h"
#include "platform/mail/smtp_session.h"

namespace tolvenix {
namespace {

using test::MailPractice;

// Runs reminder processing from the fixture's Recall and Patient cursors into a Mail cursor
// ordered by the DATE tag, and lists that queue for comparison.
class ReminderMailing : public MailPractice {
protected:
    // The heading and footer are fixed short strings, so the expected message texts can be written
    // out in full.
    db::Result<ReminderRunOutcome> process(const ReminderSelection& selection) {
        return ProcessReminders(practice[TableNo::Recall], practice[TableNo::Patient], *mail,
                                selection, QStringLiteral("Heading."),
                                QStringLiteral("Footer."));
    }
    // The queue as (patient, address, date, mail date) in index order.
    QStringList queue() {
        QStringList rows;
        // The walk stops on a failed move, at end of file, or at once on an empty table.
        // simplified and remove strip the padding so rows compare as plain text.
        for (db::Status s = mail->first(); s && !mail->eof() && !mail->isEmpty(); s = mail->next())
            rows << QString::fromStdString(mail->asString("PATIENT") + "|" +
                                           mail->asString("ADDRESS") + "|" +
                                           std::to_string(mail->asDate("DATE")) + "|" +
                                           std::to_string(mail->asDate("MAIL_DATE")))
                        .simplified()
                        .remove(' ');
        return rows;
    }
    // Tests that change Mail through another cursor refresh this one before processing again.
    std::unique_ptr<db::Cursor> mail = own(TableNo::Mail, "DATE");
};

TEST_F(ReminderMailing, QueuedMessageTextByteForByte) {
    patient("P1", "Ann", "Archer", "ann@home.test");
    reminder("P1", "3/10/2026", "DR1", "Six-month cleaning");
    ReminderSelection s;
    s.dateFrom = day(2026, 3, 1);
    s.dateTo = day(2026, 3, 31);
    auto outcome = process(s);
    ASSERT_TRUE(outcome.ok()) << outcome.status().message();
    EXPECT_EQ(outcome->queued, 1);
    ASSERT_TRUE(mail->first().ok());
    // NAME is the last name, a comma, then the first name. The body is stored byte for byte with
    // LF line ends.
    EXPECT_EQ(mail->asString("NAME"), "Archer, Ann");
    EXPECT_EQ(*mail->memoBytes("MESSAGE"),
              "Dear Ann:\n\nHeading.\n\n        Six-month cleaning\n\nFooter.");

    // With the last argument false, the description and its blank lines drop out, leaving the
    // heading and footer one line break apart.
    EXPECT_EQ(ReminderMessage("Ann", "Heading.", "Cleaning", "Footer.", false),
              "Dear Ann:\n\nHeading.\nFooter.");
}

TEST_F(ReminderMailing, SelectsByDateProviderAndPatientChoice) {
    patient("P1", "Ann", "Archer", "ann@home.test");
    patient("P2", "Bob", "Baker", "bob@home.test", false);  // no e-mail reminders
    patient("P3", "Cat", "Cole", "");                       // no address
    patient("P4", "Dan", "Dorsey", "dan@home.test");
    reminder("P1", "3/5/2026", "dr1", "a");
    reminder("P2", "3/5/2026", "DR1", "b");
    reminder("P3", "3/5/2026", "DR1", "c");
    reminder("P4", "3/6/2026", "DR2", "d");
    reminder("P1", "5/1/2026", "DR3", "e");
    reminder("NOBODY", "3/5/2026", "DR1", "f");
    struct Case {
        const char* name;
        QString from, to;
        int32_t dateFrom, dateTo;
        QStringList expected;  // patient codes in queue order
    };
    // Traced: in March with all providers, P2 opts out, P3 has no address and NOBODY has no
    // patient row, leaving P1 (3/5) and P4 (3/6). DR1 to dr1 takes only P1's dr1 reminder and not
    // DR2, so providers match regardless of case. From DR2 with no upper provider, March to May
    // gives P4, then P1's DR3 reminder of 5/1. A zero end date leaves the range open from 3/6.
    const Case cases[] = {
        {"all providers, March", "", "", day(2026, 3, 1), day(2026, 3, 31), {"P1", "P4"}},
        {"one provider either case", "DR1", "dr1", day(2026, 3, 1), day(2026, 3, 31), {"P1"}},
        {"from a provider on", "DR2", "", day(2026, 3, 1), day(2026, 5, 31), {"P4", "P1"}},
        {"open end date", "", "", day(2026, 3, 6), 0, {"P4", "P1"}},
    };
    for (const Case& c : cases) {
        auto wipe = own(TableNo::Mail);
        // Deletes by returning to the first row each time, emptying Mail so every case starts from
        // an empty queue.
        for (db::Status s = wipe->first(); s && !wipe->eof() && !wipe->isEmpty(); s = wipe->first())
            ASSERT_TRUE(wipe->deleteRecord().ok());
        ReminderSelection s;
        s.providerFrom = c.from;
        s.providerTo = c.to;
        s.dateFrom = c.dateFrom;
        s.dateTo = c.dateTo;
        // Lets the fixture's mail cursor see the deletes made through wipe.
        ASSERT_TRUE(mail->refresh().ok());
        auto outcome = process(s);
        ASSERT_TRUE(outcome.ok()) << c.name;
        QStringList codes;
        for (const QString& row : queue()) codes << row.section('|', 0, 0);
        EXPECT_EQ(codes, c.expected) << c.name;
    }
}

TEST_F(ReminderMailing, ProcessingTwiceQueuesOnceAndLongAddressesAreSkipped) {
    // The address is 55 characters, 45 x's and @home.test. It is expected to be skipped and named
    // in the skipped list, while P1 is queued.
    const QString longAddress = QString(45, 'x') + QStringLiteral("@home.test");
    patient("P1", "Ann", "Archer", "ann@home.test");
    add(TableNo::Patient, {{"CODE", "P2"}, {"FIRSTNAME", "Bob"}, {"LASTNAME", "Baker"},
                           {"EMAIL", longAddress}, {"SEND_EMAIL", "T"}});
    reminder("P1", "3/5/2026", "DR1", "a");
    reminder("P2", "3/5/2026", "DR1", "b");
    ReminderSelection s;
    s.dateFrom = day(2026, 3, 1);
    auto first = process(s);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->queued, 1);
    ASSERT_EQ(first->skipped.size(), 1);
    EXPECT_TRUE(first->skipped[0].contains(longAddress));
    // A second run over the same range finds P1's message already queued and adds nothing.
    auto second = process(s);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second->queued, 0);
    EXPECT_EQ(queue().size(), 1);

    // Once sent the message stays in the log with its sending date; processing the range
    // again must not queue it a second time for the next Send.
    ASSERT_TRUE(mail->first().ok());
    ASSERT_TRUE(mail->edit().ok());
    ASSERT_TRUE(mail->setDate("MAIL_DATE", day(2026, 3, 2)).ok());
    ASSERT_TRUE(mail->post().ok());
    auto afterSend = process(s);
    ASSERT_TRUE(afterSend.ok());
    EXPECT_EQ(afterSend->queued, 0);
    EXPECT_EQ(queue().size(), 1);
}

TEST_F(ReminderMailing, SendRunGoesOnPastARefusedRecipientAndDatesTheSentRows) {
    TestClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    patient("P1", "Ann", "Archer", "ann@home.test");
    patient("P2", "Bob", "Baker", "rejectme@home.test");
    patient("P3", "Cat", "Cole", "cat@home.test");
    reminder("P1", "3/5/2026", "DR1", "a");
    reminder("P2", "3/6/2026", "DR1", "b");
    reminder("P3", "3/7/2026", "DR1", "c");
    // An empty selection queues all three reminders, as the queue listed below shows.
    ASSERT_TRUE(process({}).ok());

    test::CapturingSmtpServer server;
    PracticeMailSettings settings;
    settings.fromAddress = QStringLiteral("office@practice.test");
    settings.fromName = QStringLiteral("Smile Dental");
    SmtpSettings smtp;
    smtp.host = QStringLiteral("127.0.0.1");
    smtp.port = server.port();
    // A real SMTP session to the capturing server on loopback; the callback hands each queued
    // message to it and returns its result.
    SmtpSession session(smtp);
    auto outcome = SendMailQueue(
        *mail, settings, [&](const MailMessage& m) { return session.send(m); },
        day(2026, 3, 2));
    ASSERT_TRUE(outcome.ok()) << outcome.status().message();
    // The server is expected to refuse rejectme, so two messages are sent and one fails, yet the
    // run is not stopped.
    EXPECT_EQ(outcome->sent, 2);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_TRUE(outcome->stoppedBy.ok());
    EXPECT_EQ(QueueSendSummary(*outcome), "2 sent, 1 failed");
    const QString sent = QString::number(day(2026, 3, 2));
    // P2 stays unsent with mail date 0, and the two sent rows carry 3/2/2026. The unsent row is
    // listed first although its date is later than P1's, so the DATE tag does not order by DATE
    // alone.
    EXPECT_EQ(queue(), (QStringList{"P2|rejectme@home.test|" + QString::number(day(2026, 3, 6)) + "|0",
                                    "P1|ann@home.test|" + QString::number(day(2026, 3, 5)) + "|" + sent,
                                    "P3|cat@home.test|" + QString::number(day(2026, 3, 7)) + "|" + sent}));
    ASSERT_EQ(server.messages().size(), 2);
    const QByteArray first = server.messages()[0];
    EXPECT_TRUE(first.contains("Subject: Your next visit\r\n"));
    // On the wire the stored LF line ends become CR LF, and the body ends with one more CR LF.
    EXPECT_TRUE(first.endsWith("\r\n\r\nDear Ann:\r\n\r\nHeading.\r\n\r\n        a\r\n\r\nFooter.\r\n"))
        << first.toStdString();
}

TEST_F(ReminderMailing, ConnectionFaultStopsTheRunAndAnEmptyQueueSendsNothing) {
    PracticeMailSettings settings;
    settings.fromAddress = QStringLiteral("office@practice.test");
    int calls = 0;
    auto refuse = [&](const MailMessage&) {
        ++calls;
        return MailResult{MailFault::ConnectionFailed, QStringLiteral("refused"), false};
    };
    auto empty = SendMailQueue(*mail, settings, refuse, day(2026, 3, 2));
    ASSERT_TRUE(empty.ok());
    // An empty queue never calls the sender and reports nothing sent.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(empty->sent, 0);

    patient("P1", "Ann", "Archer", "ann@home.test");
    patient("P2", "Bob", "Baker", "bob@home.test");
    reminder("P1", "3/5/2026", "DR1", "a");
    reminder("P2", "3/6/2026", "DR1", "b");
    ASSERT_TRUE(process({}).ok());
    auto stopped = SendMailQueue(*mail, settings, refuse, day(2026, 3, 2));
    ASSERT_TRUE(stopped.ok());
    // A connection fault stops the run after the first message. The second is never tried, and no
    // row gets a sending date.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stopped->stoppedBy.fault, MailFault::ConnectionFailed);
    for (const QString& row : queue()) EXPECT_TRUE(row.endsWith("|0")) << row.toStdString();

    settings.fromAddress = QStringLiteral(" ");
    // A blank sender address stops the run with an incomplete-header fault before any message
    // reaches the sender, so calls stays at one.
    auto blankSender = SendMailQueue(*mail, settings, refuse, day(2026, 3, 2));
    ASSERT_TRUE(blankSender.ok());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(blankSender->stoppedBy.fault, MailFault::HeaderIncomplete);
}

TEST_F(ReminderMailing, ASendingDateThatCannotBePostedStopsTheRun) {
    patient("P1", "Ann", "Archer", "ann@home.test");
    patient("P2", "Bob", "Baker", "bob@home.test");
    reminder("P1", "3/5/2026", "DR1", "a");
    reminder("P2", "3/6/2026", "DR1", "b");
    ASSERT_TRUE(process({}).ok());
    // A read-only cursor lets the run read the queue but, as the test expects, not post a sending
    // date.
    auto readOnly = db::Cursor::open(practice.path(TableNo::Mail), db::AccessMode::ReadOnly);
    ASSERT_TRUE(readOnly.ok());
    PracticeMailSettings settings;
    settings.fromAddress = QStringLiteral("office@practice.test");
    int calls = 0;
    auto outcome = SendMailQueue(
        **readOnly, settings,
        [&](const MailMessage&) {
            ++calls;
            return MailResult{};
        },
        day(2026, 3, 2));
    // The callback returns a default MailResult. The run is expected to fail on dating the first
    // row and go no further.
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(calls, 1) << "the row that could not be dated must not be followed by others";
}

}  // namespace
}  // namespace tolvenix
