/*
 * Gathers the raw bytes of scanner frames and turns them into one QImage. Each frame goes through
 * beginFrame, any number of addData calls, then endFrame, which keeps the whole lines received in
 * the plane for that frame's colour. Once the frame marked last is closed, image() converts the
 * planes. Gray and RGB frames use plane 0, while red, green and blue passes fill planes 0, 1 and
 * 2. A frame begun after completion, or a single-plane frame after three-pass ones, wipes the
 * planes and starts a new picture.
 */
#include "platform/scanning/frame_assembler.h"

#include <QObject>
#include <algorithm>
#include <cstring>

namespace tolvenix::platform {

namespace {

// Red, Gray and Rgb all land in plane 0.
int planeIndex(FrameFormat format) {
    switch (format) {
        case FrameFormat::Green:
            return 1;
        case FrameFormat::Blue:
            return 2;
        default:
            return 0;
    }
}

bool singlePlane(FrameFormat format) { return format == FrameFormat::Gray || format == FrameFormat::Rgb; }

}  // namespace

bool FrameAssembler::beginFrame(const FrameParameters& p, QString* error) {
    const int channels = p.format == FrameFormat::Rgb ? 3 : 1;
    // Every sample of a line must fit in its bytes: RGB at 16 bits and 100 pixels needs 4800 bits,
    // so bytesPerLine must be at least 600.
    const qint64 bitsNeeded = qint64(p.pixelsPerLine) * channels * p.depth;
    if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixelsPerLine <= 0 ||
        p.bytesPerLine <= 0 || qint64(p.bytesPerLine) * 8 < bitsNeeded) {
        *error = QObject::tr("The scanner sent a picture in a layout that cannot be read "
                             "(%1 bits per sample, %2 pixels per line).")
                     .arg(p.depth)
                     .arg(p.pixelsPerLine);
        return false;
    }
    // Planes are kept from frame to frame so three passes can add up, and are cleared only when a
    // new picture begins.
    if (m_complete || (singlePlane(p.format) && m_threePass)) {
        m_planes = {};
        m_complete = false;
    }
    m_threePass = !singlePlane(p.format);
    m_current = p;
    m_buffer.clear();
    // The buffer is reserved only when the height is known, since -1 means unknown.
    if (p.lines > 0) m_buffer.reserve(qsizetype(p.lines) * p.bytesPerLine);
    return true;
}

void FrameAssembler::addData(const char* data, qsizetype length) { m_buffer.append(data, length); }

bool FrameAssembler::endFrame(QString* error) {
    const FrameParameters& p = m_current;
    // Only whole lines count: 1050 bytes at 100 bytes per line give 10 lines and drop the last 50
    // bytes, and a known height caps the count. The division relies on a successful beginFrame,
    // which ensured bytesPerLine is positive.
    int lines = int(m_buffer.size() / p.bytesPerLine);
    if (p.lines >= 0) lines = std::min(lines, p.lines);
    if (lines <= 0) {
        *error = QObject::tr("The scanner delivered no picture.");
        return false;
    }
    Plane& plane = m_planes[size_t(planeIndex(p.format))];
    plane.data = m_buffer.left(qsizetype(lines) * p.bytesPerLine);
    plane.bytesPerLine = p.bytesPerLine;
    plane.pixelsPerLine = p.pixelsPerLine;
    plane.lines = lines;
    plane.depth = p.depth;
    plane.channels = p.format == FrameFormat::Rgb ? 3 : 1;
    plane.present = true;
    m_buffer.clear();
    // Passes must agree in width and depth but not in line count; colourImage uses the shortest
    // pass.
    if (m_threePass) {
        for (const Plane& other : m_planes) {
            if (other.present && (other.pixelsPerLine != plane.pixelsPerLine || other.depth != plane.depth)) {
                *error = QObject::tr("The colour passes of the scan do not match in size.");
                return false;
            }
        }
    }
    if (!p.lastFrame) return true;
    if (m_threePass && !std::all_of(m_planes.begin(), m_planes.end(), [](const Plane& x) { return x.present; })) {
        *error = QObject::tr("The scanner ended before all three colour passes were sent.");
        return false;
    }
    m_complete = true;
    return true;
}

// The index counts samples along the line across interleaved channels. At one bit the highest bit
// comes first, so sample 10 is byte 1 shifted right by 5. Samples of 16 bits are copied as they
// are, in the machine's byte order.
quint16 FrameAssembler::sample(const Plane& plane, int row, int x, int channel) {
    const char* line = plane.data.constData() + qsizetype(row) * plane.bytesPerLine;
    const int index = x * plane.channels + channel;
    switch (plane.depth) {
        case 1:
            return (uchar(line[index / 8]) >> (7 - index % 8)) & 1;
        case 8:
            return uchar(line[index]);
        default: {
            quint16 value;
            std::memcpy(&value, line + index * 2, 2);
            return value;
        }
    }
}

QImage FrameAssembler::grayImage() const {
    const Plane& plane = m_planes[0];
    const bool wide = plane.depth == 16;
    QImage image(plane.pixelsPerLine, plane.lines, wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    for (int y = 0; y < plane.lines; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < plane.pixelsPerLine; ++x) {
            const quint16 v = sample(plane, y, x, 0);
            if (wide)
                reinterpret_cast<quint16*>(out)[x] = v;
            else
                out[x] = plane.depth == 1 ? (v ? 0 : 255) : uchar(v);  // one bit: 1 is black
        }
    }
    return image;
}

QImage FrameAssembler::colourImage() const {
    // Width and depth come from plane 0; for three passes, endFrame already made every plane match
    // it.
    const bool wide = m_planes[0].depth == 16;
    int width = m_planes[0].pixelsPerLine;
    int height = m_planes[0].lines;
    if (m_threePass)
        for (const Plane& plane : m_planes) height = std::min(height, plane.lines);
    QImage image(width, height, wide ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const Plane& plane = m_threePass ? m_planes[size_t(c)] : m_planes[0];
                quint16 v = sample(plane, y, x, m_threePass ? 0 : c);
                // One-bit colour becomes full-scale on or off per channel, unlike one-bit gray,
                // where 1 means black.
                if (plane.depth == 1) v = v ? (wide ? 0xFFFF : 0xFF) : 0;
                if (wide)
                    reinterpret_cast<quint16*>(out)[x * 4 + c] = v;
                else
                    out[x * 3 + c] = uchar(v);
            }
            // RGBX64 has a fourth 16-bit slot per pixel, which is set to full scale.
            if (wide) reinterpret_cast<quint16*>(out)[x * 4 + 3] = 0xFFFF;
        }
    }
    return image;
}

QImage FrameAssembler::image() const {
    if (!m_complete) return {};
    if (!m_threePass && m_planes[0].channels == 1) return grayImage();
    return colourImage();
}

}  // namespace tolvenix::platform
