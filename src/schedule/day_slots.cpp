/*
 * Builds one day's list. InterleaveDay lays single appointments onto the slot grid, Occurrences
 * makes rows for the series that fall on the date, and MergeSlots sorts the two together and drops
 * the surplus free rows. MarkContinuations flags rows covered by a longer appointment.
 * BuildDaySlots runs them in that order and caps the list at kMaxDayRows before marking.
 */
#include "schedule/day_slots.h"

#include <algorithm>

#include "schedule/schedule_time.h"

namespace tolvenix {

DaySettings RepairDaySettings(int apptLen, int firstAppt, int lastAppt) {
    DaySettings s;
    s.slot = (apptLen < 5 || apptLen > 60) ? 15 : apptLen;
    // First and last are kept only as a pair: 0800 to 0700 gives the defaults 600 to 1800, while a
    // valid slot length is still kept.
    if (firstAppt < 5 || lastAppt > 2355 || lastAppt < firstAppt) return s;
    s.first = firstAppt;
    s.last = lastAppt;
    return s;
}

QList<ApptSlot> InterleaveDay(const QList<ApptSlot>& singles, const DaySettings& settings,
                              int statusFilter) {
    QList<ApptSlot> rows;
    int j = settings.first;
    qsizetype next = 0;
    // The loop goes on past last while singles remain, so free rows fill the grid up to a late
    // appointment.
    while (j <= settings.last || next < singles.size()) {
        ApptSlot row;
        row.time = j;
        // A single at or before j takes this turn: with j at 0900 and a single at 0910, 0900 is
        // emitted free, then at j 0915 the 0910 single is emitted, and j stays so that 0915 gets
        // its own free row next.
        if (next < singles.size() && singles[next].time <= j) {
            const ApptSlot& pending = singles[next++];
            // A filtered-out single still uses its turn and leaves a free row at time j.
            if (statusFilter <= 0 || pending.status == statusFilter) row = pending;
        }
        rows.append(row);
        // j moves on only when the row sits exactly on j; an earlier single leaves j where it is.
        if (row.time < settings.first)
            j = settings.first;
        else if (row.time >= j)
            j = AddMinutes(j, settings.slot);
    }
    return rows;
}

db::Result<QList<ApptSlot>> Occurrences(const QList<RepeatAppt>& series, int ymd,
                                        const ExceptionsReader& exceptions) {
    QList<ApptSlot> rows;
    for (const RepeatAppt& entry : series) {
        if (entry.slot.desc.isEmpty() || !OccursOn(entry.rule, ymd)) continue;
        if (entry.hasExceptions && exceptions) {
            const db::Result<QString> list = exceptions(entry.slot.recno);
            // One unreadable exception list fails the whole day.
            if (!list) return list.status();
            if (IsException(*list, ymd)) continue;
        }
        // The series' own fields, without what belongs to the series row alone.
        ApptSlot row = entry.slot;
        row.status = 0;
        row.endDate = 0;
        row.frequency = 0;
        row.repeatOn = 0;
        row.weekdays.clear();
        row.within = false;
        row.changed = false;
        // Occurrence rows keep the series' recno, so a row drawn from a series still refers to the
        // series row.
        row.occurrence = true;
        rows.append(row);
    }
    return rows;
}

void MergeSlots(QList<ApptSlot>& rows) {
    // The sort is stable, so at equal times the interleaved rows stay ahead of the occurrences
    // appended after them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ApptSlot& a, const ApptSlot& b) { return a.time < b.time; });
    QList<ApptSlot> kept;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const bool sharesTime = (i > 0 && rows[i - 1].time == rows[i].time) ||
                                (i + 1 < rows.size() && rows[i + 1].time == rows[i].time);
        // A free row goes whenever a neighbour shares its time, such as a free 0900 next to an
        // occurrence at 0900.
        if (rows[i].isFree() && sharesTime) continue;
        kept.append(rows[i]);
    }
    rows = kept;
}

void MarkContinuations(QList<ApptSlot>& rows, int slot) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // With slot 15, an appointment at 0900 lasting 45 minutes ends at 0945, and rows 0900,
        // 0915 and 0930 get the flag while 0945 does not. The appointment's own row is flagged
        // because k starts at i.
        if (rows[i].length > slot) {
            const int end = AddMinutes(rows[i].time, rows[i].length);
            for (qsizetype k = i; k < rows.size() && rows[k].time < end; ++k) {
                rows[k].within = true;
                if (rows[k].recno == 0) rows[k].color = rows[i].color;
            }
        } else if (rows[i].recno != 0) {
            rows[i].within = false;
        }
    }
}

db::Result<DayList> BuildDaySlots(const QList<ApptSlot>& singles,
                                  const QList<RepeatAppt>& series, int ymd,
                                  const DaySettings& settings, int statusFilter,
                                  const ExceptionsReader& exceptions) {
    auto occurrences = Occurrences(series, ymd, exceptions);
    if (!occurrences) return occurrences.status();
    DayList day;
    day.rows = InterleaveDay(singles, settings, statusFilter);
    day.rows += *occurrences;
    MergeSlots(day.rows);
    // The cap comes after the merge, so the earliest rows by time are kept.
    if (day.rows.size() > kMaxDayRows) {
        day.rows.resize(kMaxDayRows);
        day.capped = true;
    }
    MarkContinuations(day.rows, settings.slot);
    return day;
}

}  // namespace tolvenix
