/*
 * Turns a picture file or byte array into the bytes stored for a photo or image, and writes stored
 * bytes back out. ReadPictureFile reads the whole file and hands the bytes to StoredPictureBytes,
 * which decodes them once to learn their format. Each failure comes back as a message in
 * StoredPicture.error.
 */
#include "patients/images/picture_files.h"

#include <QFile>
#include <QSaveFile>

#include "core/kit/saved_file.h"

namespace tolvenix::patients {

StoredPicture StoredPictureBytes(const QByteArray& bytes, PictureFormat wanted, const QString& name) {
    const PictureFormat found = DecodedFormat(bytes);
    if (found == PictureFormat::None) return {{}, NotAPictureFile.arg(name)};
    // Bytes already in the wanted format are returned untouched, not decoded and encoded again.
    if (found == wanted) return {bytes, {}};
    const QImage image = DecodePicture(bytes);
    // Any wanted value other than Jpeg, None and Other included, yields bitmap bytes.
    return {wanted == PictureFormat::Jpeg ? JpegFileBytes(image) : BitmapFileBytes(image), {}};
}

StoredPicture ReadPictureFile(const QString& path, PictureFormat wanted) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, PictureFileUnreadable.arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    // A read that stops partway is refused rather than stored cut short.
    if (file.error() != QFileDevice::NoError) return {{}, PictureFileUnreadable.arg(path, file.errorString())};
    return StoredPictureBytes(bytes, wanted, path);
}

QString WritePictureFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !CommitWhole(file))
        return PictureFileUnwritable.arg(path, file.errorString());
    return {};
}

}  // namespace tolvenix::patients
