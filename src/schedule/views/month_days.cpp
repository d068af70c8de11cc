/*
 * Builds the month calendar's 42-position grid from a YYYYMMDD date, and gathers one employee's
 * day as text lines that sort into display order. LayoutMonth fills every position with a day
 * number, including days from the months before and after, and dateAt maps a position back to a
 * date only inside the shown month. ReadMonthDay collects open tasks, single appointments and
 * series occurrences. Each line is tagged with a leading digit, so sorting the text puts untimed
 * appointments first, then tasks, then timed appointments by time.
 */
#include "schedule/views/month_days.h"

#include <QDate>
#include <algorithm>

#include "schedule/appt_rows.h"
#include "schedule/views/view_grid.h"

namespace tolvenix {

int MonthLayout::dateAt(int position) const {
    if (position < 0 || position >= 42) return 0;
    // With firstWeekday 4 (Wednesday), position 3 gives 3 - 3 + 1 = 1, the month's 1st; position 0
    // gives -2 and yields 0.
    const int day = position - (firstWeekday - 1) + 1;
    if (day < 1 || day > length) return 0;
    // Example: year 2024, month 3, day 15 gives 20240315.
    return year * 10000 + month * 100 + day;
}

MonthLayout LayoutMonth(int ymd) {
    MonthLayout m;
    m.year = ymd / 10000;
    m.month = ymd / 100 % 100;
    const QDate first(m.year, m.month, 1);
    // QDate numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday into 1 and Monday into 2, the
    // Sunday-first numbering.
    m.firstWeekday = first.dayOfWeek() % 7 + 1;
    m.length = first.daysInMonth();
    // This is the last day of the previous month, so an edge day of -1 becomes before - 1; with
    // before 29, day 0 shows 29 and day -1 shows 28.
    const int before = first.addDays(-1).day();
    for (int p = 0; p < 42; ++p) {
        const int day = p - (m.firstWeekday - 1) + 1;
        if (day < 1)
            m.days[p] = before + day;
        else if (day > m.length)
            m.days[p] = day - m.length;
        else
            m.days[p] = day;
    }
    // Position 35 is the Sunday of row 6. For a 31-day month starting on Saturday (7) it holds day
    // 30, so rows is 6; for a 30-day month starting Sunday it holds 36 - 30 = 6, so rows is 5.
    m.rows = m.days[35] > 6 ? 6 : 5;
    return m;
}

QString MonthApptLine(int time, const QString& desc) {
    if (time == 0) return QStringLiteral("0 ") + desc;
    // The time is zero-padded to four digits, so 930 becomes "2 0930" and text order matches time
    // order.
    return QStringLiteral("2 %1 %2").arg(time, 4, 10, QLatin1Char('0')).arg(desc);
}

QString MonthTaskLine(const QString& task) {
    return QStringLiteral("1 ") + task;
}

void SortMonthLines(QStringList& lines) {
    // A stable sort keeps lines that compare equal, ignoring case, in the order they were read.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

namespace {

db::Status readTasks(db::Cursor& task, const QString& employee, int ymd, QStringList& lines) {
    if (db::Status s = task.setIndex("EMPLOYEE"); !s) return s;
    if (db::Status s = task.refresh(); !s) return s;
    // The employee is left-aligned in 10 characters and followed by the date, so "AB" on 20240315
    // gives "AB        20240315"; the partial seek lands on the first task of that employee and
    // day.
    const QString key = QStringLiteral("%1%2").arg(employee.left(10), -10).arg(ymd);
    auto found = task.seek(db::IndexKey::text(key.toStdString()), db::SeekMode::Partial);
    if (!found) return found.status();
    // When no task matches, the day has no task lines; this is not an error.
    if (!*found) return {};
    const int32_t julian = JulianOfYmd(ymd);
    const std::string code = employee.trimmed().toStdString();
    // The loop starts on the sought row with an OK status; a failed next() keeps the loop going
    // for one more pass, only so it can return that status.
    for (db::Status s; !s || !task.eof(); s = task.next()) {
        if (!s) return s;
        // The seek only positions the cursor, so the scan ends at the first row belonging to
        // another employee or date.
        if (task.asString("EMPLOYEE") != code || task.asDate("DATE") != julian) break;
        // Completed and withdrawn tasks are not listed.
        if (task.asString("DONE") == "Y" || int(task.asNumber("PILOT_STAT")) == 2) continue;
        lines.append(MonthTaskLine(QString::fromStdString(task.asString("TASK"))));
    }
    return {};
}

}  // namespace

db::Result<QStringList> ReadMonthDay(db::Cursor* task, db::Cursor& appt, const QString& employee,
                                     int ymd, const QList<RepeatAppt>& series) {
    QStringList lines;
    // A null Task cursor means the day lists no tasks.
    if (task) {
        if (db::Status s = readTasks(*task, employee, ymd, lines); !s) return s;
    }
    {
        auto singles = ReadDaySingles(appt, nullptr, employee, ymd);
        if (!singles) return singles.status();
        for (const ApptSlot& row : *singles) lines.append(MonthApptLine(row.time, row.desc));
        // Exceptions are read for each series record from the same Appt cursor.
        const auto occurrences = ViewOccurrences(
            series, ymd, [&appt](uint32_t recno) { return ReadExceptions(appt, recno); });
        if (!occurrences) return occurrences.status();
        for (const ApptSlot& row : *occurrences) lines.append(MonthApptLine(row.time, row.desc));
    }
    SortMonthLines(lines);
    return lines;
}

}  // namespace tolvenix
