/*
 * Turns page margins in inches into limits in points, and draws cells, rules, boxes, pictures and
 * the footer onto a painter's device. Callers give positions in points from the limits' top-left
 * corner. px and py scale them to pixels with the device DPI, which is read once at construction.
 * Each method that sets a pen, font or clip saves and restores the painter around it. The canvas
 * keeps a reference to the page setup, which must outlive it.
 */
#include "core/reports/report_canvas.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>

namespace tolvenix {
namespace {

int inchesToPoints(double inches) {
    // Rounds to the nearest point: a 0.5-inch margin gives 36, and 8.5 inches gives 612.
    return static_cast<int>(std::lround(inches * 72));
}

Qt::Alignment horizontalAlignment(int justify) {
    return justify == 1 ? Qt::AlignHCenter : justify == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

}  // namespace

// Right and Bottom are measured from the page's left and top edges. On an 8.5 x 11 inch page with
// 0.5-inch margins, Right is 612 - 36 = 576 and Bottom is 792 - 36 = 756.
ReportLimits VirtualPageLimits(const ReportPageSetup& s) {
    ReportLimits l;
    l.Top = inchesToPoints(s.MarginTop);
    l.Bottom = inchesToPoints(s.PageHeight) - inchesToPoints(s.MarginBottom);
    l.Left = inchesToPoints(s.MarginLeft);
    l.Right = inchesToPoints(s.PageWidth) - inchesToPoints(s.MarginRight);
    return l;
}

// Every limit is shifted back by the device's unprintable offset, since painting is placed
// relative to the paint rectangle. With an 18-point left offset, a 0.5-inch margin gives Left = 36
// - 18 = 18.
ReportLimits PrinterLimits(const ReportPageSetup& s, const QPagedPaintDevice& device) {
    QPageLayout layout = device.pageLayout();
    QRectF full = layout.fullRectPoints();
    QRectF paint = layout.paintRectPoints();
    int leftOffset = static_cast<int>(std::lround(paint.left() - full.left()));
    int topOffset = static_cast<int>(std::lround(paint.top() - full.top()));
    int pageWidth = static_cast<int>(std::lround(full.width()));
    int pageHeight = static_cast<int>(std::lround(full.height()));
    ReportLimits l;
    l.Top = inchesToPoints(s.MarginTop) - topOffset;
    l.Bottom = pageHeight - topOffset - inchesToPoints(s.MarginBottom);
    l.Left = inchesToPoints(s.MarginLeft) - leftOffset;
    l.Right = pageWidth - leftOffset - inchesToPoints(s.MarginRight);
    return l;
}

ReportCanvas::ReportCanvas(QPainter* painter, const ReportPageSetup& setup,
                           const ReportLimits& limits, Kind kind, double fontScale)
    : m_painter(painter),
      m_setup(setup),
      m_limits(limits),
      m_kind(kind),
      m_fontScale(fontScale),
      m_dpiX(painter->device()->logicalDpiX()),
      m_dpiY(painter->device()->logicalDpiY()) {}

QFont ReportCanvas::deviceFont(const ReportFont& font) const {
    // The scaled size is rounded to whole points before the font is made, so size 9 at a scale of
    // 1.1 gives 10.
    double points = std::lround(font.Size * m_fontScale);
    QFont f = MakeReportFont(font.Name, points, font.Style);
    return f;
}

void ReportCanvas::drawCell(int type, double colOrX, double row, double width, const QString& text,
                            int justify, int fontNumber, double xOffset) {
    const ReportFont& font = m_setup.font(fontNumber);
    QFont qfont = deviceFont(font);
    QFontMetricsF metrics(qfont, m_painter->device());
    double left = px(m_limits.Left + xOffset);
    double right;
    // Type 2 puts the cell colOrX points in from the left limit. Its width is given in points, or
    // for a width below 1 it is the text's own width. Any other type treats colOrX as a column
    // number and takes that column's left edge and width from the setup.
    if (type == 2) {
        left += px(colOrX);
        right = width < 1 ? left + metrics.horizontalAdvance(text) : left + px(width);
    } else {
        int column = static_cast<int>(colOrX);
        left += px(m_setup.columnLeft(column));
        right = left + px(m_setup.columnWidth(column));
    }
    double top = py(m_limits.Top + row);
    double letter = metrics.height();
    QRectF rect(left, top, right - left, letter);

    m_painter->save();
    // These three texts draw rules across the cell instead of text: backslash-dot a silver line,
    // backslash-minus a black one, backslash-equals two black lines.
    if (text == QLatin1String("\\.") || text == QLatin1String("\\-") ||
        text == QLatin1String("\\=")) {
        bool grey = text == QLatin1String("\\.");
        // The pen width follows the device. At 300 dpi the silver rule is 300/150 = 2 pixels and
        // the black rule is 300/64 = 4.7, rounded to 5. At 72 dpi both fall to the 1-pixel floor.
        double penWidth = std::lround(m_dpiY / (grey ? 150.0 : 64.0));
        QPen pen(ColorFromWinValue(grey ? kColorSilver : kColorBlack));
        pen.setWidthF(std::max(1.0, penWidth));
        pen.setCapStyle(Qt::FlatCap);
        m_painter->setPen(pen);
        QList<double> heights =
            text == QLatin1String("\\=") ? QList<double>{0.2, 0.5} : QList<double>{0.5};
        for (double h : heights) {
            double y = top + letter * h;
            m_painter->drawLine(QPointF(left, y), QPointF(right, y));
        }
    } else {
        int color = font.Color;
        if (m_kind == Paper && color == kColorSilver) color = kColorBlack;
        m_painter->setFont(qfont);
        m_painter->setPen(ColorFromWinValue(color));
        // The clip cuts long text at the cell's right edge, so it does not run into the next
        // column.
        m_painter->setClipRect(rect);
        m_painter->drawText(rect, horizontalAlignment(justify) | Qt::AlignTop | Qt::TextSingleLine,
                            text);
    }
    m_painter->restore();
}

void ReportCanvas::drawBox(double x, double y, double w, double h, int penStyle, int color) {
    m_painter->save();
    QColor c = ColorFromWinValue(color);
    QPen pen(c);
    // A negative pen draws dashed, and its size sets the width. Pen -3 at 300 dpi is a dashed
    // 3-pixel line; pen 1 at 600 dpi is a solid 2-pixel line.
    pen.setStyle(penStyle < 0 ? Qt::DashLine : Qt::SolidLine);
    pen.setWidthF(std::max(1.0, double(std::lround(std::abs(penStyle) * m_dpiX / 300.0))));
    m_painter->setPen(pen);
    double left = px(m_limits.Left + x);
    double top = py(m_limits.Top + y);
    double width = px(w);
    double height = py(h);
    // A height or width under 0.0001 points draws one line. Otherwise a nonzero pen draws the four
    // sides, and pen 0 fills the rectangle with the colour.
    if (h < 0.0001) {
        m_painter->drawLine(QPointF(left, top), QPointF(left + width, top));
    } else if (w < 0.0001) {
        m_painter->drawLine(QPointF(left, top), QPointF(left, top + height));
    } else if (penStyle != 0) {
        QRectF r(left, top, width, height);
        m_painter->drawLine(r.topLeft(), r.topRight());
        m_painter->drawLine(r.topRight(), r.bottomRight());
        m_painter->drawLine(r.bottomRight(), r.bottomLeft());
        m_painter->drawLine(r.bottomLeft(), r.topLeft());
    } else {
        m_painter->fillRect(QRectF(left, top, width, height), c);
    }
    m_painter->restore();
}

void ReportCanvas::drawPicture(const QImage& picture, double x, double y, double width) {
    if (picture.isNull() || picture.width() == 0) return;
    double left = px(m_limits.Left + x);
    double top = py(m_limits.Top + y);
    double w = px(width);
    // The height keeps the picture's proportions: a 200 x 100 picture placed 144 points wide takes
    // 72 points of height.
    double h = py(double(picture.height()) / picture.width() * width);
    QRectF target(left, top, w, h);
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // On the preview, every black pixel of a one-bit picture turns silver. In all other cases the
    // target is filled white before the image is drawn.
    if (m_kind == Preview && picture.depth() == 1) {
        QRgb silver = ColorFromWinValue(kColorSilver).rgb();
        for (int yy = 0; yy < image.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(yy));
            for (int xx = 0; xx < image.width(); ++xx) {
                if ((line[xx] & 0xFFFFFF) == 0) line[xx] = silver;
            }
        }
    } else {
        m_painter->fillRect(target, Qt::white);
    }
    m_painter->drawImage(target, image);
}

void ReportCanvas::drawFooter() {
    if (m_setup.FooterLine1.trimmed().isEmpty() && m_setup.FooterLine2.trimmed().isEmpty()) return;
    m_painter->save();
    QFont qfont = deviceFont(m_setup.FooterFont);
    QFontMetricsF metrics(qfont, m_painter->device());
    double h = metrics.height();
    // The footer is placed from the device's full pixel height, not from the limits. Line one
    // starts 3 letter heights above the bottom and line two 2 heights above it. The rule sits at
    // 3.5 heights, just above line one.
    double v = m_painter->device()->height();
    double left = px(m_limits.Left);
    double right = px(m_limits.Right);
    if (m_setup.FooterRule) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, double(std::lround(m_dpiY / 150.0))));
        m_painter->setPen(pen);
        double y = v - std::lround(3.5 * h);
        m_painter->drawLine(QPointF(left, y), QPointF(right, y));
    }
    m_painter->setFont(qfont);
    int color = m_setup.FooterFont.Color == kColorSilver ? kColorBlack : m_setup.FooterFont.Color;
    m_painter->setPen(ColorFromWinValue(color));
    Qt::Alignment align = horizontalAlignment(m_setup.FooterAlign) | Qt::AlignTop;
    m_painter->drawText(QRectF(left, v - 3 * h, right - left, h), align, m_setup.FooterLine1);
    m_painter->drawText(QRectF(left, v - 2 * h, right - left, h), align, m_setup.FooterLine2);
    m_painter->restore();
}

}  // namespace tolvenix
