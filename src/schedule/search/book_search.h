#pragma once

#include <QString>
#include <array>
#include <functional>

#include "schedule/appt_book.h"

namespace tolvenix {

// The text search over the day view's book: day by day from `from` to `to`, each day read
// with the book's own day reading, every slot whose description holds the text handed to
// `onHit`. The book rests on the last day read.
enum class SearchHitAnswer { Continue, GoTo, Cancel };
struct TextSearchOutcome {
    enum Kind { NotFound, GoTo, Cancelled, Stopped } kind = NotFound;
    int date = 0;  // the hit's date for GoTo
    int row = -1;  // the hit's slot for GoTo
};
TextSearchOutcome RunTextSearch(ApptBook& book, const QString& text, int from, int to,
                                const std::function<SearchHitAnswer(int row)>& onHit,
                                const std::function<bool()>& stopRequested);

// The free-time search's request.
struct FreeSearchRequest {
    int from = 0;  // YYYYMMDD
    int to = 0;
    int windowStart = 0;  // HHMM
    int windowEnd = 0;
    int length = 0;  // minutes
    std::array<bool, 7> weekdays{};  // Sunday first
    QString description;
    QString patient;
    QString procedure;
    // Shows the patient's alerts for a new appointment; called for a patient on file before the
    // booked row is posted.
    std::function<void(const QString& patient)> newAppointmentAlerts;
};
enum class FreeAnswer { Book, NextTime, NextDay, Cancel };
struct FreeSearchOutcome {
    enum Kind { NotFound, Booked, Cancelled } kind = NotFound;
    int date = 0;
    int time = 0;
    uint32_t recno = 0;  // the booked row
};
// Scans the employee's days for free blocks (cancelled and missed appointments leave their
// time free, whatever the day view's status filter) and books the one accepted: the new row
// is written under the day's lock (refused with the message when another workstation holds
// the day, and the scan then goes on with the next day). `onCandidate` gets the date and time.
FreeSearchOutcome RunFreeSearch(ApptBook& book, const FreeSearchRequest& request,
                                const std::function<FreeAnswer(int date, int time)>& onCandidate);

}  // namespace tolvenix
