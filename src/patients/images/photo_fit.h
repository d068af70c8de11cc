#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>

namespace tolvenix::patients {

// The side of the square frame a record window shows its photo in.
constexpr int kPhotoFrame = 220;

// The photo's size fitted to the frame keeping its proportions: the longer side takes the
// frame, the other frame x shorter / longer, truncated (a square counts as wide). A picture
// without a width or height gets the whole frame.
QSize PhotoFrameSize(const QSize& picture, int frame = kPhotoFrame);

// The stored photo made to fit the frame: a photo whose longer side exceeds it is redrawn into
// a bitmap of PhotoFrameSize; any other (and bytes that are no picture) come back unchanged.
QByteArray ReducedPhoto(const QByteArray& photo, int frame = kPhotoFrame);

// Where a thumbnail panel of the image list draws its picture: from (5, 5) to
// (72, 72 x height / width) for a wide picture, else to (72 x width / height, 72), truncated;
// an empty rectangle for a picture without a width or height.
QRect ThumbnailRect(const QSize& picture);

}  // namespace tolvenix::patients
