/*
 * Draws one design item in the designer's scene, always reading the item back from the design by
 * id. sync copies the stored position and size into pos and m_size, and paint draws text, rules,
 * boxes or pictures at m_size. A drag passes through itemChange, which snaps any axis that moved
 * to the grid. Dragging the bottom-right handle changes m_size and sets m_resized. Both kinds of
 * edit stay on the graphic until DesignCanvas::commitGeometry turns them into undoable changes.
 * m_syncing exempts positions set by sync from that snapping.
 */
#include "templates/ui/designer/design_graphic.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/reports/report_types.h"
#include "templates/template_pictures.h"
#include "templates/ui/designer/design_canvas.h"

namespace tolvenix::ui {
namespace {

// The side of the resize square in pixels, also added to the bounding rectangle so the handle gets
// repainted.
constexpr double kHandle = 7;
constexpr double kDpi = DesignCanvas::kDpi;
// A flowing item keeps following its line until it is dragged this far up or down (inches).
constexpr double kFlowHold = 0.1;

// Converts points to pixels at kDpi, e.g. 12 pt * 96 / 72 = 16 pixels, with a minimum of 1.
QFont ItemFont(const ReportFont& f) {
    QFont font = MakeReportFont(f.Name, f.Size, f.Style);
    font.setPixelSize(std::max(1, int(std::lround(f.Size * kDpi / 72))));
    return font;
}

}  // namespace

DesignGraphic::DesignGraphic(DesignCanvas& canvas, int id) : m_canvas(canvas), m_id(id) {
    // ItemSendsGeometryChanges is needed for itemChange to receive ItemPositionChange.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void DesignGraphic::sync() {
    const DesignItem* item = m_canvas.design().item(m_id);
    if (!item) return;
    m_syncing = true;
    // prepareGeometryChange must come before m_size changes, or the scene keeps drawing the old
    // bounds.
    prepareGeometryChange();
    setPos(m_canvas.toPage(item->x, item->top()));
    double w = item->width * kDpi, h = item->height * kDpi;
    switch (item->kind) {
    case DesignItem::Text: {
        const ReportFont font = m_canvas.design().font(item->font);
        // A text's height comes from its font, e.g. 9 pt gives 12 pixels, with a minimum of 4.
        h = std::max(4.0, font.Size * kDpi / 72);
        // Width 0 is the text's own width.
        if (w <= 0) w = QFontMetricsF(ItemFont(font)).horizontalAdvance(m_canvas.design().caption(m_id));
        w = std::max(8.0, w);
        // Plain text sits at z 1 and other text at z 2, both above boxes and pictures at z 0.
        setZValue(m_canvas.design().isPlain(m_id) ? 1 : 2);
        break;
    }
    case DesignItem::Box:
        w = std::max(1.0, w);
        h = std::max(1.0, h);
        setZValue(0);
        break;
    case DesignItem::Image:
        // The picture is reloaded only when its file name changes, not on every sync.
        if (m_pictureFile != item->imageFile) {
            m_pictureFile = item->imageFile;
            m_picture = LoadTemplateImage(m_pictureFile);
        }
        w = std::max(8.0, w);
        // The height keeps the picture's proportions, e.g. a 400x200 picture 96 pixels wide is 48
        // pixels high.
        h = m_picture.isNull() || m_picture.width() == 0 ? std::max(8.0, h)
                                                          : w * m_picture.height() / m_picture.width();
        setZValue(0);
        break;
    }
    m_size = QSizeF(w, h);
    m_syncing = false;
    update();
}

QRectF DesignGraphic::boundingRect() const {
    // It extends 2 pixels left and up for the selection frame, and kHandle further right and down
    // for the handle.
    return QRectF(-2, -2, m_size.width() + kHandle, m_size.height() + kHandle);
}

void DesignGraphic::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const DesignItem* item = m_canvas.design().item(m_id);
    if (!item) return;
    const QRectF rect(QPointF(0, 0), m_size);
    painter->save();
    switch (item->kind) {
    case DesignItem::Text: {
        const ReportFont font = m_canvas.design().font(item->font);
        if (!m_canvas.design().isPlain(m_id)) painter->fillRect(rect, QColor(0xC0, 0xC0, 0xC0));
        painter->setPen(ColorFromWinValue(font.Color));
        if (item->isLine()) {
            const QChar kind = item->text.at(1);
            if (kind == QLatin1Char('.')) painter->setPen(Qt::gray);
            const double mid = rect.center().y();
            painter->drawLine(QPointF(0, mid), QPointF(rect.right(), mid));
            if (kind == QLatin1Char('=')) painter->drawLine(QPointF(0, mid + 2), QPointF(rect.right(), mid + 2));
            break;
        }
        painter->setFont(ItemFont(font));
        const int align = item->align == 1 ? Qt::AlignHCenter : item->align == 2 ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine, m_canvas.design().caption(m_id));
        break;
    }
    case DesignItem::Box: {
        QPen pen(item->penColor);
        // The width is |pen| * kDpi / 300, at least 1 pixel, e.g. 6 gives 1.92 pixels. A negative
        // pen draws dashed.
        pen.setWidthF(std::max(1.0, std::abs(item->pen) * kDpi / 300));
        if (item->pen < 0) pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A box at most one pixel high is drawn as a horizontal line, and one at most one pixel
        // wide as a vertical line.
        if (item->height * kDpi <= 1) painter->drawLine(QPointF(0, 0), QPointF(rect.width(), 0));
        else if (item->width * kDpi <= 1) painter->drawLine(QPointF(0, 0), QPointF(0, rect.height()));
        else painter->drawRect(rect);
        break;
    }
    case DesignItem::Image:
        if (!m_picture.isNull()) {
            painter->drawImage(rect, m_picture);
        } else {
            // A picture file that is not there: the frame and its name, so it can be mended.
            painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            painter->drawRect(rect);
            painter->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                              item->imageFile.isEmpty() ? QStringLiteral("Image") : item->imageFile);
        }
        break;
    }
    if (isSelected()) {
        painter->setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(-1, -1, 1, 1));
        painter->fillRect(QRectF(m_size.width() - 2, m_size.height() - 2, kHandle, kHandle), QColor(0, 90, 200));
    }
    painter->restore();
}

