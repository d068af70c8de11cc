// The SMTP layer against servers on loopback: what arrives, and how each failure is told.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/shell/clock.h"
#include "patients/mail/smtp_test_server.h"
#include "platform/mail/smtp_session.h"

namespace tolvenix {
namespace {

using test::CapturingSmtpServer;
using test::FaultySmtpServer;

// Builds the baseline message that each test changes in one field. Its body ends lines with a bare
// LF, so the tests can see the session turn them into CR LF.
MailMessage plainMessage() {
    MailMessage m;
    m.fromAddress = QStringLiteral("office@practice.test");
    m.fromName = QStringLiteral("Smile Dental");
    m.toAddress = QStringLiteral("pat@home.test");
    m.subject = QStringLiteral("Hello");
    m.body = QStringLiteral("Line one\nLine two\n");
    return m;
}

SmtpSettings loopback(int port) {
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.now = [] { return Clock::instance().now(); };
    return s;
}

// Returns the trimmed value of the first line, body included, that starts with "name: ". Splitting
// on '\n' leaves each line's '\r', which trimmed() removes. It returns an empty array when no line
// matches.
QByteArray headerValue(const QByteArray& message, const QByteArray& name) {
    for (const QByteArray& line : message.split('\n'))
        if (line.startsWith(name + ": ")) return line.mid(name.size() + 2).trimmed();
    return {};
}

TEST(SmtpSession, PlainMessageArrivesWithCrLfAndDotStuffingUndone) {
    // The fixed instant is what the Date header must render, as +0000 because the clock is in UTC.
    TestClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 30), Qt::UTC));
    CapturingSmtpServer server;
    SmtpSession session(loopback(server.port()));
    MailMessage m = plainMessage();
    // A line holding a lone dot and a line starting with two dots both need dot-stuffing on the
    // wire. The captured bytes must show them exactly as written, so stuffing and unstuffing
    // cancel out.
    m.body = QStringLiteral("Line one\n.\n..two dots\nLast");
    ASSERT_TRUE(session.send(m).ok());

    ASSERT_EQ(server.messages().size(), 1);
    const QByteArray got = server.messages().first();
    // The envelope file written by the capture server holds a FROM line and a TO line.
    EXPECT_EQ(server.envelopes().first(), "FROM office@practice.test\nTO pat@home.test\n");
    EXPECT_EQ(headerValue(got, "From"), "\"Smile Dental\" <office@practice.test>");
    EXPECT_EQ(headerValue(got, "To"), "<pat@home.test>");
    EXPECT_EQ(headerValue(got, "Subject"), "Hello");
    EXPECT_EQ(headerValue(got, "Date"), "Mon, 02 Mar 2026 10:30:00 +0000");
    EXPECT_EQ(headerValue(got, "X-Mailer"), "Tolvenix");
    // The body follows the blank line that ends the headers. The final "Last" has no newline in
    // the message, yet it arrives followed by CR LF.
    EXPECT_TRUE(got.endsWith("\r\n\r\nLine one\r\n.\r\n..two dots\r\nLast\r\n")) << got.toStdString();
    // A "\n\n" could only come from a bare LF left unconverted somewhere in the message.
    EXPECT_FALSE(got.contains("\n\n")) << "every line ends with CR LF";
}

TEST(SmtpSession, NonAsciiNamesAndSubjectsAreEncodedAndTheBodyIsUtf8) {
    CapturingSmtpServer server;
    SmtpSession session(loopback(server.port()));
    MailMessage m = plainMessage();
    m.fromName = QStringLiteral("Zahnärzte Müller");
    m.subject = QStringLiteral("Ihr nächster Termin");
    m.body = QStringLiteral("Grüße\n");
    ASSERT_TRUE(session.send(m).ok());

    const QByteArray got = server.messages().value(0);
    // Non-ASCII display names become UTF-8 B-encoded words. Unlike the plain name in the first
    // test, the encoded name is not put in quotes.
    EXPECT_EQ(headerValue(got, "From"),
              "=?UTF-8?B?" + QStringLiteral("Zahnärzte Müller").toUtf8().toBase64() +
                  "?= <office@practice.test>");
    EXPECT_EQ(headerValue(got, "Subject"),
              "=?UTF-8?B?" + QStringLiteral("Ihr nächster Termin").toUtf8().toBase64() + "?=");
    EXPECT_TRUE(got.contains("Content-Type: text/plain; charset=UTF-8"));
    // The body starts after the first blank line. trimmed() drops the trailing CR LF so that only
    // the base64 text is decoded.
    const QByteArray encoded = got.mid(got.indexOf("\r\n\r\n") + 4).trimmed();
    EXPECT_EQ(QByteArray::fromBase64(encoded), QStringLiteral("Grüße\r\n").toUtf8());
}

