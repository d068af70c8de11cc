#pragma once

#include <QGraphicsItem>
#include <QImage>

namespace tolvenix::ui {

class DesignCanvas;

// One item of the designed template on the page: text (silver when it is a data field), a
// rule, a box or a picture. It is moved with the mouse and resized by its corner handle.
class DesignGraphic : public QGraphicsItem {
public:
    DesignGraphic(DesignCanvas& canvas, int id);

    int id() const { return m_id; }
    // Takes position, size and look from the design.
    void sync();
    // The size shown, in page pixels.
    QSizeF size() const { return m_size; }
    bool resized() const { return m_resized; }
    void clearResized() { m_resized = false; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    bool onHandle(QPointF local) const;

    DesignCanvas& m_canvas;
    int m_id;
    QSizeF m_size;
    QImage m_picture;
    QString m_pictureFile;
    bool m_syncing = false;
    bool m_resizing = false;
    bool m_resized = false;
};

}  // namespace tolvenix::ui
