/*
 * Turns a QImage into the bytes of a 24-bit BMP file or of a JPEG file, and tells which format
 * stored bytes decode as. BitmapFileBytes writes both headers itself and packs pixels bottom-up in
 * BGR order, with rows padded to four bytes. JpegFileBytes gives RGB scanlines to libjpeg, which
 * writes into a malloc'd memory buffer; a libjpeg error jumps back and yields empty bytes.
 * DecodedFormat and DecodePicture read through Qt's image readers.
 */
#include "patients/images/picture_bytes.h"

#include <jpeglib.h>

#include <QBuffer>
#include <QImageReader>
#include <csetjmp>
#include <cstdlib>

namespace tolvenix::patients {

namespace {

// Little-endian: writing 54 in 4 bytes at offset 10 stores 36 00 00 00.
void putLe(QByteArray& out, qsizetype at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The manager comes first, so the err pointer libjpeg holds is also the address of the whole
// struct and of its jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg would end the process on an error; jump back to the writer instead.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

}  // namespace

QByteArray BitmapFileBytes(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    // Three bytes per pixel, rounded up to a multiple of 4: width 5 gives 15, stored as 16.
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype pixelBytes = stride * height;
    constexpr int kHeaders = 14 + 40;
    QByteArray out(kHeaders + pixelBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    // File size, offset of pixels (54), info header size (40), then one plane, 24 bits and the
    // pixel byte count.
    putLe(out, 2, quint32(kHeaders + pixelBytes), 4);
    putLe(out, 10, kHeaders, 4);
    putLe(out, 14, 40, 4);
    putLe(out, 18, quint32(width), 4);
    putLe(out, 22, quint32(height), 4);  // positive: rows bottom-up
    putLe(out, 26, 1, 2);
    putLe(out, 28, 24, 2);
    putLe(out, 34, quint32(pixelBytes), 4);
    const int dpm = rgb.dotsPerMeterX() > 0 ? rgb.dotsPerMeterX() : 3780;  // 96 dpi
    putLe(out, 38, quint32(dpm), 4);
    // A missing vertical resolution takes the horizontal one.
    putLe(out, 42, quint32(rgb.dotsPerMeterY() > 0 ? rgb.dotsPerMeterY() : dpm), 4);
    char* pixels = out.data() + kHeaders;
    for (int y = 0; y < height; ++y) {
        const uchar* in = rgb.constScanLine(y);
        // Image row y goes to file row height - 1 - y: with height 3, row 0 is stored last.
        char* row = pixels + qsizetype(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // BMP stores blue, green, red, so red and blue swap places.
            row[x * 3] = char(in[x * 3 + 2]);
            row[x * 3 + 1] = char(in[x * 3 + 1]);
            row[x * 3 + 2] = char(in[x * 3]);
        }
    }
    return out;
}

QByteArray JpegFileBytes(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Nonzero only when jpegErrorExit jumps back: the compressor is destroyed and any buffer
    // libjpeg allocated is freed.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer, and sets size when compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // RGB888 scanlines are already in the three-byte order JCS_RGB expects; the cast is only
        // because libjpeg takes non-const rows.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied into Qt's array before libjpeg's buffer is freed.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

PictureFormat DecodedFormat(const QByteArray& bytes) {
    // QBuffer needs a non-const array.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // Recognized bytes that fail to decode also count as no picture.
    if (format.isEmpty() || reader.read().isNull()) return PictureFormat::None;
    if (format == "bmp") return PictureFormat::Bitmap;
    if (format == "jpeg" || format == "jpg") return PictureFormat::Jpeg;
    return PictureFormat::Other;
}

// A null image for bytes Qt cannot read.
QImage DecodePicture(const QByteArray& bytes) { return QImage::fromData(bytes); }

}  // namespace tolvenix::patients
