#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/mail/mail_types.h"

namespace tolvenix {

// A single plain address (local@domain, no name, no list, no spaces or angle brackets).
bool IsSingleMailAddress(const QString& address);

// The message as it goes on the wire: headers (RFC 5322, non-ASCII words encoded as RFC 2047),
// a UTF-8 body, MIME multipart with base64 parts when there are attachments, CR LF line ends.
// Refuses header values holding CR or LF and senders or recipients that are not one address.
MailResult BuildMimeMessage(const MailMessage& message, const QDateTime& date, QByteArray* out);

}  // namespace tolvenix
