#pragma once

#include <QLabel>

#include "core/ui/kit/links/field_link.h"

namespace tolvenix::patients {

// The photo of a record window: shows the image field (`PICTURE`) of the current row fitted to
// the 220 x 220 frame with its proportions, and follows the row. The host places the frame (the
// record windows right-align it) when it reports its new size. A change the photo menu makes
// reaches it through the data source.
class PhotoFrame : public QLabel {
    Q_OBJECT
public:
    // hideWhenEmpty: the patient window shows no frame for a record without a photo; the other
    // windows keep the empty frame.
    PhotoFrame(ui::DataSource* source, const QString& field, bool hideWhenEmpty, QWidget* parent = nullptr);

signals:
    // The frame took a new size (after a move to another row or a change of the photo).
    void frameResized(const QSize& size);

private:
    class Link;
    void showPhoto(const QByteArray& bytes);

    bool m_hideWhenEmpty;
};

}  // namespace tolvenix::patients