QVariant DesignGraphic::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSelectedHasChanged) update();
    if (change != ItemPositionChange || m_syncing) return QGraphicsItem::itemChange(change, value);
    const DesignItem* item = m_canvas.design().item(m_id);
    if (!item) return value;
    const QPointF wanted = value.toPointF();
    const QPointF now = m_canvas.toPage(item->x, item->top());
    const QPointF inches = m_canvas.fromPage(wanted);
    QPointF out = wanted;
    // Only an axis that moved snaps, so a line that follows the text keeps its place.
    out.setX(std::abs(wanted.x() - now.x()) < 0.01 ? now.x()
                                                    : m_canvas.toPage(DesignCanvas::snap(inches.x()), 0).x());
    const bool hold = item->defaultTop && std::abs(wanted.y() - now.y()) < kFlowHold * kDpi;
    out.setY(hold || std::abs(wanted.y() - now.y()) < 0.01
                 ? now.y()
                 : m_canvas.toPage(0, DesignCanvas::snap(inches.y())).y());
    return out;
}

// The hit area runs from 3 pixels inside the bottom-right corner to kHandle pixels beyond it, and
// counts only while the item is selected.
bool DesignGraphic::onHandle(QPointF local) const {
    return isSelected() && local.x() >= m_size.width() - 3 && local.y() >= m_size.height() - 3 &&
           local.x() <= m_size.width() + kHandle && local.y() <= m_size.height() + kHandle;
}

// Accepting the press keeps the base class from starting a move.
void DesignGraphic::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onHandle(event->pos())) {
        m_resizing = true;
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

// Width snaps to the grid and is at least one grid step (4.8 pixels). A text keeps its height, and
// a loaded picture keeps its proportions. The size stays at least 1 pixel high.
void DesignGraphic::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!m_resizing) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const DesignItem* item = m_canvas.design().item(m_id);
    const double grid = DesignCanvas::kGrid * kDpi;
    double w = std::max(grid, DesignCanvas::snap(event->pos().x() / kDpi) * kDpi);
    double h = std::max(0.0, DesignCanvas::snap(event->pos().y() / kDpi) * kDpi);
    if (item->kind == DesignItem::Text) h = m_size.height();
    if (item->kind == DesignItem::Image && !m_picture.isNull()) h = w * m_picture.height() / m_picture.width();
    prepareGeometryChange();
    m_size = QSizeF(w, std::max(1.0, h));
    m_resized = true;
    update();
}

// Ending a resize commits it at once.
void DesignGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!m_resizing) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    m_resizing = false;
    m_canvas.commitGeometry();
    event->accept();
}

// Over the handle the cursor shows a diagonal resize, elsewhere a move.
void DesignGraphic::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    setCursor(onHandle(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

}  // namespace tolvenix::ui
