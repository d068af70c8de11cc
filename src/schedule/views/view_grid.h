#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "schedule/appt_slot.h"
#include "schedule/day_slots.h"

namespace tolvenix {

// One cell of the week or group grid: the appointment shown there, or an empty cell that may
// lie within a longer appointment above it.
struct ViewCell {
    int time = 0;    // the appointment's own TIME (0 in an untimed row)
    int length = 0;  // minutes
    bool within = false;
    int status = 0;
    int color = 0;
    QString desc;
    uint32_t recno = 0;  // the Appt row (for an occurrence, the series' row); 0 when empty
    bool occurrence = false;

    bool isEmpty() const { return desc.trimmed().isEmpty(); }
};

// A column's appointments of its day: its single rows (in MASTER order) and the occurrences of
// its series on that day.
struct ViewColumnAppts {
    QList<ApptSlot> singles;
    QList<ApptSlot> occurrences;
};

// The grid of the week view (a column per day) and the group view (a column per employee):
// row times, untimed rows (time 0) first, and one cell per column and row.
struct ViewGrid {
    QList<int> rowTimes;
    QList<QList<ViewCell>> columns;  // columns[c][r]
    bool capped = false;  // some appointments did not fit in the rows the grid holds

    int rowCount() const { return int(rowTimes.size()); }
    int columnCount() const { return int(columns.size()); }
    const ViewCell& cell(int column, int row) const { return columns[column][row]; }
};

// The grid never holds more rows than the day list (the title row not counted).
inline constexpr int kMaxViewRows = kMaxDayRows;

struct ViewGridOptions {
    DaySettings settings;
    int descWidth = 40;  // 40 in the week view, 60 in the group view
    // The group view gives a single appointment earlier than every timed row a new first row;
    // the week view puts it into the first row.
    bool earlyRow = false;
};

// Builds the grid: the schedule's rows from the first to the last time every slot minutes;
// each column's singles, then its occurrences, go into the last timed row not after their
// time (a second appointment at a row gets a row of its own below it, across all columns);
// untimed ones go into untimed rows at the top as "* DESC *"; then the continuation marks.
ViewGrid BuildViewGrid(const QList<ViewColumnAppts>& columns, const ViewGridOptions& options);

// The occurrences of the loaded series on the date as the views show them: the day view's
// occurrence test (OccursOn), the series' own status kept; the failure of an exception list's
// read otherwise.
db::Result<QList<ApptSlot>> ViewOccurrences(const QList<RepeatAppt>& series, int ymd,
                                            const ExceptionsReader& exceptions);

inline const QString kViewCappedNote =
    QStringLiteral("More appointments than the view shows; the latest ones are left out.");

}  // namespace tolvenix
