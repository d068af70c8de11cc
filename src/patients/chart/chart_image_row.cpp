/*
 * Turns a chart picture into a new row of a patient's image collection. The picture is encoded as
 * JPEG first, then a separate read-only cursor scans the patient's rows for the highest SEQUENCE,
 * and only then is a row appended through the caller's cursor.
 */
#include "patients/chart/chart_image_row.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

#include "tolvenix/db/date.h"

namespace tolvenix::chart {

QByteArray JpegBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A failed encoding gives an empty array, which AddChartImage treats as failure.
    if (!writer.write(picture)) return {};
    return bytes;
}

db::Result<int> HighestImageSequence(db::Cursor& images, const QString& patientCode) {
    // A cursor of our own on the same file: the window's cursor keeps its filters and row.
    auto own = db::Cursor::open(images.table().path(), db::AccessMode::ReadOnly);
    if (!own) return own.status();
    db::Cursor& all = **own;
    if (db::Status s = all.setIndex("KEY"); !s) return s;
    // Padded with spaces to the 10-character key width, and cut to 10 if longer, so both ends of
    // the range match the stored key exactly.
    const std::string code = patientCode.leftJustified(10, QLatin1Char(' '), true).toStdString();
    if (db::Status s = all.setRange(db::IndexKey::text(code), db::IndexKey::text(code)); !s)
        return s;
    int highest = 0;
    db::Status s = all.first();
    for (; s && !all.eof(); s = all.next())
        highest = std::max(highest, int(std::lround(all.asNumber("SEQUENCE"))));
    if (!s) return s;
    return highest;
}

db::Status AddChartImage(db::Cursor& images, const QString& patientCode, const QImage& picture,
                         bool periodontal, const QString& notes, QDate today) {
    const QByteArray jpeg = JpegBytes(picture);
    // Encoding comes before the append so a failed picture leaves no half-made row.
    if (jpeg.isEmpty()) return {db::ErrorKind::Io, "The chart picture could not be made a JPEG"};
    auto highest = HighestImageSequence(images, patientCode);
    if (!highest) return highest.status();
    if (db::Status s = images.append(); !s) return s;
    const std::string category = (periodontal ? kPerioCategory : kChartCategory).toStdString();
    db::Status s = images.setString("PATIENT", patientCode.toStdString());
    if (s) s = images.setString("CATEGORY", category);
    if (s) s = images.setDate("DATE", db::julianDay(today.year(), today.month(), today.day()));
    if (s) s = images.setNumber("SEQUENCE", *highest + 1);
    if (s) s = images.setMemoBytes("PICTURE", jpeg.toStdString());
    if (s && !notes.isEmpty()) s = images.setMemoText("NOTES", notes.toStdString());
    if (s) s = images.post();
    // Any failed field or post cancels the appended row, so the cursor never keeps a partial one.
    if (!s) images.cancel();
    return s;
}

}  // namespace tolvenix::chart
