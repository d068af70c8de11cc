#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include "core/reports/report_types.h"

namespace tolvenix {

// The printable area in points: left and right from the page's left edge (of the device's paint
// area when printing), top and bottom from its top.
struct ReportLimits {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The virtual page (preview, spool and text file): margins inside PageWidth x PageHeight.
ReportLimits VirtualPageLimits(const ReportPageSetup& setup);
// A printer's page: the margins less the device's unprintable offsets.
ReportLimits PrinterLimits(const ReportPageSetup& setup, const QPagedPaintDevice& device);

// Draws the writer's output at device resolution. Preview canvases keep Silver text and use the
// preview colours of boxes; paper canvases print Silver text black, use the print colours and
// carry the footer.
class ReportCanvas {
public:
    enum Kind { Preview, Paper };

    ReportCanvas(QPainter* painter, const ReportPageSetup& setup, const ReportLimits& limits,
                 Kind kind, double fontScale);

    Kind kind() const { return m_kind; }
    // New margins on the same page (a report sets its own once the printer has begun).
    void setLimits(const ReportLimits& limits) { m_limits = limits; }
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }

    void drawCell(int type, double colOrX, double row, double width, const QString& text,
                  int justify, int font, double xOffset);
    void drawBox(double x, double y, double w, double h, int pen, int color);
    void drawPicture(const QImage& picture, double x, double y, double width);
    // Nothing when both footer lines are blank.
    void drawFooter();

private:
    double px(double points) const { return points * m_dpiX / 72.0; }
    double py(double points) const { return points * m_dpiY / 72.0; }
    QFont deviceFont(const ReportFont& font) const;

    QPainter* m_painter;
    const ReportPageSetup& m_setup;
    ReportLimits m_limits;
    Kind m_kind;
    double m_fontScale;
    double m_dpiX;
    double m_dpiY;
};

}  // namespace tolvenix
