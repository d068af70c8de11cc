#include "billing/ledger/bill_session_detail.h"

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "tolvenix/db/date.h"

namespace tolvenix::bill_detail {

std::unique_ptr<db::Cursor> OpenOwn(TFileForm& files, int table, const char* tag) {
    const QString path = AssignTableFile(files, table);
    if (path.isEmpty()) return nullptr;
    // Through the practice's own file system, as its shared cursors.
    auto opened = db::Cursor::open(path.toStdString(), db::AccessMode::Shared, *files.FileSystem);
    if (ReportFailure(opened)) return nullptr;
    // Rows sought on another tag would be other rows: a cursor without its order is none.
    if (tag && ReportFailure((*opened)->setIndex(tag))) return nullptr;
    return std::move(*opened);
}

QString Str10(double number) {
    return QString::number(number, 'f', 0).rightJustified(10, QLatin1Char(' '));
}

int32_t JulianOf(const QDate& date) {
    return date.isValid() ? db::julianDay(date.year(), date.month(), date.day()) : 0;
}

QDate DateOf(int32_t julian) {
    if (julian <= 0) return {};
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return QDate(y, m, d);
}

db::Result<bool> FeeScheduleExists(TFileForm& files, const QString& code) {
    // A file that will not open is the failure, never a schedule that is missing (which would
    // price the bill on the default one).
    auto opened = db::Cursor::open(AssignTableFile(files, TableNo::FeeSchedule).toStdString(),
                                   db::AccessMode::Shared, *files.FileSystem);
    if (!opened) return opened.status();
    return SeekKey(**opened, "CODE", TextKey(code));
}

QString ClockText(const QTime& time) {
    return time.toString(QStringLiteral("hh:mm AP"));
}

}  // namespace tolvenix::bill_detail
