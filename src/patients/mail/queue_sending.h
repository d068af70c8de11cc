#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "patients/mail/mail_settings.h"
#include "platform/mail/mail_types.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kReminderSubject = QStringLiteral("Your next visit");

struct QueueSendOutcome {
    int sent = 0;
    int failed = 0;          // rows refused one by one (they stay unsent)
    QStringList failures;    // "name <address>: reason" of each refused row
    MailResult stoppedBy;    // the fault that ended the run early, None when it ran through
};

using MailSend = std::function<MailResult(const MailMessage&)>;

// The record numbers of the queue's unsent rows, in queue order (the cursor goes onto the
// queue's DATE tag).
db::Result<std::vector<uint32_t>> UnsentMailRows(db::Cursor& mail);

// Sends the unsent rows of the `Mail` queue, as they stood when the run began, in queue order,
// and dates each accepted row with `today`. A row the server refuses stays unsent and the run
// goes on; a connection-level fault ends it. A row whose sending date cannot be posted ends
// the run with that error, so that it is never sent again and again.
db::Result<QueueSendOutcome> SendMailQueue(db::Cursor& mail, const PracticeMailSettings& settings,
                                           const MailSend& send, int32_t today);

// The closing words of a run that refused some rows: "n sent, m failed".
QString QueueSendSummary(const QueueSendOutcome& outcome);

}  // namespace tolvenix
