#pragma once

#include <QLabel>

#include "core/ui/kit/field_link.h"

namespace tolvenix::patients {

// The photo of a record window: shows the image field (`PICTURE`) of the current row fitted to
// the 220 x 220 frame with its proportions, and follows the row. The host places the frame (the
// record windows right-align it) when it reports its new size.
class PhotoFrame : public QLabel {
    Q_OBJECT
public:
    // hideWhenEmpty: the patient window shows no frame for a record without a photo; the other
    // windows keep the empty frame.
    PhotoFrame(ui::DataSource* source, const QString& field, bool hideWhenEmpty, QWidget* parent = nullptr);

    // The picture's own size (empty when the row has no photo).
    QSize pictureSize() const { return m_pictureSize; }
    // Reads the field again (after the photo menu changed it).
    void refresh();

signals:
    // The frame took a new size (after a move to another row or a change of the photo).
    void frameResized(const QSize& size);

private:
    class Link;
    void showPhoto(const QByteArray& bytes);

    Link* m_link;
    bool m_hideWhenEmpty;
    QSize m_pictureSize;
};

}  // namespace tolvenix::patients
