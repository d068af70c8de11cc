#pragma once

#include <QByteArray>
#include <QSize>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The side of the square a record window's photo is shown in.
inline constexpr int kPhotoFrameSide = 220;

// The size a picture of `size` is shown and stored at: unchanged when neither side exceeds the
// frame, else scaled down with its proportions until the longer side is 220 (the other side
// 220 x shorter / longer, truncated; a square counts as wide).
QSize FittedPhotoSize(QSize size);

// The photo rule on post of patients, contacts and employees: a stored picture larger than the
// frame is scaled down (never cropped) to FittedPhotoSize and stored back as a bitmap; a smaller
// one, an empty field and bytes that are no picture keep their bytes.
db::Status FitPhotoOnPost(db::Cursor& row, const char* field = "PICTURE");

}  // namespace tolvenix
