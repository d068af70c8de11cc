#pragma once

#include <QRect>
#include <QSize>

#include "patients/records/photo_fit.h"

namespace tolvenix::patients {

// The size a record window shows a photo at, larger or smaller than the frame: the longer side
// takes the frame, the other frame x shorter / longer, truncated (a square counts as wide). A
// picture without a width or height gets the whole frame. (Storing reduces only larger photos:
// FittedPhotoSize.)
QSize PhotoFrameSize(const QSize& picture, int frame = kPhotoFrameSide);

// Where a thumbnail panel of the image list draws its picture: from (5, 5) to
// (72, 72 x height / width) for a wide picture, else to (72 x width / height, 72), truncated;
// an empty rectangle for a picture without a width or height.
QRect ThumbnailRect(const QSize& picture);

}  // namespace tolvenix::patients
