/*
 * Runs the day-by-day text search and the free-time search over an ApptBook, and books the slot
 * the caller accepts. Each public entry wraps a loop with a FirstFailure that keeps the first day
 * that could not be read and reports it only after the loop ends, so one unreadable day does not
 * end the scan. Both loops move book.date forward, and callbacks decide at each hit or candidate
 * whether to go on, jump or stop. A booking holds the day through HoldDay when the book locks by
 * day, appends and posts one Appt row, and then releases the hold.
 */
#include "schedule/search/book_search.h"

#include <QDate>

#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "schedule/appt_rows.h"
#include "schedule/day_lock.h"
#include "schedule/search/free_time.h"
#include "schedule/search/text_search.h"

namespace tolvenix {

namespace {

// A day that could not be read is passed over; its failure is kept in `failures`.
TextSearchOutcome searchText(ApptBook& book, const QString& text, int from, int to,
                             const std::function<SearchHitAnswer(int row)>& onHit,
                             const std::function<bool()>& stopRequested, FirstFailure& failures) {
    // The key is built once; DescriptionMatches applies SearchKey again, which leaves trimmed
    // upper-case text as it is.
    const QString key = SearchKey(text);
    // Bounds of zero or below give NotFound without moving the book.
    if (from <= 0 || to <= 0) return {};
    // YYYYMMDD integers order like the dates, so the loop can compare them; a `from` after `to`
    // visits no day.
    for (QDate day = DateOfYmd(from); DateToYmd(day) <= to; day = day.addDays(1)) {
        // The stop request is checked once per day, before that day is read, so a day in progress
        // is finished.
        if (stopRequested && stopRequested()) return {TextSearchOutcome::Stopped, 0, -1};
        book.date = DateToYmd(day);
        if (failures.failed(book.ReadAppts())) continue;
        for (int i = 0; i < book.rowCount(); ++i) {
            if (!DescriptionMatches(book.rows()[i].desc, key)) continue;
            switch (onHit(i)) {
            case SearchHitAnswer::Cancel:
                return {TextSearchOutcome::Cancelled, 0, -1};
            case SearchHitAnswer::GoTo:
                // book.date still holds the hit's day, so the caller's book rests on it.
                return {TextSearchOutcome::GoTo, book.date, i};
            case SearchHitAnswer::Continue:
                // This breaks out of the switch only, so the scan moves to the next row.
                break;
            }
        }
    }
    return {};
}

}  // namespace

TextSearchOutcome RunTextSearch(ApptBook& book, const QString& text, int from, int to,
                                const std::function<SearchHitAnswer(int row)>& onHit,
                                const std::function<bool()>& stopRequested) {
    // The first day that could not be read is reported once the search ends.
    FirstFailure failures;
    const TextSearchOutcome outcome = searchText(book, text, from, to, onHit, stopRequested, failures);
    // Reported whatever the outcome, including a GoTo or a cancel.
    failures.report();
    return outcome;
}

namespace {

db::Status writeBooking(ApptBook& book, const FreeSearchRequest& request, int date, int time,
                        uint32_t* recno) {
    TFileForm& files = book.files();
    db::Cursor& appt = *files.Appt;
    // Each step runs only while s holds, so the first failing call skips the rest and reaches the
    // cancel below.
    db::Status s = appt.append();
    if (s) s = appt.setString("EMPLOYEE", book.employee.toStdString());
    if (s) s = appt.setDate("DATE", JulianOfYmd(date));
    if (s) s = appt.setNumber("TIME", time);
    if (s) s = appt.setNumber("LENGTH", request.length);
    // The description is cut to 40 characters.
    if (s) s = appt.setString("DESC", request.description.left(40).toStdString());
    const QString patient = request.patient.trimmed();
    // The client copy runs only for a typed patient; a failed call becomes s, and a result of
    // false leaves PATIENT unset and raises no alerts.
    auto copied = s && !patient.isEmpty() ? CopyPatientClient(files, appt, patient)
                                          : db::Result<bool>(false);
    if (!copied) s = copied.status();
    if (s && *copied) {
        s = appt.setString("PATIENT", patient.toUpper().toStdString());
        if (s && request.newAppointmentAlerts) request.newAppointmentAlerts(patient.toUpper());
    }
    if (s) s = appt.setString("PROCEDURE", request.procedure.trimmed().toStdString());
    if (s) s = appt.post();
    if (!s) {
        // Cancelling drops the appended row so a failed booking leaves nothing half written.
        appt.cancel();
        return s;
    }
    *recno = appt.recordNumber();
    return {};
}

// Books under the day's lock when the book locks by day.
bool bookSlot(ApptBook& book, const FreeSearchRequest& request, int date, int time, uint32_t* recno) {
    TFileForm& files = book.files();
    if (!files.Appt) return false;
    const bool lock = book.dayLocking && files.ScheduleLock;
    if (lock) {
        // The book's own day is released before the booking date is held.
        book.ReleaseDay();
        const db::Status held = HoldDay(*files.ScheduleLock, book.employee, date);
        if (!held) {
            // The hold is released even when taking it failed.
            ReleaseDayHold(*files.ScheduleLock);
            if (held.kind() == db::ErrorKind::Locked)
                Messages::error(kScheduleDayInUseMessage);
            else
                Messages::statusError(held);
            return false;
        }
    }
    const db::Status s = writeBooking(book, request, date, time, recno);
    // The hold is released whether or not the write succeeded, before any message is shown.
    if (lock) ReleaseDayHold(*files.ScheduleLock);
    if (!s) Messages::statusError(s);
    return bool(s);
}

// A day that could not be read is passed over; its failure is kept in `failures`.
FreeSearchOutcome searchFree(ApptBook& book, const FreeSearchRequest& request,
                             const std::function<FreeAnswer(int date, int time)>& onCandidate,
                             FirstFailure& failures) {
    if (request.from <= 0 || request.to <= 0) return {};
    for (QDate day = DateOfYmd(request.from); DateToYmd(day) <= request.to; day = day.addDays(1)) {
        // dayOfWeek % 7 maps Sunday to index 0 of the Sunday-first weekday flags.
        if (!request.weekdays[day.dayOfWeek() % 7]) continue;
        const int date = DateToYmd(day);
        book.date = date;
        // The day is read through the free-search list, so cancelled and missed rows leave their
        // time open whatever the day view shows.
        auto rows = ReadFreeSearchDay(book.files(), book.employee, date, book.settings, book.series());
        if (failures.failed(rows.status())) continue;
        bool nextDay = false;
        // Each further search starts one row after the last offer, so a slot is offered once; the
        // loop ends when no slot is left or the caller moves on.
        for (int i = NextFreeSlot(*rows, 0, request.windowStart, request.windowEnd, request.length);
             i >= 0 && !nextDay;
             i = NextFreeSlot(*rows, i + 1, request.windowStart, request.windowEnd, request.length)) {
            const int time = (*rows)[i].time;
            switch (onCandidate(date, time)) {
            case FreeAnswer::Book: {
                uint32_t recno = 0;
                if (bookSlot(book, request, date, time, &recno))
                    return {FreeSearchOutcome::Booked, date, time, recno};
                nextDay = true;  // the day is refused: the scan goes on with the next one
                break;
            }
            case FreeAnswer::NextTime:
                break;
            case FreeAnswer::NextDay:
                nextDay = true;
                break;
            case FreeAnswer::Cancel:
                // A cancel reports the day it stopped on, with no time or row.
                return {FreeSearchOutcome::Cancelled, date, 0, 0};
            }
        }
    }
    return {};
}

}  // namespace

FreeSearchOutcome RunFreeSearch(ApptBook& book, const FreeSearchRequest& request,
                                const std::function<FreeAnswer(int date, int time)>& onCandidate) {
    // The first day that could not be read is reported once the search ends.
    FirstFailure failures;
    const FreeSearchOutcome outcome = searchFree(book, request, onCandidate, failures);
    failures.report();
    return outcome;
}

}  // namespace tolvenix
