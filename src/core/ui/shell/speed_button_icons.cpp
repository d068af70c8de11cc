/*
 * Draws each speed button's picture with QPainter on a 20-unit grid, through small helpers that
 * set the pen and brush before each shape. kPictures pairs commands with drawing functions, and
 * SpeedButtonIcon searches it, renders the match at 20 and 40 pixels through drawn, and gathers
 * both into one QIcon so Qt can pick the closer size. A command missing from the table gets an
 * empty icon. Pen and brush carry over from one helper call to the next, so the order of calls
 * inside a drawing function decides colours and which shape lies on top.
 */
#include "core/ui/shell/speed_button_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tolvenix::ui {

namespace {

// Every picture is drawn on a 20 by 20 grid and scaled to the pixmap.
constexpr int kGrid = 20;

// Colours shared by the pictures; kInk is the pen of outline and lines, so every outlined shape
// uses it.
const QColor kInk(40, 55, 80);
const QColor kPaper(255, 255, 255);
const QColor kBlue(70, 120, 190);
const QColor kGreen(60, 145, 80);
const QColor kRed(195, 65, 55);
const QColor kYellow(235, 185, 45);
const QColor kGrey(150, 155, 165);

// A round-capped ink pen, 1.2 grid units wide by default; the painter's scale widens it too, so a
// 40-pixel icon gets a 2.4-pixel line.
void outline(QPainter& p, qreal width = 1.2) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Leaves the ink pen and the fill brush set, so later shapes in the same picture reuse them until
// changed.
void box(QPainter& p, const QRectF& r, const QColor& fill) {
    outline(p);
    p.setBrush(fill);
    p.drawRect(r);
}

// Horizontal rules from x1 to x2 at each y; the thin pen stays set afterwards, and the brush is
// left as it was.
void lines(QPainter& p, qreal x1, qreal x2, std::initializer_list<qreal> ys) {
    p.setPen(QPen(kInk, 1.0));
    for (qreal y : ys) p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

// Bold text centred in r; size is in grid pixels and is scaled with the painter, so size 10
// becomes 20 pixels on the 40-pixel icon. The pen is left in `color`.
void glyph(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int size) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(size);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A grid of filled cells (calendar days, calculator keys) from the first cell on.
void cells(QPainter& p, const QColor& fill, const QRectF& first, int columns, int rows,
           const QPointF& step) {
    // No outline, so the cells are flat; e.g. appointments starts at (4, 9.5) with step (3.3,
    // 2.8), so its 4 by 3 grid ends with a cell at (13.9, 15.1).
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            p.drawRect(first.translated(col * step.x(), row * step.y()));
}

// Head of radius 3.2*scale centred on (x, y), body 12*scale wide centred on x and starting
// 4.5*scale lower; at (10, 6) with scale 1.15 the body spans x 3.1 to 16.9 and y 11.175 to 19.8.
void person(QPainter& p, qreal x, qreal y, qreal scale, const QColor& fill) {
    outline(p, 1.0);
    p.setBrush(fill);
    p.drawEllipse(QPointF(x, y), 3.2 * scale, 3.2 * scale);
    p.drawRoundedRect(QRectF(x - 6 * scale, y + 4.5 * scale, 12 * scale, 7.5 * scale), 4 * scale,
                      4 * scale);
}

// The blades use the ink pen; the brush is then cleared so the red handle rings stay hollow.
void cut(QPainter& p) {
    outline(p, 1.5);
    p.drawLine(QPointF(7.5, 12.5), QPointF(14, 2.5));
    p.drawLine(QPointF(12.5, 12.5), QPointF(6, 2.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRed, 1.6));
    p.drawEllipse(QPointF(6, 15), 2.6, 2.6);
    p.drawEllipse(QPointF(14, 15), 2.6, 2.6);
}

// The back sheet comes first so the front sheet covers its lower right part.
void copy(QPainter& p) {
    box(p, QRectF(2.5, 2.5, 10, 12), kPaper);
    lines(p, 4.5, 10.5, {6, 9});
    box(p, QRectF(7.5, 6.5, 10, 12), kPaper);
    lines(p, 9.5, 15.5, {10, 13, 16});
}

void paste(QPainter& p) {
    box(p, QRectF(3, 3, 14, 16), QColor(175, 125, 70));
    box(p, QRectF(6, 6.5, 9, 10.5), kPaper);
    lines(p, 7.5, 13.5, {9.5, 12, 14.5});
    // The clip is drawn last so it lies over the top edge of the board.
    box(p, QRectF(7, 1.5, 6, 3), kGrey);
}

void patients(QPainter& p) {
    person(p, 10, 6, 1.15, kBlue);
}

void addresses(QPainter& p) {
    box(p, QRectF(1.5, 3.5, 17, 13), kPaper);
    person(p, 6, 7.5, 0.55, kBlue);
    lines(p, 10.5, 16.5, {7.5, 10.5, 13.5});
}

// The grey figure is drawn first, so the green one stands in front of it.
void providers(QPainter& p) {
    person(p, 13.5, 5, 0.85, kGrey);
    person(p, 8, 7, 0.95, kGreen);
}

// The red band overlays the top 4 units of the page; the pen is then thickened to 1.4 for the two
// rings, before the day cells.
void appointments(QPainter& p) {
    box(p, QRectF(2, 3.5, 16, 14.5), kPaper);
    box(p, QRectF(2, 3.5, 16, 4), kRed);
    outline(p, 1.4);
    p.drawLine(QPointF(6, 1.5), QPointF(6, 5));
    p.drawLine(QPointF(14, 1.5), QPointF(14, 5));
    cells(p, kBlue, QRectF(4, 9.5, 2, 1.8), 4, 3, QPointF(3.3, 2.8));
}

// Rows start 5.5 apart (y 2.5, 8, 13.5); only the first two get a green tick, drawn after the box
// so it sits on top and rises 0.5 above it.
void tasks(QPainter& p) {
    for (int row = 0; row < 3; ++row) {
        const qreal y = 2.5 + row * 5.5;
        box(p, QRectF(2.5, y, 4, 4), kPaper);
        lines(p, 9, 17.5, {y + 2});
        if (row < 2) {
            p.setPen(QPen(kGreen, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(
                QPolygonF({QPointF(3, y + 1.8), QPointF(4.5, y + 3.5), QPointF(7.5, y - 0.5)}));
        }
    }
}

// Flat rim at y 15, sides curving up to the top at (10, 3.5); the yellow brush stays set for the
// clapper below the rim.
void reminders(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(4, 15);
    bell.lineTo(16, 15);
    bell.lineTo(14.5, 12.5);
    bell.cubicTo(14.5, 5, 12.5, 3.5, 10, 3.5);
    bell.cubicTo(7.5, 3.5, 5.5, 5, 5.5, 12.5);
    bell.closeSubpath();
    outline(p);
    p.setBrush(kYellow);
    p.drawPath(bell);
    p.drawEllipse(QPointF(10, 16.8), 1.6, 1.6);
    p.drawLine(QPointF(10, 3.5), QPointF(10, 2));
}

// The glyph fills the upper part of the sheet and leaves room for the two rules under it.
void billing(QPainter& p) {
    box(p, QRectF(3.5, 1.5, 13, 17), kPaper);
    glyph(p, QRectF(3.5, 2, 13, 10), QStringLiteral("$"), kGreen, 10);
    lines(p, 6, 14, {13, 15.5});
}

// The brush is cleared before the ring and inner border so they do not cover the note's fill.
void payments(QPainter& p) {
    outline(p);
    p.setBrush(QColor(205, 232, 205));
    p.drawRect(QRectF(1.5, 4.5, 17, 11));
    p.setPen(QPen(kGreen, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 3, 3);
    p.drawRect(QRectF(3.5, 6.5, 13, 7));
}

// Drawing order stacks paper in, the grey body over it, paper out over the body, then the green
// dot.
void claims(QPainter& p) {
    box(p, QRectF(5, 1.5, 10, 6), kPaper);
    outline(p);
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(1.5, 7, 17, 7.5), 1.5, 1.5);
    box(p, QRectF(5, 12, 10, 6.5), kPaper);
    lines(p, 6.5, 13.5, {14.5, 16.5});
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(15.8, 9.3), 0.9, 0.9);
}

// A closed tag path, pointed at (1.5, 10) and square on the right, with a paper hole near the
// point.
void codes(QPainter& p) {
    QPainterPath tag;
    tag.moveTo(1.5, 10);
    tag.lineTo(7, 4);
    tag.lineTo(18, 4);
    tag.lineTo(18, 16);
    tag.lineTo(7, 16);
    tag.closeSubpath();
    outline(p);
    p.setBrush(kYellow);
    p.drawPath(tag);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 10), 1.3, 1.3);
    glyph(p, QRectF(8.5, 4, 9.5, 12), QStringLiteral("#"), kInk, 9);
}

// Bars first without outline, then the axes as an open polyline, which is not filled even though a
// brush is still set.
void graphs(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRect(QRectF(5, 11, 3, 6));
    p.setBrush(kGreen);
    p.drawRect(QRectF(9.5, 7, 3, 10));
    p.setBrush(kRed);
    p.drawRect(QRectF(14, 3.5, 3, 13.5));
    outline(p, 1.4);
    p.drawPolyline(QPolygonF({QPointF(3, 2), QPointF(3, 17.5), QPointF(18.5, 17.5)}));
}

// box leaves the ink pen set, so the flap lines use it.
void email(QPainter& p) {
    box(p, QRectF(1.5, 4.5, 17, 11.5), kPaper);
    p.drawPolyline(QPolygonF({QPointF(1.5, 4.5), QPointF(10, 11), QPointF(18.5, 4.5)}));
}

void backup(QPainter& p) {
    outline(p);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    box(p, QRectF(6, 2.5, 8, 5), kGrey);
    box(p, QRectF(5, 10.5, 10, 7), kPaper);
    lines(p, 6.5, 13.5, {13, 15});
}

void calculator(QPainter& p) {
    outline(p);
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(3.5, 1.5, 13, 17), 1.5, 1.5);
    box(p, QRectF(5.5, 3.5, 9, 3.5), QColor(200, 225, 190));
    cells(p, kPaper, QRectF(5.5, 8.5, 2.4, 2.2), 3, 3, QPointF(3.2, 3.2));
}

