#pragma once

#include <QByteArray>
#include <QImage>

namespace tolvenix::patients {

// The stored forms of pictures: photo fields hold the bytes of a Windows bitmap file, the
// image collection the bytes of a JPEG file.
enum class PictureFormat { None, Bitmap, Jpeg, Other };

// Quality of every JPEG the program writes (pasted, scanned and converted images).
constexpr int kJpegQuality = 90;

// A plain 24-bit Windows bitmap file (bottom-up rows, no compression) that every image reader
// takes; an empty array for a null image.
QByteArray BitmapFileBytes(const QImage& image);
// A baseline JPEG file at kJpegQuality; empty for a null image.
QByteArray JpegFileBytes(const QImage& image);

// What the bytes decode as: None when they are no picture Qt can read.
PictureFormat DecodedFormat(const QByteArray& bytes);
// The picture (a null image when the bytes are none).
QImage DecodePicture(const QByteArray& bytes);

}  // namespace tolvenix::patients
