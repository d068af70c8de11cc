/*
 * Feeds FrameAssembler frame descriptions and data bytes between beginFrame and endFrame, and
 * checks the image it builds. As the cases show, the four sizes after the format and flag are
 * bytes per line, pixels per line, lines and bit depth. Refused frames leave a message in the
 * error text.
 */
#include <gtest/gtest.h>

#include "platform/scanning/frame_assembler.h"

namespace tolvenix::platform {
namespace {

// Layouts that cannot make a picture are refused with a message, never read past their data.
TEST(FrameAssembler, RefusesFramesItCannotRead) {
    QString error;
    FrameAssembler a;
    EXPECT_FALSE(a.beginFrame({FrameFormat::Gray, true, 4, 4, 2, 4}, &error)) << "4-bit samples";
    EXPECT_FALSE(a.beginFrame({FrameFormat::Rgb, true, 8, 4, 2, 8}, &error)) << "lines shorter than their pixels";
    EXPECT_FALSE(a.beginFrame({FrameFormat::Gray, true, 0, 0, 2, 8}, &error));
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(a.beginFrame({FrameFormat::Gray, true, 4, 4, 2, 8}, &error));
    a.addData("\x01\x02", 2);
    EXPECT_FALSE(a.endFrame(&error)) << "no whole line";
    EXPECT_EQ(error, "The scanner delivered no picture.");

    FrameAssembler planes;
    ASSERT_TRUE(planes.beginFrame({FrameFormat::Red, false, 2, 2, 1, 8}, &error));
    planes.addData("\x10\x20", 2);
    ASSERT_TRUE(planes.endFrame(&error));
    ASSERT_TRUE(planes.beginFrame({FrameFormat::Blue, true, 3, 3, 1, 8}, &error));
    planes.addData("\x10\x20\x30", 3);
    // The red pass was 2 pixels wide and the blue 3, so the passes cannot combine and no image is
    // kept.
    EXPECT_FALSE(planes.endFrame(&error)) << "passes of different widths";
    EXPECT_TRUE(planes.image().isNull());
}

// A frame that ends early keeps its whole lines; one-bit gray reads 1 as black.
TEST(FrameAssembler, KeepsTheWholeLinesOfAShortFrame) {
    QString error;
    FrameAssembler a;
    ASSERT_TRUE(a.beginFrame({FrameFormat::Gray, true, 1, 8, 10, 1}, &error));
    a.addData("\xF0\x0F\x00", 3);
    ASSERT_TRUE(a.endFrame(&error));
    const QImage image = a.image();
    ASSERT_EQ(image.size(), QSize(8, 3));
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(image.pixel(7, 0)), 255);
    EXPECT_EQ(qGray(image.pixel(0, 1)), 255);
    EXPECT_EQ(qGray(image.pixel(7, 1)), 0);
}

}  // namespace
}  // namespace tolvenix::platform
