#pragma once

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

#include "platform/mail/mail_message.h"

namespace tolvenix {

struct SmtpSettings {
    QString host;
    int port = 25;     // 465 speaks TLS from the start; any other port upgrades by STARTTLS
    QString userId;    // log on only when the server asks and a user is given
    QString password;  // never stored in the practice files
    QString caFile;    // extra trusted certificates (PEM), empty for the system store
    // The time a message's Date header gives: the program's clock; the system's when empty.
    std::function<QDateTime()> now;
};

// One connection to an SMTP server over libcurl: the messages of one run go over it in turn
// (libcurl keeps the connection between them). Certificates are verified; STARTTLS is used
// whenever the server offers it. `abort` may be called from another thread.
class SmtpSession {
public:
    explicit SmtpSession(SmtpSettings settings);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    MailResult send(const MailMessage& message);
    void abort() { m_aborted = true; }

    // The settings as a URL host, or an empty string when the host is blank or malformed.
    static QString hostForUrl(const QString& host);

private:
    struct Transfer;
    SmtpSettings m_settings;
    void* m_curl = nullptr;
    std::atomic<bool> m_aborted{false};
};

}  // namespace tolvenix
