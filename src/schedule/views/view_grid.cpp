/*
 * Turns each column's appointment lists into the grid the week and group views draw. GridBuilder
 * first lays out rows from the settings' first time to the last in slot steps. Each column then
 * places timed appointments in the last row at or before their time, and untimed ones in rows of
 * time 0 kept at the top. A row inserted for one column is inserted in every column, so row
 * indexes stay aligned, and kMaxViewRows caps the count, setting `capped`. finish marks the cells
 * covered by appointments longer than a slot. ViewOccurrences gives occurrences the status of
 * their series.
 */
#include "schedule/views/view_grid.h"

#include <QHash>

#include "schedule/schedule_time.h"

namespace tolvenix {

namespace {

class GridBuilder {
public:
    GridBuilder(int columnCount, const ViewGridOptions& options) : m_options(options) {
        // First 800, last 1000 and slot 30 give rows 800, 830, 900, 930 and 1000; no row starts at
        // 2400 or later.
        for (int t = options.settings.first; t <= options.settings.last && t < 2400;
             t = AddMinutes(t, options.settings.slot)) {
            if (m_grid.rowTimes.size() >= kMaxViewRows) break;
            m_grid.rowTimes.append(t);
            // This stops the loop when adding the slot does not move the time forward, as with a
            // slot of 0.
            if (AddMinutes(t, options.settings.slot) <= t) break;
        }
        m_grid.columns.resize(columnCount);
        for (auto& column : m_grid.columns) column.resize(m_grid.rowTimes.size());
    }

    void placeColumn(int c, const ViewColumnAppts& appts) {
        QList<ApptSlot> untimed;
        // Only single appointments may open an early row; occurrences never do.
        for (const ApptSlot& slot : appts.singles) place(c, slot, m_options.earlyRow, untimed);
        for (const ApptSlot& slot : appts.occurrences) place(c, slot, false, untimed);
        // Untimed appointments are placed last, so the rows they add at the top come after this
        // column's timed placement.
        for (const ApptSlot& slot : untimed) placeUntimed(c, slot);
    }

    ViewGrid finish() {
        for (auto& column : m_grid.columns) markContinuations(column);
        return std::move(m_grid);
    }

private:
    int untimedRows() const {
        int n = 0;
        while (n < m_grid.rowCount() && m_grid.rowTimes[n] == 0) ++n;
        return n;
    }

    // A new row at `at` with the time, empty in every column; false when the grid is full.
    bool insertRow(int at, int time) {
        if (m_grid.rowCount() >= kMaxViewRows) {
            m_grid.capped = true;
            return false;
        }
        m_grid.rowTimes.insert(at, time);
        for (auto& column : m_grid.columns) column.insert(at, ViewCell{});
        return true;
    }

    void write(int c, int row, const ApptSlot& slot, const QString& desc) {
        ViewCell& cell = m_grid.columns[c][row];
        cell.time = slot.time;
        cell.length = slot.length;
        cell.status = slot.status;
        cell.color = slot.color;
        cell.desc = desc.left(m_options.descWidth);
        cell.recno = slot.recno;
        cell.occurrence = slot.occurrence;
    }

    void place(int c, const ApptSlot& slot, bool earlyRow, QList<ApptSlot>& untimed) {
        if (slot.time == 0) {
            untimed.append(slot);
            return;
        }
        // Only timed rows are targets: an untimed row never takes a timed appointment.
        const int firstTimed = untimedRows();
        int target = -1;
        // The target is the last timed row at or before the appointment: with rows 800, 830 and
        // 900, an appointment at 845 goes to 830.
        for (int r = firstTimed; r < m_grid.rowCount() && m_grid.rowTimes[r] <= slot.time; ++r)
            target = r;
        if (target < 0) {
            // An appointment earlier than every row gets a new row with its own time when earlyRow
            // is set; otherwise it joins the first timed row.
            if (earlyRow) {
                if (!insertRow(firstTimed, slot.time)) return;
                write(c, firstTimed, slot, slot.desc);
                return;
            }
            target = firstTimed;
        }
        // This happens only when the grid has no timed rows.
        if (target >= m_grid.rowCount()) {
            m_grid.capped = true;
            return;
        }
        // A taken cell gets a new row with the same time just below it, so two 900 appointments
        // fill two 900 rows.
        if (!m_grid.columns[c][target].isEmpty()) {
            if (!insertRow(target + 1, m_grid.rowTimes[target])) return;
            ++target;
        }
        write(c, target, slot, slot.desc);
    }

    void placeUntimed(int c, const ApptSlot& slot) {
        const int rows = untimedRows();
        int target = -1;
        // The appointment takes this column's first empty untimed row; if there is none, a new one
        // goes at the bottom of the untimed block.
        for (int r = 0; r < rows && target < 0; ++r)
            if (m_grid.columns[c][r].isEmpty()) target = r;
        if (target < 0) {
            if (!insertRow(rows, 0)) return;
            target = rows;
        }
        // The stars are added before write() cuts the text to descWidth.
        write(c, target, slot, QStringLiteral("* ") + slot.desc + QStringLiteral(" *"));
    }

    void markContinuations(QList<ViewCell>& column) const {
        const int slot = m_options.settings.slot;
        for (int r = 0; r < column.size(); ++r) {
            if (m_grid.rowTimes[r] == 0) continue;
            ViewCell& cell = column[r];
            // An appointment longer than a slot marks its own row and the following rows that
            // start before its end: 900 for 60 minutes with 30-minute slots marks 900 and 930, not
            // 1000. Covered empty cells take its color.
            if (cell.length > slot) {
                const int end = AddMinutes(cell.time, cell.length);
                cell.within = true;
                for (int k = r + 1; k < column.size() && m_grid.rowTimes[k] < end; ++k) {
                    column[k].within = true;
                    if (column[k].recno == 0) column[k].color = cell.color;
                }
            } else if (cell.recno != 0) {
                cell.within = false;
            }
        }
    }

    ViewGridOptions m_options;
    ViewGrid m_grid;
};

}  // namespace

ViewGrid BuildViewGrid(const QList<ViewColumnAppts>& columns, const ViewGridOptions& options) {
    GridBuilder builder(int(columns.size()), options);
    for (int c = 0; c < columns.size(); ++c) builder.placeColumn(c, columns[c]);
    return builder.finish();
}

db::Result<QList<ApptSlot>> ViewOccurrences(const QList<RepeatAppt>& series, int ymd,
                                            const ExceptionsReader& exceptions) {
    QHash<uint32_t, int> status;
    // Each occurrence takes its series record's status by recno; a recno not found gets 0.
    for (const RepeatAppt& entry : series) status.insert(entry.slot.recno, entry.slot.status);
    auto rows = Occurrences(series, ymd, exceptions);
    if (!rows) return rows;
    for (ApptSlot& row : *rows) row.status = status.value(row.recno);
    return rows;
}

}  // namespace tolvenix
