/*
 * Sends one MIME message per call to an SMTP server through a libcurl easy handle that is made on
 * the first send and kept, so later sends can reuse its connection. send checks the host and port
 * and builds the payload. It then points curl's read, progress and debug callbacks at a Transfer
 * on its own stack and runs the transfer. Afterwards it clears those pointers and the password. A
 * failure is classed first by curl's code, then by the command the server refused and how much of
 * the payload went out.
 */
#include "platform/mail/smtp_session.h"

#include <curl/curl.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <mutex>

namespace tolvenix {

namespace {

// libcurl's global setup runs once per process however many sessions are made, and call_once makes
// a concurrent first construction wait until it is done.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// What one transfer saw: the message being read out, the last command sent (to tell in which
// phase a failure came) and the last reply.
struct SmtpSession::Transfer {
    QByteArray payload;
    qsizetype offset = 0;
    QByteArray lastCommand;
    QByteArray refusal;  // the first reply of class 4 or 5
    std::atomic<bool>* aborted = nullptr;

    // Hands curl the next slice of the payload, at most size*count bytes, and returns 0 once
    // offset reaches the end, which curl takes as the end of the upload. For example, a
    // 100000-byte payload read into 65536-byte buffers goes as 65536, then 34464, then 0.
    static size_t read(char* buffer, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = std::min<size_t>(size * count, size_t(t->payload.size() - t->offset));
        memcpy(buffer, t->payload.constData() + t->offset, n);
        t->offset += qsizetype(n);
        return n;
    }
    // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, so abort() from another
    // thread takes effect at curl's next progress call.
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(self)->aborted->load() ? 1 : 0;
    }
    // Outgoing lines give the command word: the text before the first space, upper-cased, so "RCPT
    // TO:<x>" gives "RCPT". The early return comes before lastCommand is updated, so after a
    // refusal lastCommand stays the command that drew it.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
        // The first refusal is kept: what follows it (QUIT and its reply) says nothing.
        if (!t->refusal.isEmpty()) return 0;
        if (type == CURLINFO_HEADER_OUT) t->lastCommand = text.left(text.indexOf(' ')).toUpper();
        if (type == CURLINFO_HEADER_IN && !text.isEmpty() && text[0] >= '4') t->refusal = text;
        return 0;
    }
};

SmtpSession::SmtpSession(SmtpSettings settings) : m_settings(std::move(settings)) {
    initialiseCurlOnce();
}

SmtpSession::~SmtpSession() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// An IPv6 address gets brackets so the port colon that send appends stays apart: "::1" becomes
// "[::1]". Other names must be dot-separated labels of letters, digits and hyphens, each starting
// with a letter or digit and at most 63 long, with an optional final dot. Anything else gives an
// empty string.
QString SmtpSession::hostForUrl(const QString& host) {
    const QString h = host.trimmed();
    if (h.isEmpty()) return {};
    QHostAddress address;
    if (address.setAddress(h))
        return address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + h + ']' : h;
    static const QRegularExpression name(
        QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*\.?$)"));
    return name.match(h).hasMatch() ? h : QString();
}

MailResult SmtpSession::send(const MailMessage& message) {
    const QString host = hostForUrl(m_settings.host);
    if (host.isEmpty()) return {MailFault::InvalidHost, QStringLiteral("malformed host"), false};
    if (m_settings.port < 1 || m_settings.port > 65535)
        return {MailFault::InvalidHost, QStringLiteral("port out of range"), false};

    Transfer t;
    t.aborted = &m_aborted;
    const QDateTime date = m_settings.now ? m_settings.now() : QDateTime::currentDateTime();
    MailResult built = BuildMimeMessage(message, date, &t.payload);
    if (!built.ok()) return built;
    // An abort that arrives while the message is being built stops the send before any connection
    // is made.
    if (m_aborted) return {MailFault::Aborted, {}, false};

    // The handle outlives each send so libcurl can keep the connection open between messages.
    if (!m_curl) m_curl = curl_easy_init();
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl) return {MailFault::ConnectionFailed, QStringLiteral("no transfer handle"), false};

    const QByteArray url = (m_settings.port == 465 ? "smtps://" : "smtp://") + host.toUtf8() +
                           ':' + QByteArray::number(m_settings.port);
    const QByteArray from = '<' + message.fromAddress.trimmed().toLatin1() + '>';
    const QByteArray to = '<' + message.toAddress.trimmed().toLatin1() + '>';
    const QByteArray user = m_settings.userId.trimmed().toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    // The recipient list must live until curl_easy_perform returns, so it is freed only after the
    // transfer.
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // With no user given, no credentials are set and the mail goes without logging on.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.payload.size()));
    // Progress calls must be switched on, and they are the only place a running transfer notices
    // abort.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Verbose mode is what makes curl call the debug function, which records the commands and
    // refusals used to class failures.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Transfer::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
    // Connecting gives up after 30 seconds, and a transfer moving under 1 byte per second for 60
    // seconds is ended.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    // The password stays in this object only; drop libcurl's copy.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    // These pointed at the stack Transfer t, which dies when send returns; the kept handle must
    // not carry them into the next send.
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, nullptr);

    if (code == CURLE_OK) return {};
    // The server's own refusal line is the more useful detail, so it is preferred over curl's
    // generic text.
    const QString detail = QString::fromUtf8(t.refusal.isEmpty() ? curl_easy_strerror(code)
                                                                   : t.refusal.constData());
    // An abort outranks every other class, even when curl reports a different error code.
    if (m_aborted || code == CURLE_ABORTED_BY_CALLBACK) return {MailFault::Aborted, detail, false};
    switch (code) {
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_HOST:
            return {MailFault::InvalidHost, detail, false};
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_LOGIN_DENIED:
        case CURLE_USE_SSL_FAILED:
            return {MailFault::ConnectionFailed, detail, false};
        default:
            break;
    }
    // The command the server refused tells the phase that failed.
    const bool refused = !t.refusal.isEmpty();
    // A refused RCPT means the recipient is unknown. A refused MAIL means the sender envelope was
    // not accepted.
    if (refused && t.lastCommand == "RCPT") return {MailFault::RecipientNotFound, detail, true};
    if (refused && t.lastCommand == "MAIL") return {MailFault::HeaderIncomplete, detail, false};
    // A refusal of the message after all of it went over leaves the connection usable.
    if (refused && t.offset >= t.payload.size()) return {MailFault::TransmissionFailure, detail, true};
    // With no refusal, a failure after DATA was sent or payload bytes were read counts as a broken
    // transmission, and anything earlier counts as a failed connection.
    if (t.lastCommand == "DATA" || t.offset > 0)
        return {MailFault::TransmissionFailure, detail, false};
    return {MailFault::ConnectionFailed, detail, false};
}

}  // namespace tolvenix
