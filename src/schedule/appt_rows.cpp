/*
 * Converts between the stored Julian day numbers and YYYYMMDD integers, with 0 meaning no date in
 * both directions. It also builds MASTER index keys: the repeat number right-aligned in 10
 * characters, the employee left-aligned in 10, then eight date digits or eight spaces. The day
 * reader and the series loader both switch the cursor to MASTER, refresh it and seek by such a key
 * prefix. A day is built from singles read per date, series loaded per employee and exceptions
 * read per record. DeleteOrMark either removes a row or keeps it marked, depending on PILOT_ID.
 */
#include "schedule/appt_rows.h"

#include "core/data/cursor_seek.h"
#include "core/data/engine_failure.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

int YmdOfJulian(int32_t julian) {
    if (julian == 0) return 0;
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    // For example, year Y, month 3, day 7 gives Y*10000 + 307.
    return y * 10000 + m * 100 + d;
}

int32_t JulianOfYmd(int ymd) {
    if (ymd <= 0) return 0;
    // The digits split back into year, month and day before the Julian conversion.
    return db::julianDay(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

QDate DateOfYmd(int ymd) {
    return ymd <= 0 ? QDate() : QDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

std::string ScheduleKey(int repeat, const QString& employee, int ymd) {
    // For example, repeat 0 with employee "AB" gives nine spaces and "0", then "AB" and eight
    // spaces, then the date. That is 28 characters, and the first 20 are the repeat number and the
    // employee.
    const QString key = QStringLiteral("%1%2%3")
                            .arg(repeat, 10)
                            .arg(employee.left(10), -10)
                            .arg(ymd == 0 ? QStringLiteral("        ") : QString::number(ymd));
    return key.toStdString();
}

namespace {

db::Result<bool> lookupCode(db::Cursor* cursor, const QString& code) {
    // A missing cursor reads as not found, not as a failure.
    if (!cursor) return false;
    return SeekKey(*cursor, "CODE", TextKey(code), OrderAfterSeek::Kept);
}

}  // namespace

bool SeekCode(db::Cursor* cursor, const QString& code) {
    // This overload reports a failure on the spot. The next one collects it in the FirstFailure.
    return FoundOrReported(lookupCode(cursor, code));
}

bool SeekCode(db::Cursor* cursor, const QString& code, FirstFailure& failures) {
    return failures.found(lookupCode(cursor, code));
}

int CodeApptColor(db::Cursor* code, const QString& procedure, FirstFailure& failures) {
    if (!SeekCode(code, procedure, failures)) return 0;
    const int color = int(code->asNumber("APPT_COLOR"));
    // A stored colour of 0 or less reads as no colour.
    return color > 0 ? color : 0;
}

ApptSlot SlotFromAppt(db::Cursor& appt) {
    ApptSlot s;
    s.time = int(appt.asNumber("TIME"));
    s.length = int(appt.asNumber("LENGTH"));
    s.desc = QString::fromStdString(appt.asString("DESC"));
    s.patient = QString::fromStdString(appt.asString("PATIENT"));
    s.procedure = QString::fromStdString(appt.asString("PROCEDURE"));
    s.endDate = YmdOfJulian(appt.asDate("END_DATE"));
    s.recno = appt.recordNumber();
    s.color = int(appt.asNumber("COLOR"));
    s.repeat = int(appt.asNumber("REPEAT"));
    s.frequency = int(appt.asNumber("FREQUENCY"));
    s.repeatOn = int(appt.asNumber("REPEAT_ON"));
    s.weekdays = QString::fromStdString(appt.asString("DAY_OF_WK"));
    s.status = int(appt.asNumber("STATUS"));
    s.alarm = appt.asBool("ALARM");
    s.alarmLead = int(appt.asNumber("ALARM_LEAD"));
    s.alarmUnit = int(appt.asNumber("ALARM_UNIT"));
    return s;
}

RepeatAppt SeriesFromAppt(db::Cursor& appt) {
    RepeatAppt r;
    r.slot = SlotFromAppt(appt);
    r.rule.kind = r.slot.repeat;
    r.rule.start = YmdOfJulian(appt.asDate("DATE"));
    r.rule.end = r.slot.endDate;
    r.rule.frequency = r.slot.frequency;
    r.rule.repeatOn = r.slot.repeatOn;
    r.rule.weekdays = ParseWeekdays(r.slot.weekdays);
    // A list that could not be read is read again where a day is built, which reports it.
    auto exceptions = appt.memoText("EXCEPTIONS");
    // An unreadable list counts as having exceptions, so the day builder reads it again and
    // reports it.
    r.hasExceptions = !exceptions.ok() || !QString::fromStdString(*exceptions).trimmed().isEmpty();
    return r;
}

namespace {

db::Status toMaster(db::Cursor& appt) {
    // The index is switched only when it is not already MASTER.
    if (appt.indexName() == "MASTER") return {};
    return appt.setIndex("MASTER");
}

}  // namespace

db::Result<QList<ApptSlot>> ReadDaySingles(db::Cursor& appt, db::Cursor* code,
                                           const QString& employee, int ymd) {
    if (db::Status s = toMaster(appt); !s) return s;
    if (db::Status s = appt.refresh(); !s) return s;
    QList<ApptSlot> rows;
    const std::string prefix = ScheduleKey(0, employee, ymd);
    // The partial seek on repeat 0 plus employee plus date lands on the day's first single
    // appointment.
    auto found = appt.seek(db::IndexKey::text(prefix), db::SeekMode::Partial);
    if (!found) return found.status();
    if (!*found) return rows;
    const int32_t julian = JulianOfYmd(ymd);
    // The stored EMPLOYEE is compared with the first 10 characters trimmed.
    const std::string code10 = employee.left(10).trimmed().toStdString();
    FirstFailure colors;
    db::Status walked;
    // Relies on MASTER grouping each day's singles together. The walk stops at the first record
    // with a series, another employee or another date.
    for (; walked && !appt.eof(); walked = appt.next()) {
        if (int(appt.asNumber("REPEAT")) != 0 || appt.asString("EMPLOYEE") != code10 ||
            appt.asDate("DATE") != julian)
            break;
        ApptSlot row = SlotFromAppt(appt);
        // A row with no colour takes its procedure's colour. Lookup failures are gathered and
        // reported once after the walk.
        if (row.color <= 0) row.color = CodeApptColor(code, row.procedure, colors);
        rows.append(row);
    }
    if (!walked) return walked;
    colors.report();
    return rows;
}

db::Result<QList<RepeatAppt>> LoadSeries(db::Cursor& appt, const QString& employee) {
    if (db::Status s = toMaster(appt); !s) return s;
    if (db::Status s = appt.refresh(); !s) return s;
    QList<RepeatAppt> series;
    // The 20-character prefix drops the date, so the seek lands at the employee's first series
    // record or the nearest one after it.
    auto found = appt.seek(db::IndexKey::text(ScheduleKey(1, employee, 0).substr(0, 20)),
                           db::SeekMode::Nearest);
    if (!found) return found.status();
    const std::string code10 = employee.left(10).trimmed().toStdString();
    db::Status walked;
    // The walk runs to the end of the file and keeps every series record of this employee, with no
    // early stop.
    for (; walked && !appt.eof(); walked = appt.next()) {
        if (int(appt.asNumber("REPEAT")) != 0 && appt.asString("EMPLOYEE") == code10)
            series.append(SeriesFromAppt(appt));
    }
    if (!walked) return walked;
    return series;
}

db::Result<QString> ReadExceptions(db::Cursor& appt, uint32_t recno) {
    const uint32_t back = appt.recordNumber();
    db::Result<QString> text = QString();
    if (db::Status s = appt.goTo(recno); !s) {
        // A record that is gone gives an empty list rather than a failure.
        if (s.kind() != db::ErrorKind::NotFound) text = s;
    } else if (auto memo = appt.memoText("EXCEPTIONS"); !memo) {
        text = memo.status();
    } else {
        text = QString::fromStdString(*memo);
    }
    // Back where the caller stood; failing that (its row gone from the order too), the caller
    // is told rather than read on from another row.
    if (back == 0) return text;
    // A failed return trip is reported only when the read itself succeeded. Otherwise the read's
    // failure is returned.
    if (db::Status s = appt.goTo(back); !s && text) return s;
    return text;
}

db::Status DeleteOrMark(db::Cursor& row) {
    // A PILOT_ID of zero means the record is deleted. Any other value keeps the record and sets
    // PILOT_STAT to 2.
    if (row.asNumber("PILOT_ID") == 0) return row.deleteRecord();
    if (db::Status s = row.edit(); !s) return s;
    if (db::Status s = row.setNumber("PILOT_STAT", 2); !s) {
        row.cancel();
        return s;
    }
    return row.post();
}

}  // namespace tolvenix