TEST(SmtpSession, BinaryAttachmentArrivesAsMultipartWithItsBytesIntact) {
    QTemporaryDir dir;
    QByteArray bytes;
    // Because 7 is odd, every 256 consecutive values of i give every byte value once.
    for (int i = 0; i < 3000; ++i) bytes += char((i * 7) & 0xFF);
    // A raw CR LF . CR LF inside DATA would end the message early, so these bytes only survive if
    // the attachment is encoded.
    bytes += "\r\n.\r\n\0\x1a";
    const QString path = dir.filePath(QStringLiteral("x-ray.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    CapturingSmtpServer server;
    SmtpSession session(loopback(server.port()));
    MailMessage m = plainMessage();
    m.attachments = {path};
    ASSERT_TRUE(session.send(m).ok());

    const QByteArray got = server.messages().value(0);
    const QByteArray type = headerValue(got, "Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/mixed; boundary=\"")) << type.toStdString();
    // The boundary is the text between the first quote and the closing quote, which chopped(1)
    // drops. It is prefixed with "--" as its delimiter lines are.
    const QByteArray boundary = "--" + type.mid(type.indexOf('"') + 1).chopped(1);
    const qsizetype attachment = got.indexOf("filename=\"x-ray.bin\"");
    ASSERT_GT(attachment, 0);
    // The attachment bytes run from the end of its part headers to the closing "--boundary--".
    // This assumes the attachment is the last part.
    const qsizetype start = got.indexOf("\r\n\r\n", attachment) + 4;
    const qsizetype end = got.indexOf("\r\n" + boundary + "--", start);
    ASSERT_GT(end, start);
    EXPECT_EQ(QByteArray::fromBase64(got.mid(start, end - start)), bytes);
    // The text part still arrives with CR LF line ends next to the attachment.
    EXPECT_TRUE(got.contains("Line one\r\nLine two\r\n"));
}

TEST(SmtpSession, FailuresAreToldByThePhaseThatFailed) {
    CapturingSmtpServer server;
    struct Case {
        const char* name;
        QString host;
        int port;
        MailMessage message;
        MailFault fault;
        // Whether the result is expected to blame the message alone rather than the connection or
        // the settings.
        bool messageOnly;
    };
    MailMessage rejected = plainMessage();
    rejected.toAddress = QStringLiteral("rejected@home.test");
    MailMessage blankSender = plainMessage();
    blankSender.fromAddress = QStringLiteral("  ");
    MailMessage twoRecipients = plainMessage();
    twoRecipients.toAddress = QStringLiteral("a@home.test, b@home.test");
    MailMessage injected = plainMessage();
    injected.subject = QStringLiteral("Hi\r\nBcc: victim@else.test");
    MailMessage injectedName = plainMessage();
    injectedName.fromName = QStringLiteral("Office\nBcc: x@y.test");

    // A port that nothing listens on: taken and released again.
    QTcpServer probe;
    // Binds a free loopback port and releases it at once, so nothing is listening on closedPort.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();

    const QString local = QStringLiteral("127.0.0.1");
    // Recipient, address-count and line-break problems are faults of the message, while host and
    // connection problems are not. A blank sender is a HeaderIncomplete fault that is still not
    // message-only.
    const Case cases[] = {
        {"recipient refused", local, server.port(), rejected, MailFault::RecipientNotFound, true},
        {"blank sender", local, server.port(), blankSender, MailFault::HeaderIncomplete, false},
        {"two recipients", local, server.port(), twoRecipients, MailFault::HeaderIncomplete, true},
        {"line break in subject", local, server.port(), injected, MailFault::HeaderIncomplete, true},
        {"line break in name", local, server.port(), injectedName, MailFault::HeaderIncomplete, true},
        {"nothing listening", local, closedPort, plainMessage(), MailFault::ConnectionFailed, false},
        {"malformed host", QStringLiteral("mail host/../x"), 25, plainMessage(), MailFault::InvalidHost, false},
        {"blank host", QString(), 25, plainMessage(), MailFault::InvalidHost, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh session. The host comes from the case, including an empty one.
        SmtpSettings settings = loopback(c.port);
        settings.host = c.host;
        SmtpSession session(settings);
        const MailResult result = session.send(c.message);
        EXPECT_EQ(result.fault, c.fault) << c.name << ": " << result.detail.toStdString();
        EXPECT_EQ(result.messageOnly, c.messageOnly) << c.name;
    }
    // None of the cases, the refused recipient included, leaves a captured message.
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpSession, ScriptedServerFaults) {
    {
        // The scripted greeting fault is reported as ConnectionFailed and not blamed on the
        // message.
        FaultySmtpServer server("greet421");
        SmtpSession session(loopback(server.port()));
        const MailResult result = session.send(plainMessage());
        EXPECT_EQ(result.fault, MailFault::ConnectionFailed) << result.detail.toStdString();
        EXPECT_FALSE(result.messageOnly);
    }
    {
        // A connection dropped during DATA counts as a transmission failure, again not
        // message-only.
        FaultySmtpServer server("drop_in_data");
        SmtpSession session(loopback(server.port()));
        const MailResult result = session.send(plainMessage());
        EXPECT_EQ(result.fault, MailFault::TransmissionFailure) << result.detail.toStdString();
        EXPECT_FALSE(result.messageOnly);
    }
}

TEST(SmtpSession, AbortBeforeSendingSendsNothing) {
    CapturingSmtpServer server;
    SmtpSession session(loopback(server.port()));
    // abort() before send() makes send() return Aborted without delivering anything.
    session.abort();
    EXPECT_EQ(session.send(plainMessage()).fault, MailFault::Aborted);
    EXPECT_TRUE(server.messages().isEmpty());
}

}  // namespace
}  // namespace tolvenix
