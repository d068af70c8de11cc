#pragma once

#include <QImage>

#include "core/ui/shell/child_form.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace tolvenix::patients {

inline const QString ZoomImageCaption = QStringLiteral("Zoom Image");

// The zoom window of one picture of the image collection: made for each zoom and freed when
// closed. The picture is stretched to the size it is given inside a scroll box.
class TZoomImageForm : public ui::TChildForm {
    Q_OBJECT
public:
    TZoomImageForm(const QImage& picture, const QString& patient, int sequence, QWidget* parent = nullptr);

    // Makes the window for a picture inside the main window (on its own without one) and
    // places it by the child-window layout; nullptr for a picture without a width or height.
    static TZoomImageForm* open(const QImage& picture, const QString& patient, int sequence);

    QSize shownSize() const;
    QScrollArea* scrollBox() const { return m_scroll; }
    QPushButton* showActualButton() const { return m_actual; }
    QPushButton* fitWidthButton() const { return m_fitWidth; }
    QPushButton* fitHeightButton() const { return m_fitHeight; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showActual();
    void fitToWidth();
    void fitToHeight();
    int scrollBarWidth() const;
    void layOut();

    QImage m_picture;
    QWidget* m_panel;
    QWidget* m_toolBar;
    QScrollArea* m_scroll;
    QLabel* m_image;
    QStatusBar* m_status;
    QPushButton* m_actual;
    QPushButton* m_fitWidth;
    QPushButton* m_fitHeight;
    QPushButton* m_print;
    QPushButton* m_close;
};

}  // namespace tolvenix::patients
