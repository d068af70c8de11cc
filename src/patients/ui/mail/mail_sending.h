#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "patients/mail/mail_settings.h"
#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_session.h"

namespace tolvenix::ui {

// The single-message window's failure texts.
inline const QString kMailConnectionFailed = QStringLiteral("Connection Failed");
inline const QString kMailInvalidHost = QStringLiteral("Invalid host.");
inline const QString kMailRecipientNotFound = QStringLiteral("Recipient not found.");
inline const QString kMailHeaderIncomplete = QStringLiteral("Header incomplete.");
inline const QString kMailTransmissionFailure = QStringLiteral("Transmission failure.");
inline const QString kMailSent = QStringLiteral("Message sent.");
// The reminder window's.
inline const QString kQueueConnectionFailed = QStringLiteral("Connection Failed.");
inline const QString kQueueOptionsIncomplete =
    QStringLiteral("Incomplete or missing e-mail options.");
inline const QString kQueueSent = QStringLiteral("Message(s) sent.");

QString SingleMessageFailureText(MailFault fault);
QString ReminderRunFailureText(MailFault fault);

// Asks for the mail password of a user at a host; nullopt when the user cancels. The password
// is kept for the rest of the program run only, never written anywhere.
using MailPasswordPrompt =
    std::function<std::optional<QString>(const QString& user, const QString& host)>;
void SetMailPasswordPrompt(MailPasswordPrompt prompt);  // empty: the standard input dialog

// The SMTP settings of a practice, with the session's password when a user ID is set (asked
// the first time). Nullopt when the user cancelled the question.
std::optional<SmtpSettings> SessionSmtpSettings(const PracticeMailSettings& practice);

// Runs a transfer on a worker thread while this thread's events go on (so the window can be
// closed, which aborts the transfer), and returns its result.
MailResult RunTransfer(const std::function<MailResult()>& transfer);

}  // namespace tolvenix::ui
