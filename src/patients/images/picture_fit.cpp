/*
 * Computes display geometry for photos and thumbnails from a picture's size, in 64-bit arithmetic
 * so that frame times side cannot overflow an int.
 */
#include "patients/images/picture_fit.h"

namespace tolvenix::patients {

QSize PhotoFrameSize(const QSize& picture, int frame) {
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0) return {frame, frame};
    if (h <= w) return {frame, int(frame * h / w)};
    return {int(frame * w / h), frame};
}

QRect ThumbnailRect(const QSize& picture) {
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0) return {};
    // Example: 200 x 100 gives the corner (72, 36), so the rectangle runs from (5, 5) to (71, 35).
    const QPoint bottomRight = w > h ? QPoint(72, int(72 * h / w)) : QPoint(int(72 * w / h), 72);
    return QRect(QPoint(5, 5), bottomRight - QPoint(1, 1));  // the far corner lies outside
}

}  // namespace tolvenix::patients
