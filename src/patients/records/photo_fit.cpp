/*
 * Keeps stored photos within the square frame. FittedPhotoSize computes the target size.
 * FitPhotoOnPost loads the field's bytes as an image, scales it only when that size differs, and
 * writes it back as a bitmap.
 */
#include "patients/records/photo_fit.h"

#include <QBuffer>
#include <QImage>

namespace tolvenix {

QSize FittedPhotoSize(QSize size) {
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0 || std::max(w, h) <= kPhotoFrameSide) return size;
    // The products are taken in qint64 so that 220 times a side cannot overflow. For example,
    // 440x330 gives 220x165, 300x300 gives 220x220 and 100x660 gives 33x220.
    if (h < w || h == w) return {kPhotoFrameSide, int(qint64(kPhotoFrameSide) * h / w)};
    return {int(qint64(kPhotoFrameSide) * w / h), kPhotoFrameSide};
}

db::Status FitPhotoOnPost(db::Cursor& row, const char* field) {
    const int index = row.fieldIndex(field);
    if (index < 0 || row.isBlank(index)) return {};
    auto bytes = row.memoBytes(index);
    if (!bytes) return bytes.status();
    if (bytes->empty()) return {};
    QImage picture;
    // Bytes that do not load as a picture are left as they are, without an error.
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size())))
        return {};
    const QSize fitted = FittedPhotoSize(picture.size());
    // A picture that already fits is not re-encoded, so its stored format is kept.
    if (fitted == picture.size()) return {};
    const QImage scaled = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "BMP"))
        return {db::ErrorKind::Invalid, "The photo could not be stored as a bitmap."};
    return row.setMemoBytes(index, std::string_view(stored.constData(), size_t(stored.size())));
}

}  // namespace tolvenix
