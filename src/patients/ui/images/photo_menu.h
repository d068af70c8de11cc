#pragma once

#include <QObject>
#include <QPointer>

#include "core/ui/kit/data_source.h"

class QAction;
class QMenu;
class QWidget;

namespace tolvenix::platform {
class ImageScanner;
}

namespace tolvenix::patients {

inline const QString AcquirePhotoItem = QStringLiteral("&Acquire Photo");
inline const QString SelectSourceItem = QStringLiteral("&Select Source...");
inline const QString CopyPhotoItem = QStringLiteral("&Copy Photo");
inline const QString PastePhotoItem = QStringLiteral("&Paste Photo");
inline const QString DeletePhotoItem = QStringLiteral("&Delete Photo");
inline const QString InsertPhotoItem = QStringLiteral("&Insert New Photo from File");
inline const QString SavePhotoItem = QStringLiteral("Save Photo to &File");
inline const QString DeletePhotoQuestion = QStringLiteral("Delete photo?");
inline const QString BitmapFilter = QStringLiteral("Bitmap files (*.bmp)");

// How a record window uses the photo menu.
struct PhotoMenuOptions {
    // "&Copy Photo" and "&Paste Photo" (not on the guarantor window).
    bool clipboardItems = true;
    // "&Insert New Photo from File" posts the row at once (address and employee windows).
    bool postAfterInsert = false;
};

// The photo menu of a record window over the image field (`PICTURE`) of its data source:
// acquire, select source, copy, paste, delete, insert from file and save to file. The photo
// is stored as Windows bitmap bytes. Paste posts the row (and, by option, insert from file);
// the other changes stay in edit for the window's own OK or post. Messages go through the
// message facade, files through the file dialogs facade.
class PhotoMenu : public QObject {
    Q_OBJECT
public:
    PhotoMenu(ui::DataSource* source, const QString& field, const PhotoMenuOptions& options,
              QWidget* parentWidget);
    ~PhotoMenu() override;

    QMenu* menu() const { return m_menu; }
    // Opens the menu just above the button (the record windows' photo button); the save and
    // delete items are enabled only when the row has a photo.
    void popupAbove(QWidget* button);
    // Wires a button to popupAbove and a frame's right click to the menu.
    void attachButton(QWidget* button);
    void attachFrame(QWidget* frame);
    // Enables the save and delete items from the current row.
    void updateItems();
    // The scanner acquisitions use (the platform's SANE scanner by default).
    void setScanner(platform::ImageScanner* scanner) { m_scanner = scanner; }

    QAction* acquireAction() const { return m_acquire; }
    QAction* selectSourceAction() const { return m_selectSource; }
    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }
    QAction* deleteAction() const { return m_delete; }
    QAction* insertAction() const { return m_insert; }
    QAction* saveAction() const { return m_save; }

    bool hasPhoto() const;

signals:
    // The stored photo changed (the window lays out its frame again).
    void photoChanged();

private:
    void acquirePhoto();
    void selectSource();
    void copyPhoto();
    void pastePhoto();
    void deletePhoto();
    void insertPhotoFromFile();
    void savePhotoToFile();

    QByteArray photoBytes() const;
    // Holds the row in edit and stores the bitmap bytes (empty: no photo); errors are shown.
    bool storePhoto(const QByteArray& bytes);
    bool post();

    QPointer<ui::DataSource> m_source;
    QString m_field;
    PhotoMenuOptions m_options;
    QWidget* m_parentWidget;
    platform::ImageScanner* m_scanner;
    QMenu* m_menu;
    QAction* m_acquire;
    QAction* m_selectSource;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_delete;
    QAction* m_insert;
    QAction* m_save;
};

}  // namespace tolvenix::patients
