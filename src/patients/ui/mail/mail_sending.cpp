/*
 * Maps mail faults to the texts of the single-message and reminder windows, and builds SMTP
 * settings from a practice's mail settings. The password for each user and host is asked once and
 * kept in memory for the run. RunTransfer runs a transfer on a worker thread while a local event
 * loop keeps this thread's events going. SetMailPasswordPrompt replaces the prompt and empties the
 * remembered passwords, so the new prompt is asked again for every user and host.
 */
#include "patients/ui/mail/mail_sending.h"

#include <QEventLoop>
#include <QHash>
#include <QInputDialog>
#include <QThread>

#include "core/shell/clock.h"

namespace tolvenix::ui {

namespace {

MailPasswordPrompt g_prompt;
QHash<QString, QString> g_passwords;  // "user@host" to the password of this run

std::optional<QString> askWithDialog(const QString& user, const QString& host) {
    bool ok = false;
    const QString password = QInputDialog::getText(
        nullptr, QStringLiteral("E-mail Password"),
        QStringLiteral("Password of %1 at %2:").arg(user, host), QLineEdit::Password, {}, &ok);
    // Cancel gives nullopt, while OK on an empty field gives an empty password that is remembered
    // like any other.
    if (!ok) return std::nullopt;
    return password;
}

}  // namespace

QString SingleMessageFailureText(MailFault fault) {
    switch (fault) {
        case MailFault::InvalidHost:
            return kMailInvalidHost;
        case MailFault::RecipientNotFound:
            return kMailRecipientNotFound;
        case MailFault::HeaderIncomplete:
            return kMailHeaderIncomplete;
        case MailFault::TransmissionFailure:
            return kMailTransmissionFailure;
        // Every other fault, ConnectionFailed and Aborted among them, reads as a failed
        // connection.
        default:
            return kMailConnectionFailed;
    }
}

QString ReminderRunFailureText(MailFault fault) {
    switch (fault) {
        case MailFault::ConnectionFailed:
        case MailFault::Aborted:
            return kQueueConnectionFailed;
        case MailFault::HeaderIncomplete:
            return kQueueOptionsIncomplete;
        // Only connection failures, aborts and incomplete headers get the reminder window's own
        // texts; the rest fall back to the single-message texts.
        default:
            return SingleMessageFailureText(fault);
    }
}

void SetMailPasswordPrompt(MailPasswordPrompt prompt) {
    g_prompt = std::move(prompt);
    g_passwords.clear();
}

std::optional<SmtpSettings> SessionSmtpSettings(const PracticeMailSettings& practice) {
    SmtpSettings smtp;
    smtp.host = practice.host;
    smtp.port = practice.port;
    smtp.now = [] { return Clock::instance().now(); };
    smtp.userId = practice.userId;
    // Without a user ID no password is asked and the settings carry none.
    if (smtp.userId.isEmpty()) return smtp;
    // The key joins user ID and host, so the same user on another host is asked again.
    const QString key = smtp.userId + QLatin1Char('@') + smtp.host;
    if (!g_passwords.contains(key)) {
        const auto password = g_prompt ? g_prompt(smtp.userId, smtp.host)
                                       : askWithDialog(smtp.userId, smtp.host);
        // A cancelled question stores nothing, so the next call asks again.
        if (!password) return std::nullopt;
        g_passwords.insert(key, *password);
    }
    smtp.password = g_passwords.value(key);
    return smtp;
}

MailResult RunTransfer(const std::function<MailResult()>& transfer) {
    MailResult result;
    QEventLoop loop;
    // The worker writes result by reference; it is read only after wait() below, once the thread
    // has ended.
    QThread* worker = QThread::create([&] { result = transfer(); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Blocks here until the worker's finished signal quits the loop, while this thread's other
    // events keep being handled.
    loop.exec();
    // Waits for the thread to end fully before deleting it, because finished may arrive before the
    // thread has returned.
    worker->wait();
    delete worker;
    return result;
}

}  // namespace tolvenix::ui
