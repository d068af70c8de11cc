/*
 * Builds reminder messages and appends them as unsent rows of the Mail queue. ProcessReminders
 * first collects the key of every queued row, then gathers the recall rows in the date range and
 * provider bounds as record numbers. Only then does it look up each patient and append to the
 * queue. Recall ends with no range, patient stays on its CODE tag at the last look-up, and mail
 * ends on its first row.
 */
#include "patients/mail/reminder_mailing.h"

#include <set>
#include <tuple>

#include "patients/keys/key_builder.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

// Arguments in order: the patient's name, the address, the field width.
inline const QString kAddressTooLong =
    QStringLiteral("%1: the e-mail address %2 is longer than %3 characters; not queued.");

using QueueKey = std::tuple<std::string, int32_t, std::string>;  // patient, date, address

// Trims both ends so that comparisons and keys do not depend on field padding.
QString field(db::Cursor& cursor, const char* name) {
    return QString::fromStdString(cursor.asString(name)).trimmed();
}

QString lineFeeds(QString text) {
    // Only CRLF pairs change; a lone CR stays.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// Every row of the queue, unsent or sent: a sent message stays in the log until it is deleted,
// and processing its range again must not mail the patient twice.
db::Result<std::set<QueueKey>> queuedRows(db::Cursor& mail) {
    std::set<QueueKey> keys;
    db::Status walked;
    // Codes are upper-cased and addresses lower-cased here and in ProcessReminders, so rows that
    // differ only in case count as the same.
    for (walked = mail.first(); walked && !mail.eof() && !mail.isEmpty(); walked = mail.next())
        keys.emplace(field(mail, "PATIENT").toUpper().toStdString(), mail.asDate("DATE"),
                     field(mail, "ADDRESS").toLower().toStdString());
    if (!walked) return walked;
    return keys;
}

bool outsideProviders(const QString& employee, const ReminderSelection& s) {
    const QString from = s.providerFrom.trimmed();
    const QString to = s.providerTo.trimmed();
    // Bounds are inclusive and case-insensitive: with from "B" and to "D", "b" and "d" are inside
    // and "DA" is outside.
    if (!from.isEmpty() && employee.compare(from, Qt::CaseInsensitive) < 0) return true;
    return !to.isEmpty() && employee.compare(to, Qt::CaseInsensitive) > 0;
}

}  // namespace

QString ReminderMessage(const QString& firstName, const QString& heading,
                        const QString& description, const QString& footer,
                        bool includeDescription) {
    // Example: "Ann" with heading H, description D and footer F gives "Dear Ann:\n\nH\n\n
    // D\n\nF", or "Dear Ann:\n\nH\nF" without the description.
    QString text = QStringLiteral("Dear ") + firstName + QStringLiteral(":\n\n") + lineFeeds(heading);
    if (includeDescription)
        text += QStringLiteral("\n\n") + QString(8, QLatin1Char(' ')) + description +
                QStringLiteral("\n\n");
    else
        text += QLatin1Char('\n');
    return text + lineFeeds(footer);
}

db::Result<ReminderRunOutcome> ProcessReminders(db::Cursor& recall, db::Cursor& patient,
                                                db::Cursor& mail, const ReminderSelection& selection,
                                                const QString& heading, const QString& footer) {
    ReminderRunOutcome outcome;
    auto queued = queuedRows(mail);
    if (!queued) return queued.status();
    // The queue's address width is read once, so an address that would not fit is reported instead
    // of stored.
    const int addressWidth = mail.fieldDef(mail.fieldIndex("ADDRESS")).length;

    if (db::Status s = recall.setIndex("DATE"); !s) return s;
    KeyBuilder low;
    // An empty low key is a prefix of every key, so a dateFrom of 0 sets no lower bound.
    if (selection.dateFrom != 0) low.date(selection.dateFrom);
    KeyBuilder high;
    // High is a prefix bound, so every row whose key begins with the dateTo date is included.
    high.date(selection.dateTo != 0 ? selection.dateTo : db::julianDay(9999, 12, 31));
    if (db::Status s = SetKeyRange(recall, low, high); !s) return s;

    std::vector<uint32_t> reminders;
    db::Status walked;
    for (walked = recall.first(); walked && !recall.eof() && !recall.isEmpty();
         walked = recall.next())
        if (!outsideProviders(field(recall, "EMPLOYEE"), selection))
            reminders.push_back(recall.recordNumber());
    // The range is cleared before the loop below, which moves by record number.
    const db::Status cleared = recall.clearRange();
    if (!walked) return walked;
    if (!cleared) return cleared;

    for (uint32_t record : reminders) {
        if (db::Status s = recall.goTo(record); !s) return s;
        const QString code = field(recall, "PATIENT");
        auto found = FindCode(patient, "CODE", "CODE", code);
        if (!found) return found.status();
        // A code with no patient row, or a patient who does not take e-mail, is skipped without a
        // report.
        if (!*found || !patient.asBool("SEND_EMAIL")) continue;
        const QString address = field(patient, "EMAIL");
        if (address.isEmpty()) continue;
        const QString name = field(patient, "LASTNAME") + QStringLiteral(", ") +
                             field(patient, "FIRSTNAME");
        // Example: a 61-character address with a 60-wide field is listed in skipped and not
        // queued.
        if (address.size() > addressWidth) {
            outcome.skipped << kAddressTooLong.arg(name, address).arg(addressWidth);
            continue;
        }
        const int32_t date = recall.asDate("DATE");
        // The key uses the same case folding as queuedRows, so it matches rows queued earlier in
        // another case.
        const QueueKey key{code.toUpper().toStdString(), date, address.toLower().toStdString()};
        if (queued->count(key)) continue;

        const QString body = ReminderMessage(field(patient, "FIRSTNAME"), heading,
                                             field(recall, "DESC"), footer,
                                             selection.includeDescription);
        if (db::Status s = mail.append(); !s) return s;
        db::Status set = mail.setString("PATIENT", code.toStdString());
        if (set) set = mail.setString("ADDRESS", address.toStdString());
        if (set) set = mail.setDate("DATE", date);
        // NAME is cut to 20 characters; unlike the address, a long name is still queued.
        if (set) set = mail.setString("NAME", name.left(20).toStdString());
        if (set) set = mail.setMemoText("MESSAGE", body.toStdString());
        if (set) set = mail.post();
        // Any failed step cancels the appended row and returns; rows queued earlier in the run
        // stay posted.
        if (!set) {
            mail.cancel();
            return set;
        }
        ++outcome.queued;
    }
    if (db::Status s = mail.first(); !s) return s;
    return outcome;
}

}  // namespace tolvenix
