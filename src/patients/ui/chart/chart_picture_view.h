#pragma once

#include <QImage>
#include <QWidget>

namespace tolvenix::ui {

// Shows a chart picture at its own size and reports where the mouse was released over it.
class ChartPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ChartPictureView(QWidget* parent = nullptr);

    // The picture shown; the view repaints itself after each change through it.
    QImage& picture() { return m_picture; }
    void pictureChanged() { update(); }

    QSize sizeHint() const override { return m_picture.size(); }

signals:
    void released(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

}  // namespace tolvenix::ui
