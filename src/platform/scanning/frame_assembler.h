#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

namespace tolvenix::platform {

// How a scanner frame carries its samples: one gray channel, interleaved red, green and blue, or
// one colour plane of a three-pass scan.
enum class FrameFormat { Gray, Rgb, Red, Green, Blue };

// What the scanner announces before a frame; lines is -1 when the height is not known ahead
// (hand scanners, sheet feeders that measure the page).
struct FrameParameters {
    FrameFormat format = FrameFormat::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;
    int depth = 8;
};

// Builds one picture from the frames a scanner sends: gray at 1, 8 or 16 bits (1 is black at
// one bit), RGB at 8 or 16 bits, or three single-colour frames in any order. Samples of 16 bits
// are in the machine's byte order. A frame that ends short keeps the whole lines received.
class FrameAssembler {
public:
    // Starts a frame; false with a message when its layout cannot be taken.
    bool beginFrame(const FrameParameters& parameters, QString* error);
    void addData(const char* data, qsizetype length);
    // Closes the frame; false with a message when it carries no whole line, or when a colour
    // plane does not match the planes before it.
    bool endFrame(QString* error);
    // The last frame is in.
    bool isComplete() const { return m_complete; }
    // The assembled picture (null until complete): Grayscale8/Grayscale16 for gray, RGB888 or
    // RGBX64 for colour.
    QImage image() const;

private:
    struct Plane {
        QByteArray data;
        int bytesPerLine = 0;
        int pixelsPerLine = 0;
        int lines = 0;
        int depth = 8;
        int channels = 1;
        bool present = false;
    };

    static quint16 sample(const Plane& plane, int row, int x, int channel);
    QImage grayImage() const;
    QImage colourImage() const;

    FrameParameters m_current;
    QByteArray m_buffer;
    std::array<Plane, 3> m_planes;  // Gray/Rgb use the first; three-pass one per colour
    bool m_threePass = false;
    bool m_complete = false;
};

}  // namespace tolvenix::platform
