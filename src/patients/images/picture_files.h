#pragma once

#include <QByteArray>
#include <QString>

#include "patients/images/picture_bytes.h"

namespace tolvenix::patients {

inline const QString NotAPictureFile = QStringLiteral("The file \"%1\" holds no picture that can be read.");
inline const QString PictureFileUnreadable = QStringLiteral("The file \"%1\" cannot be read: %2");
inline const QString PictureFileUnwritable = QStringLiteral("The file \"%1\" cannot be written: %2");
inline const QString NoPictureToPaste = QStringLiteral("The clipboard holds no picture to paste.");

// Bytes to store, or the message that says why there are none.
struct StoredPicture {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The bytes of a file for a picture stored as `wanted` (Bitmap for photos, Jpeg for the
// collection): a file already in that format is kept byte for byte, any other picture Qt reads
// is converted, and anything else is refused. The file is read where it lies: nothing is
// staged in the shared data folder.
StoredPicture ReadPictureFile(const QString& path, PictureFormat wanted);
// The same for bytes already read; `name` names them in the message.
StoredPicture StoredPictureBytes(const QByteArray& bytes, PictureFormat wanted, const QString& name);
// Writes stored bytes to a file unchanged, replacing it only once the whole file is written;
// the message when that fails, else empty.
QString WritePictureFile(const QString& path, const QByteArray& bytes);

}  // namespace tolvenix::patients
