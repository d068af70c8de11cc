/*
 * Builds the day list the free-time search scans and finds free blocks in it. ReadFreeSearchDay
 * reads the employee's single appointments, keeps the ones whose status holds their time, and lays
 * them out with the repeating series through BuildDaySlots; NextFreeSlot then walks that list from
 * a given row.
 */
#include "schedule/search/free_time.h"

#include <QDate>
#include <QLocale>

#include "schedule/appt_rows.h"
#include "schedule/schedule_time.h"

namespace tolvenix {

bool KeepsTimeBusy(int status) {
    return status < StatusCancelled || status == StatusConfirmed;
}

db::Result<QList<ApptSlot>> ReadFreeSearchDay(TFileForm& files, const QString& employee, int ymd,
                                              const DaySettings& settings,
                                              const QList<RepeatAppt>& series) {
    // Without an Appt cursor the day reads as empty and the read still succeeds.
    if (!files.Appt) return QList<ApptSlot>{};
    db::Cursor& appt = *files.Appt;
    auto singles = ReadDaySingles(appt, files.Code.get(), employee, ymd);
    if (!singles) return singles.status();
    QList<ApptSlot> busy;
    for (const ApptSlot& row : *singles)
        if (KeepsTimeBusy(row.status)) busy.append(row);
    auto day = BuildDaySlots(busy, series, ymd, settings, 0,
                             [&appt](uint32_t recno) { return ReadExceptions(appt, recno); });
    if (!day) return day.status();
    return day->rows;
}

int NextFreeSlot(const QList<ApptSlot>& rows, int from, int windowStart, int windowEnd,
                 int length) {
    const int last = int(rows.size()) - 1;
    for (int i = std::max(from, 0); i <= last; ++i) {
        const ApptSlot& row = rows[i];
        // The first row past the window end ends the search, so no later row is looked at.
        if (row.time > windowEnd) return -1;
        if (row.time < windowStart || !row.desc.trimmed().isEmpty() || row.within) continue;
        if (length > 0) {
            // With a length the last row cannot start a block, since no end time follows it.
            if (i == last) return -1;
            int end = last;
            for (int j = i + 1; j <= last; ++j) {
                if (!rows[j].desc.trimmed().isEmpty()) {
                    end = j;
                    break;
                }
            }
            // A free row at 900 whose next described row is at 1000 gives 60 minutes: a length of
            // 45 is offered, one of 90 is passed over.
            if (HhmmToMinutes(rows[end].time) - HhmmToMinutes(row.time) < length) continue;
        }
        return i;
    }
    return -1;
}

QString FreeDateText(int ymd) {
    return QLocale::c().toString(DateOfYmd(ymd), QStringLiteral("dddd, MMMM d, yyyy"));
}

}  // namespace tolvenix
