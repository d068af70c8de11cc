/*
 * Paints a chart image at its own fixed size and emits the point where the mouse is released.
 * Because the image is drawn at the origin, that point in widget coordinates is also a point in
 * the picture.
 */
#include "patients/ui/chart/chart_picture_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "patients/chart/chart_renderer.h"

namespace tolvenix::ui {

ChartPictureView::ChartPictureView(QWidget* parent)
    : QWidget(parent), m_picture(chart::NewChartPicture()) {
    setObjectName("ImageChart");
    setFixedSize(m_picture.size());
    setAccessibleName("Tooth chart");
}

void ChartPictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_picture);
}

void ChartPictureView::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->position().toPoint());
}

}  // namespace tolvenix::ui
