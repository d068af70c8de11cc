#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// What the reminder-mailing window's options page selects.
struct ReminderSelection {
    QString providerFrom;  // empty: no lower bound
    QString providerTo;    // empty: no upper bound
    int32_t dateFrom = 0;  // Julian day; 0: no lower bound
    int32_t dateTo = 0;    // Julian day; 0: 12/31/9999
    bool includeDescription = true;
};

struct ReminderRunOutcome {
    int queued = 0;
    // Reminders not queued for a reason the user should see (address too long for the queue).
    QStringList skipped;
};

// The body of one reminder message, lines ended by a single LF.
QString ReminderMessage(const QString& firstName, const QString& heading,
                        const QString& description, const QString& footer,
                        bool includeDescription);

// Turns the selected reminders into unsent rows of the `Mail` queue. A reminder that already
// has a row for the same patient, date and address, unsent or sent, is not queued again; a patient
// address longer than the queue's address field is skipped and reported, never cut.
db::Result<ReminderRunOutcome> ProcessReminders(db::Cursor& recall, db::Cursor& patient,
                                                db::Cursor& mail, const ReminderSelection& selection,
                                                const QString& heading, const QString& footer);

}  // namespace tolvenix
