#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// One outgoing message as the mail windows fill it in.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString toAddress;
    QString subject;
    QString body;             // lines may end with LF or CR LF; sent with CR LF
    QStringList attachments;  // file paths
};

enum class MailFault {
    None,
    ConnectionFailed,     // no connection, refused greeting, TLS or log-on failure
    InvalidHost,          // blank or malformed host, or a name that does not resolve
    RecipientNotFound,    // the server refused the recipient
    HeaderIncomplete,     // sender or recipient missing or not one plain address
    TransmissionFailure,  // the message itself could not be handed over
    Aborted,              // the window closed while sending
};

struct MailResult {
    MailFault fault = MailFault::None;
    QString detail;  // the server's reply or the local reason, for the record
    // True when the fault concerns this message only (the connection is still good).
    bool messageOnly = false;
    bool ok() const { return fault == MailFault::None; }
};

}  // namespace tolvenix
