#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/ui/kit/data_source.h"
#include "patients/images/image_collection.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tolvenix::platform {
class ImageScanner;
}
namespace tolvenix {
class TFileForm;
}
namespace tolvenix::ui {
class AutoFillHint;
class DateEdit;
class TAutoFillPanel;
class TSpellingForm;
}  // namespace tolvenix::ui

namespace tolvenix::patients {

class TZoomImageForm;

inline const QString AcquireImageItem = QStringLiteral("&Acquire Image");
inline const QString CopyImageItem = QStringLiteral("&Copy Selected Image");
inline const QString PasteImageItem = QStringLiteral("&Paste New Image");
inline const QString DeleteImageItem = QStringLiteral("&Delete Image and Notes");
inline const QString ReadArchivedItem = QStringLiteral("&Read Archived Images...");
inline const QString ImportImageItem = QStringLiteral("&Import Image from File");
inline const QString ExportImageItem = QStringLiteral("E&xport Image to File");
inline const QString DeleteImageQuestion = QStringLiteral("Delete image?");
inline const QString JpegFilter = QStringLiteral("JPEG files (*.jpg)");
inline const QString TableFilter = QStringLiteral("Tables (*.dbf)");

// The image collection of the patient window's "Ima&ges" page: the patient's pictures as a list
// (with thumbnails when ticked), the category and date filters, the notes of the selected
// picture, the image menu and the zoom. It works on the window's own Images cursor through its
// data source (`DSImage` over `TableImage`); an archive shown by "Read Archived Images" is
// opened read-only and stays until setUp() runs again.
class ImageCollectionView : public QWidget {
    Q_OBJECT
public:
    explicit ImageCollectionView(ui::DataSource* images, QWidget* parent = nullptr);
    ~ImageCollectionView() override;

    // The data module: its shared Lookup cursor serves the category hint and the category list
    // (the image categories, type "21"); without it neither is offered.
    void setFiles(TFileForm* files);
    // The shared spell checker for "&Spelling" (the button is disabled without one).
    void setSpellChecker(ui::TSpellingForm* checker);
    // The scanner acquisitions use (the platform's SANE scanner by default).
    void setScanner(platform::ImageScanner* scanner) { m_scanner = scanner; }
    // The window's set-up: the practice's Images file is shown again (an archive is dropped).
    void setUp();
    // Showing the page: the filters are emptied and the list narrowed to the patient's rows.
    void showPatient(const QString& code);
    bool showingArchive() const { return m_archive != nullptr; }
    void setThumbnails(bool on);
    // Fills the list from the cursor again.
    void refreshList();
    ImageCollection& collection() { return m_collection; }
    // The zoom window opened last (nullptr when none is open).
    TZoomImageForm* lastZoom() const;

    QLineEdit* categoryEdit() const { return m_category; }
    ui::DateEdit* dateFromEdit() const { return m_from; }
    ui::DateEdit* dateToEdit() const { return m_to; }
    QCheckBox* thumbnailsBox() const { return m_thumbnails; }
    QListWidget* list() const { return m_list; }
    QPlainTextEdit* notesMemo() const { return m_notes; }
    QPushButton* imageButton() const { return m_imageButton; }
    QPushButton* zoomButton() const { return m_zoom; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* spellingButton() const { return m_spelling; }
    QToolButton* categoryListButton() const { return m_categoryList; }
    QMenu* imageMenu() const { return m_menu; }
    QAction* acquireAction() const { return m_acquire; }
    QAction* selectSourceAction() const { return m_selectSource; }
    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }
    QAction* deleteAction() const { return m_delete; }
    QAction* readArchivedAction() const { return m_readArchived; }
    QAction* importAction() const { return m_import; }
    QAction* exportAction() const { return m_export; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void applyFilter();
    void updateActions();
    void rowChosen();
    void bind(db::Cursor* cursor);
    QImage currentPicture();
    // Posts a pending notes edit, then adds one row per JPEG and shows the list again.
    void addPictures(const QList<QByteArray>& jpegs);

    void acquireImage();
    void selectSource();
    void copyImage();
    void pasteImage();
    void deleteImage();
    void readArchivedImages();
    void importImage();
    void exportImage();
    void zoom();
    void listCategories();
    void checkSpelling();

    ui::DataSource* m_source;
    db::Cursor* m_practice;
    std::unique_ptr<db::Cursor> m_archive;
    ImageCollection m_collection;
    platform::ImageScanner* m_scanner;
    TFileForm* m_files = nullptr;
    ui::TSpellingForm* m_speller = nullptr;
    bool m_filling = false;

    QLineEdit* m_category;
    ui::TAutoFillPanel* m_hintPanel;
    ui::AutoFillHint* m_hint = nullptr;
    QToolButton* m_categoryList;
    ui::DateEdit* m_from;
    ui::DateEdit* m_to;
    QCheckBox* m_thumbnails;
    QListWidget* m_list;
    QPlainTextEdit* m_notes;
    QPushButton* m_imageButton;
    QPushButton* m_zoom;
    QPushButton* m_print;
    QPushButton* m_spelling;
    QMenu* m_menu;
    QAction* m_acquire;
    QAction* m_selectSource;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_delete;
    QAction* m_readArchived;
    QAction* m_import;
    QAction* m_export;
    QList<QPointer<TZoomImageForm>> m_zooms;
};

}  // namespace tolvenix::patients
