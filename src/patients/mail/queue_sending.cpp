/*
 * Sends queued messages through a send function the caller supplies. UnsentMailRows first collects
 * the record numbers of rows whose DATE-tag key begins with the empty date. SendMailQueue then
 * visits each row by record number, checks it again, sends it and stamps MAIL_DATE, so dating rows
 * during the run never acts on a live range walk.
 */
#include "patients/mail/queue_sending.h"

#include "patients/keys/key_builder.h"

namespace tolvenix {

db::Result<std::vector<uint32_t>> UnsentMailRows(db::Cursor& mail) {
    std::vector<uint32_t> rows;
    if (db::Status s = mail.setIndex("DATE"); !s) return s;
    KeyBuilder unsent;
    // date(0) gives eight blanks, so the prefix range holds the rows whose key begins with an
    // empty date.
    unsent.date(0);
    if (db::Status s = SetKeyRange(mail, unsent); !s) return s;
    db::Status walked;
    for (walked = mail.first(); walked && !mail.eof() && !mail.isEmpty(); walked = mail.next())
        rows.push_back(mail.recordNumber());
    // The range is cleared even after a failed walk, and the walk's error is returned first.
    const db::Status cleared = mail.clearRange();
    if (!walked) return walked;
    if (!cleared) return cleared;
    return rows;
}

db::Result<QueueSendOutcome> SendMailQueue(db::Cursor& mail, const PracticeMailSettings& settings,
                                           const MailSend& send, int32_t today) {
    QueueSendOutcome outcome;
    // Without a sender no message can go: say so once, send nothing.
    if (settings.fromAddress.trimmed().isEmpty()) {
        outcome.stoppedBy = {MailFault::HeaderIncomplete, QStringLiteral("no sender address"),
                             false};
        return outcome;
    }
    auto rows = UnsentMailRows(mail);
    if (!rows) return rows.status();
    for (uint32_t record : *rows) {
        if (db::Status s = mail.goTo(record); !s) return s;
        // Another workstation may have sent or deleted the row since the snapshot.
        if (mail.recordNumber() != record || mail.asDate("MAIL_DATE") != 0) continue;
        auto body = mail.memoText("MESSAGE");
        if (!body) return body.status();
        MailMessage message;
        message.fromAddress = settings.fromAddress;
        message.fromName = settings.fromName;
        message.subject = kReminderSubject;
        message.toAddress = QString::fromStdString(mail.asString("ADDRESS")).trimmed();
        message.body = QString::fromStdString(*body);
        const MailResult result = send(message);
        // A connection-level fault stops the run; rows not yet reached stay unsent for a later
        // run.
        if (!result.ok() && !result.messageOnly) {
            outcome.stoppedBy = result;
            break;
        }
        if (!result.ok()) {
            ++outcome.failed;
            outcome.failures << QStringLiteral("%1 <%2>: %3")
                                    .arg(QString::fromStdString(mail.asString("NAME")).trimmed(),
                                         message.toAddress, result.detail);
            continue;
        }
        // Sent is counted before the row is dated, but a dating failure returns that error and
        // this outcome is lost.
        ++outcome.sent;
        db::Status dated = mail.edit();
        if (dated) dated = mail.setDate("MAIL_DATE", today);
        if (dated) dated = mail.post();
        if (!dated) {
            // Cancel drops the half-made edit so the cursor is not left in edit.
            mail.cancel();
            return dated;
        }
    }
    // The cursor ends on the first row, however the loop ended.
    if (db::Status s = mail.first(); !s) return s;
    return outcome;
}

QString QueueSendSummary(const QueueSendOutcome& outcome) {
    return QStringLiteral("%1 sent, %2 failed").arg(outcome.sent).arg(outcome.failed);
}

}  // namespace tolvenix
