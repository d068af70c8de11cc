/*
 * Builds the photo menu of a record window: seven actions that read and write one memo field of
 * the data source's current row. Reads go through photoBytes, and writes go through storePhoto,
 * which puts the source in edit mode, writes or blanks the field and tells the source. Only paste
 * and, when the options ask for it, insert post the row afterwards; acquire and delete leave the
 * edit pending. The items are re-enabled when the menu pops up, when the row or photo field
 * changes and when the source's active state changes.
 */
#include "patients/ui/images/photo_menu.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "core/kit/hourglass_cursor.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "patients/images/picture_bytes.h"
#include "patients/images/picture_files.h"
#include "patients/ui/images/picture_menu_helpers.h"
#include "patients/ui/images/scan_acquisition.h"
#include "platform/scanning/scanner_settings.h"

namespace tolvenix::patients {

// The scanner starts as the platform default until setScanner replaces it; the menu is parented to
// the host widget.
PhotoMenu::PhotoMenu(ui::DataSource* source, const QString& field, const PhotoMenuOptions& options,
                     QWidget* parentWidget)
    : QObject(parentWidget),
      m_source(source),
      m_field(field),
      m_options(options),
      m_parentWidget(parentWidget),
      m_scanner(&platform::DefaultImageScanner()),
      m_menu(new QMenu(parentWidget)) {
    m_acquire = m_menu->addAction(AcquirePhotoItem, this, &PhotoMenu::acquirePhoto);
    m_selectSource = m_menu->addAction(SelectSourceItem, this, &PhotoMenu::selectSource);
    m_copy = m_menu->addAction(CopyPhotoItem, this, &PhotoMenu::copyPhoto);
    m_paste = m_menu->addAction(PastePhotoItem, this, &PhotoMenu::pastePhoto);
    m_delete = m_menu->addAction(DeletePhotoItem, this, &PhotoMenu::deletePhoto);
    m_insert = m_menu->addAction(InsertPhotoItem, this, &PhotoMenu::insertPhotoFromFile);
    m_save = m_menu->addAction(SavePhotoItem, this, &PhotoMenu::savePhotoToFile);
    // With clipboardItems off, copy and paste are hidden, but their enabled state is still
    // updated.
    m_copy->setVisible(options.clipboardItems);
    m_paste->setVisible(options.clipboardItems);
    connect(m_menu, &QMenu::aboutToShow, this, &PhotoMenu::updateItems);
    // The items follow the row, so that they are right also when triggered by their keys.
    connect(source, &ui::DataSource::recordChanged, this, [this](int field) {
        // A negative field index, like the photo field's own, refreshes the items; changes to
        // other fields are ignored.
        if (field < 0 || field == m_source->fieldIndex(m_field)) updateItems();
    });
    connect(source, &ui::DataSource::activeChanged, this, &PhotoMenu::updateItems);
    updateItems();
}

PhotoMenu::~PhotoMenu() = default;

void PhotoMenu::popupAbove(QWidget* button) {
    updateItems();
    PopupMenuAbove(m_menu, button);
}

// A widget that is not a QAbstractButton gets no connection.
void PhotoMenu::attachButton(QWidget* button) {
    if (auto* b = qobject_cast<QAbstractButton*>(button))
        connect(b, &QAbstractButton::clicked, this, [this, button] { popupAbove(button); });
}

void PhotoMenu::attachFrame(QWidget* frame) {
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    // No explicit updateItems call is needed here, because aboutToShow already runs it.
    connect(frame, &QWidget::customContextMenuRequested, this,
            [this, frame](const QPoint& at) { m_menu->popup(frame->mapToGlobal(at)); });
}

void PhotoMenu::updateItems() {
    // If the field is missing from the source (fieldIndex -1), every item is disabled.
    const bool active = m_source && m_source->isActive() && m_source->fieldIndex(m_field) >= 0;
    // Reads the whole memo only to test whether it is empty.
    const bool photo = active && hasPhoto();
    for (QAction* a : {m_acquire, m_selectSource, m_paste, m_insert}) a->setEnabled(active);
    m_copy->setEnabled(photo);
    m_delete->setEnabled(photo);
    m_save->setEnabled(photo);
}

QByteArray PhotoMenu::photoBytes() const {
    db::Cursor* cursor = m_source ? m_source->cursor() : nullptr;
    const int field = m_source ? m_source->fieldIndex(m_field) : -1;
    // Gives an empty array when there is no cursor, no such field or no current row (eof).
    if (!cursor || field < 0 || cursor->eof()) return {};
    auto bytes = cursor->memoBytes(field);
    // A photo that cannot be read is told, and counts as none.
    return ReportFailure(bytes) ? QByteArray() : QByteArray(bytes->data(), qsizetype(bytes->size()));
}

bool PhotoMenu::hasPhoto() const { return !photoBytes().isEmpty(); }

// Enters edit mode first; the write happens only if that succeeds. An empty array blanks the field
// rather than storing an empty memo. fieldWritten lets linked controls such as the photo frame
// re-read the field.
bool PhotoMenu::storePhoto(const QByteArray& bytes) {
    if (!m_source || !m_source->cursor()) return false;
    const int field = m_source->fieldIndex(m_field);
    db::Status s = m_source->edit();
    if (s) {
        db::Cursor* cursor = m_source->cursor();
        s = bytes.isEmpty() ? cursor->setBlank(field)
                            : cursor->setMemoBytes(field, std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    if (!s) {
        Messages::statusError(s);
        return false;
    }
    m_source->fieldWritten(field, nullptr);
    emit photoChanged();
    return true;
}

bool PhotoMenu::post() {
    // A failed post is reported and returns false, so callers can tell.
    if (db::Status s = m_source->post(); !s) {
        Messages::statusError(s);
        return false;
    }
    return true;
}

void PhotoMenu::acquirePhoto() {
    const auto settings = platform::WorkstationSettings();
    // Only the first scanned page is kept, converted to bitmap file bytes and stored without
    // posting.
    const QList<QImage> pages = AcquireImages(*m_scanner, *settings, m_parentWidget);
    if (!pages.isEmpty()) storePhoto(BitmapFileBytes(pages.first()));
}

void PhotoMenu::selectSource() {
    const auto settings = platform::WorkstationSettings();
    SelectImageSource(*m_scanner, *settings, m_parentWidget);
}

void PhotoMenu::copyPhoto() {
    const QByteArray bytes = photoBytes();
    if (bytes.isEmpty()) return;
    // Shows the hourglass while the picture is decoded and copied.
    HourglassCursor hourglass;
    const QImage image = DecodePicture(bytes);
    if (!image.isNull()) QGuiApplication::clipboard()->setImage(image);
}

void PhotoMenu::pastePhoto() {
    HourglassCursor hourglass;
    const QImage image = ClipboardPicture();
    if (image.isNull()) {
        Messages::error(NoPictureToPaste);
        return;
    }
    // Posts only if storing succeeded.
    if (storePhoto(BitmapFileBytes(image))) post();
}

void PhotoMenu::deletePhoto() {
    // Only Yes proceeds; No and Cancel both leave the photo as it is.
    if (Messages::confirm(DeletePhotoQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes) return;
    storePhoto({});
}

void PhotoMenu::insertPhotoFromFile() {
    if (!m_source || !m_source->cursor()) return;
    // Edit mode is entered before the dialog, so a row that cannot be edited is reported without
    // asking for a file.
    if (db::Status s = m_source->edit(); !s) {
        Messages::statusError(s);
        return;
    }
    const QString path = ChooseFile(false, InsertPhotoItem, BitmapFilter, QStringLiteral("bmp"));
    if (path.isEmpty()) return;
    // A file that cannot be read as a bitmap is reported with the reader's own error text.
    const StoredPicture picture = ReadPictureFile(path, PictureFormat::Bitmap);
    if (!picture.ok()) {
        Messages::error(picture.error);
        return;
    }
    if (storePhoto(picture.bytes) && m_options.postAfterInsert) post();
}

void PhotoMenu::savePhotoToFile() {
    const QByteArray bytes = photoBytes();
    if (bytes.isEmpty()) return;
    const QString path = ChooseFile(true, SavePhotoItem, BitmapFilter, QStringLiteral("bmp"));
    if (path.isEmpty()) return;
    // WritePictureFile returns an empty string on success and an error message otherwise.
    if (const QString error = WritePictureFile(path, bytes); !error.isEmpty()) Messages::error(error);
}

}  // namespace tolvenix::patients
