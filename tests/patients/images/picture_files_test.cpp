/*
 * Tests the picture helpers without any widget. The bitmap and JPEG writers are checked by
 * decoding what they write. The keep, convert or refuse rule for chosen file bytes is checked
 * against a wanted format. File import and export are checked to be byte-exact, along with their
 * error texts, and the photo frame and thumbnail sizes are checked too. pattern varies the colour
 * with x and y, so a decode that loses, swaps or shifts pixels fails the comparison.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "patients/images/picture_fit.h"
#include "patients/images/picture_bytes.h"
#include "patients/images/picture_files.h"

namespace tolvenix::patients {
namespace {

QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 25 % 256));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The bitmap writer's files are plain 24-bit bottom-up bitmaps that decode to the very pixels,
// also at widths whose rows need padding.
TEST(PictureBytes, BitmapFilesHoldTheExactPixels) {
    // Row widths of 15, 12 and 3 bytes: the first and last need padding to 16 and 4, the middle
    // needs none.
    for (const QSize size : {QSize(5, 3), QSize(4, 4), QSize(1, 7)}) {
        const QImage image = pattern(size.width(), size.height());
        const QByteArray bmp = BitmapFileBytes(image);
        ASSERT_TRUE(bmp.startsWith("BM"));
        // Offset 28 of a BMP header is the bits-per-pixel field.
        EXPECT_EQ(quint8(bmp[28]), 24) << "bits per pixel";
        // The size is a 54-byte header plus each row rounded up to 4 bytes. For 5 x 3: (15 + 3) &
        // ~3 = 16, so 16 * 3 = 48, and the total is 102.
        EXPECT_EQ(bmp.size(), 54 + ((size.width() * 3 + 3) & ~3) * size.height());
        EXPECT_EQ(DecodedFormat(bmp), PictureFormat::Bitmap);
        EXPECT_EQ(DecodePicture(bmp).convertToFormat(QImage::Format_RGB888), image) << size.width();
    }
    // A null image gives no bytes rather than a header-only file.
    EXPECT_TRUE(BitmapFileBytes(QImage()).isEmpty());
}

TEST(PictureBytes, JpegFilesDecodeToTheirSize) {
    const QByteArray jpeg = JpegFileBytes(pattern(33, 17));
    EXPECT_EQ(DecodedFormat(jpeg), PictureFormat::Jpeg);
    EXPECT_EQ(DecodePicture(jpeg).size(), QSize(33, 17));
    EXPECT_TRUE(JpegFileBytes(QImage()).isEmpty());
}

// What a chosen file becomes: a file already in the stored format keeps its bytes, another
// picture is converted, anything else is refused by name.
TEST(PictureFiles, KeepConvertOrRefuse) {
    const QImage image = pattern(12, 9);
    const QByteArray bmp = encoded(image, "BMP");
    const QByteArray jpeg = encoded(image, "JPG");
    const QByteArray png = encoded(image, "PNG");
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureFormat wanted;
        bool kept;
        bool refused;
    };
    // Bytes are kept only when they are already in the wanted format; any other decodable picture
    // is converted. Text, empty input and the first 20 bytes of a JPEG are refused.
    const Case cases[] = {
        {"bitmap as photo", bmp, PictureFormat::Bitmap, true, false},
        {"jpeg as image", jpeg, PictureFormat::Jpeg, true, false},
        {"png as photo", png, PictureFormat::Bitmap, false, false},
        {"png as image", png, PictureFormat::Jpeg, false, false},
        {"jpeg as photo", jpeg, PictureFormat::Bitmap, false, false},
        {"bitmap as image", bmp, PictureFormat::Jpeg, false, false},
        {"text", "This is not a picture.\r\n", PictureFormat::Jpeg, false, true},
        {"empty", QByteArray(), PictureFormat::Bitmap, false, true},
        {"cut-off jpeg", jpeg.left(20), PictureFormat::Jpeg, false, true},
    };
    for (const Case& c : cases) {
        // The name X.JPG is used only in the refusal text; it does not decide the outcome, since
        // text under that name is still refused.
        const StoredPicture stored = StoredPictureBytes(c.bytes, c.wanted, QStringLiteral("X.JPG"));
        if (c.refused) {
            EXPECT_EQ(stored.error, NotAPictureFile.arg("X.JPG")) << c.name;
            EXPECT_TRUE(stored.bytes.isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(stored.ok()) << c.name;
        EXPECT_EQ(DecodedFormat(stored.bytes), c.wanted) << c.name;
        EXPECT_EQ(DecodePicture(stored.bytes).size(), image.size()) << c.name;
        // kept is true exactly when the stored bytes are identical to the input.
        EXPECT_EQ(sha256(stored.bytes) == sha256(c.bytes), c.kept) << c.name;
    }
}

TEST(PictureFiles, ImportAndExportKeepTheBytes) {
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(pattern(20, 10), "JPG");
    const QString in = dir.filePath("in.jpg");
    const QString out = dir.filePath("out.jpg");
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    const StoredPicture read = ReadPictureFile(in, PictureFormat::Jpeg);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // An empty string from WritePictureFile means success.
    EXPECT_EQ(WritePictureFile(out, read.bytes), QString());
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(sha256(written.readAll()), sha256(jpeg));

    EXPECT_TRUE(ReadPictureFile(dir.filePath("none.jpg"), PictureFormat::Jpeg).error.startsWith("The file \""));
    const QString blocked = dir.filePath("no/such/folder/x.jpg");
    // Only the first 20 characters are compared, with the second argument left empty, so the check
    // does not depend on the text filled into the second placeholder.
    EXPECT_TRUE(WritePictureFile(blocked, jpeg).startsWith(PictureFileUnwritable.arg(blocked, QString()).left(20)));
    EXPECT_FALSE(QFile::exists(blocked));
}

TEST(PhotoFit, FrameSizes) {
    struct Case {
        QSize picture;
        QSize frame;
    };
    // The longer side becomes 220 and the other is scaled, for reductions and enlargements alike:
    // 800 x 600 gives 220 x 165, and so does 200 x 150. A 0 x 0 picture gets a 220 square.
    for (const Case& c : {Case{{440, 220}, {220, 110}}, Case{{800, 600}, {220, 165}}, Case{{600, 800}, {165, 220}},
                          Case{{200, 150}, {220, 165}}, Case{{300, 300}, {220, 220}}, Case{{0, 0}, {220, 220}}})
        EXPECT_EQ(PhotoFrameSize(c.picture), c.frame) << c.picture.width() << "x" << c.picture.height();

}

TEST(PhotoFit, ThumbnailRectangles) {
    // The rectangles include both corners. A landscape, a portrait and a square picture all put
    // their longer side from 5 to 71, and a picture with a zero side gives an empty rectangle.
    EXPECT_EQ(ThumbnailRect({200, 100}), QRect(QPoint(5, 5), QPoint(71, 35)));
    EXPECT_EQ(ThumbnailRect({100, 200}), QRect(QPoint(5, 5), QPoint(35, 71)));
    EXPECT_EQ(ThumbnailRect({50, 50}), QRect(QPoint(5, 5), QPoint(71, 71)));
    EXPECT_TRUE(ThumbnailRect({0, 10}).isEmpty());
}

}  // namespace
}  // namespace tolvenix::patients