void help(QPainter& p) {
    outline(p);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(10, 10), 8, 8);
    glyph(p, QRectF(2, 2, 16, 16), QStringLiteral("?"), kPaper, 13);
}

// drawArc takes angles in sixteenths of a degree: 0 to 180*16 is the upper half of the 8 by 10
// ellipse, the shackle above the yellow body.
void logOff(QPainter& p) {
    outline(p, 1.8);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6, 2, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(6, 7), QPointF(6, 9.5));
    p.drawLine(QPointF(14, 7), QPointF(14, 9.5));
    box(p, QRectF(4, 9, 12, 9), kYellow);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(10, 12.5), 1.4, 1.4);
    p.drawRect(QRectF(9.4, 12.5, 1.2, 3.2));
}

using Draw = void (*)(QPainter&);

struct Picture {
    Command command;
    Draw draw;
};

// Searched in order, so the first entry for a command wins; a command not listed gets no picture.
constexpr Picture kPictures[] = {
    {Command::Cut, cut},
    {Command::Copy, copy},
    {Command::Paste, paste},
    {Command::ListPatients, patients},
    {Command::ListAddresses, addresses},
    {Command::ProvidersEmployees, providers},
    {Command::Appointments, appointments},
    {Command::ListTasks, tasks},
    {Command::ReminderFile, reminders},
    {Command::TransactionEntry, billing},
    {Command::BatchPayments, payments},
    {Command::PrintInsuranceForms, claims},
    {Command::ListBillingCodes, codes},
    {Command::GraphPracticeAnalysis, graphs},
    {Command::SendEmail, email},
    {Command::BackupDataFiles, backup},
    {Command::Calculator, calculator},
    {Command::Help, help},
    {Command::LogOff, logOff},
};

// Filled transparent so the button shows through where nothing is drawn; scaling by size/20 maps
// the grid onto the pixmap, a factor of 2 at 40 pixels.
QPixmap drawn(Draw draw, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(qreal(size) / kGrid, qreal(size) / kGrid);
    draw(p);
    return pixmap;
}

}  // namespace

// A linear search through kPictures; the icon holds both the 20- and 40-pixel renderings of the
// same drawing.
QIcon SpeedButtonIcon(Command command) {
    for (const Picture& picture : kPictures) {
        if (picture.command != command) continue;
        QIcon icon;
        for (int size : {20, 40}) icon.addPixmap(drawn(picture.draw, size));
        return icon;
    }
    return {};
}

}  // namespace tolvenix::ui
