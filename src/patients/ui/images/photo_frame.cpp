#include "patients/ui/images/photo_frame.h"

#include "core/data/engine_failure.h"
#include "patients/images/picture_fit.h"
#include "patients/images/picture_bytes.h"

namespace tolvenix::patients {

// Reads the photo field whenever the row moves or changes; the frame never writes it (the
// photo menu does, through the data source).
class PhotoFrame::Link : public ui::FieldLink {
public:
    Link(PhotoFrame* frame, ui::DataSource* source, const QString& field)
        : FieldLink(source, field, frame), m_frame(frame) {}

    void showValue() override {
        db::Cursor* cursor = activeCursor();
        QByteArray bytes;
        if (cursor && !cursor->eof()) {
            // A photo that cannot be read is told, and the frame shows none.
            if (auto memo = cursor->memoBytes(fieldIndex()); !ReportFailure(memo))
                bytes = QByteArray(memo->data(), qsizetype(memo->size()));
        }
        m_frame->showPhoto(bytes);
    }

    db::Status storeValue(db::Cursor&, int) override { return {}; }

private:
    PhotoFrame* m_frame;
};

PhotoFrame::PhotoFrame(ui::DataSource* source, const QString& field, bool hideWhenEmpty, QWidget* parent)
    : QLabel(parent), m_hideWhenEmpty(hideWhenEmpty) {
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    setAccessibleName(tr("Photo"));
    setFixedSize(kPhotoFrameSide, kPhotoFrameSide);
    (new Link(this, source, field))->read();
}

void PhotoFrame::showPhoto(const QByteArray& bytes) {
    const QImage image = bytes.isEmpty() ? QImage() : DecodePicture(bytes);
    const QSize size = PhotoFrameSize(image.isNull() ? QSize() : image.size());
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    setFixedSize(size);
    if (m_hideWhenEmpty) setVisible(!image.isNull());
    emit frameResized(size);
}

}  // namespace tolvenix::patients
