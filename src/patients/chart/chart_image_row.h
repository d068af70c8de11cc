#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix::chart {

inline const QString kChartCategory = QStringLiteral("CHART");
inline const QString kPerioCategory = QStringLiteral("PERIO");

// The picture as JPEG file bytes, as the image collection stores its pictures.
QByteArray JpegBytes(const QImage& picture);

// The highest SEQUENCE of the patient's rows in the image file `images` is bound to, whatever
// that cursor's own filter or range shows (0 when the patient has none).
db::Result<int> HighestImageSequence(db::Cursor& images, const QString& patientCode);

// Adds the chart picture to the patient's image collection through `images` (the window's own
// image cursor, which then stands on the new row): PATIENT, CATEGORY "PERIO" or "CHART", DATE
// `today`, SEQUENCE one past the patient's highest, the picture as JPEG, and the notes, posted
// as one row.
db::Status AddChartImage(db::Cursor& images, const QString& patientCode, const QImage& picture,
                         bool periodontal, const QString& notes, QDate today);

}  // namespace tolvenix::chart
