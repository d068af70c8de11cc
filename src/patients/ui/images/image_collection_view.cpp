/*
 * Shows the stored pictures of one patient through a DataSource. A filter row has a category, a
 * date range and a thumbnail toggle. Below it is a list whose items carry their record number in
 * Qt::UserRole, a notes memo bound to NOTES, and an Image menu. m_collection follows the same
 * cursor as the source and supplies the patient, the filter, picture bytes and the adding of
 * pictures. refreshList rebuilds the list each time the source reports changed rows. Reading an
 * archive rebinds both the source and the collection to the archive cursor until setUp or the
 * destructor puts m_practice back. While an archive is shown, pictures cannot be added or deleted.
 */
#include "patients/ui/images/image_collection_view.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/kit/hourglass_cursor.h"
#include "core/data/engine_failure.h"
#include "core/shell/messages.h"
#include "core/text/field_text.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/memo_link.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/spelling/spelling_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/images/picture_fit.h"
#include "patients/images/picture_bytes.h"
#include "patients/images/picture_files.h"
#include "patients/ui/images/photo_menu.h"
#include "patients/ui/images/picture_menu_helpers.h"
#include "patients/ui/images/scan_acquisition.h"
#include "patients/ui/images/zoom_image_form.h"
#include "platform/scanning/scanner_settings.h"

namespace tolvenix::patients {

namespace {

// Each list item is 739 by 74 pixels, and thumbnails are 74-pixel squares.
constexpr int kPanelWidth = 739;
constexpr int kPanelHeight = 74;

// The icon is always 74 by 74 and starts transparent. The picture is drawn only into a non-empty
// ThumbnailRect; otherwise the icon stays blank.
QPixmap thumbnail(const QByteArray& jpeg) {
    const QImage image = DecodePicture(jpeg);
    QPixmap pixmap(kPanelHeight, kPanelHeight);
    pixmap.fill(Qt::transparent);
    const QRect rect = ThumbnailRect(image.size());
    if (!rect.isEmpty()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, image);
    }
    return pixmap;
}

}  // namespace

// m_practice keeps the source's starting cursor, so it can be put back after an archive has been
// shown.
ImageCollectionView::ImageCollectionView(ui::DataSource* images, QWidget* parent)
    : QWidget(parent),
      m_source(images),
      m_practice(images->cursor()),
      m_collection(images->cursor()),
      m_scanner(&platform::DefaultImageScanner()) {
    buildControls();
    buildMenu();
    connect(m_source, &ui::DataSource::rowsChanged, this, &ImageCollectionView::refreshList);
    connect(m_source, &ui::DataSource::scrolled, this, &ImageCollectionView::updateActions);
    refreshList();
}

// The practice cursor is put back before the member m_archive is destroyed, after this body, so
// the shared source is not left on the archive cursor.
ImageCollectionView::~ImageCollectionView() {
    if (m_archive) m_source->setCursor(m_practice);
}

void ImageCollectionView::buildControls() {
    m_category = new QLineEdit(this);
    m_category->setMaxLength(15);
    m_hintPanel = new ui::TAutoFillPanel(this);
    // A tool button, the size of the other "..." list buttons beside an edit.
    m_categoryList = new QToolButton(this);
    m_categoryList->setText(tr("..."));
    m_categoryList->setToolTip(tr("List all image categories [F5]"));
    m_categoryList->setAccessibleName(tr("List all image categories"));
    // setFiles enables the list button only when a lookup table is given.
    m_categoryList->setEnabled(false);  // until the data module is given
    m_from = new ui::DateEdit(this);
    m_to = new ui::DateEdit(this);
    m_thumbnails = new QCheckBox(tr("View Thumbnails"), this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("Images"));
    m_list->setIconSize(QSize(kPanelHeight, kPanelHeight));
    // The minimum height fits four 74-pixel rows plus 4 pixels.
    m_list->setMinimumHeight(4 * kPanelHeight + 4);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_notes = new QPlainTextEdit(this);
    m_notes->setAccessibleName(tr("Notes"));
    m_notes->setMaximumHeight(kPanelHeight);
    new ui::MemoLink(m_notes, m_source, QStringLiteral("NOTES"));
    m_imageButton = new QPushButton(tr("&Image..."), this);
    m_zoom = new QPushButton(tr("&Zoom"), this);
    m_print = new QPushButton(tr("&Print"), this);
    m_spelling = new QPushButton(tr("&Spelling"), this);
    // Printing goes through the custom print window of the templates (installed as a hook).
    m_print->setEnabled(false);
    m_spelling->setEnabled(false);

    auto* categoryLabel = new QLabel(tr("Image Category:"), this);
    categoryLabel->setBuddy(m_category);
    auto* fromLabel = new QLabel(tr("Dates From:"), this);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(tr("To:"), this);
    toLabel->setBuddy(m_to);
    auto* filters = new QHBoxLayout;
    filters->addWidget(categoryLabel);
    filters->addWidget(m_category);
    filters->addWidget(m_categoryList);
    filters->addSpacing(12);
    filters->addWidget(fromLabel);
    filters->addWidget(m_from);
    filters->addWidget(toLabel);
    filters->addWidget(m_to);
    filters->addSpacing(12);
    filters->addWidget(m_thumbnails);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_imageButton, m_zoom, m_print, m_spelling}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_notes);
    layout->addLayout(buttons);
    setMinimumWidth(kPanelWidth);
    setTabOrder(m_category, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_thumbnails);
    setTabOrder(m_thumbnails, m_list);
    setTabOrder(m_list, m_notes);
    setTabOrder(m_notes, m_imageButton);
    setTabOrder(m_imageButton, m_zoom);

    // textEdited fires only for typing, so the upper-casing setText does not trigger itself again.
    // The caret is put back because setText moves it to the end.
    connect(m_category, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_category->cursorPosition();
        m_category->setText(text.toUpper());
        m_category->setCursorPosition(at);
    });
    // The filters react to textChanged, so changes made in code refilter as well. This is why
    // showPatient and readArchivedImages block these signals while they clear the fields.
    connect(m_category, &QLineEdit::textChanged, this, &ImageCollectionView::applyFilter);
    connect(m_from, &QLineEdit::textChanged, this, &ImageCollectionView::applyFilter);
    connect(m_to, &QLineEdit::textChanged, this, &ImageCollectionView::applyFilter);
    connect(m_thumbnails, &QCheckBox::toggled, this, &ImageCollectionView::refreshList);
    connect(m_list, &QListWidget::currentRowChanged, this, &ImageCollectionView::rowChosen);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ImageCollectionView::zoom);
    connect(m_zoom, &QPushButton::clicked, this, &ImageCollectionView::zoom);
    connect(m_print, &QPushButton::clicked, this, [this] {
        db::Cursor* cursor = m_source->cursor();
        // Print needs a current item and an installed printImage hook. It sends the row's PATIENT
        // and SEQUENCE.
        if (!cursor || !m_list->currentItem() || !ui::windowLinks().printImage) return;
        ui::windowLinks().printImage(QString::fromStdString(cursor->asString("PATIENT")),
                                  int(cursor->asNumber("SEQUENCE")));
    });
    connect(m_categoryList, &QToolButton::clicked, this, &ImageCollectionView::listCategories);
    connect(m_spelling, &QPushButton::clicked, this, &ImageCollectionView::checkSpelling);
    m_category->installEventFilter(this);
}

// F5 in the category editor opens the category list, and the key is consumed so the editor never
// receives it.
bool ImageCollectionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_category && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        listCategories();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The Image button and the list's context menu share one menu, and it refreshes which actions are
// enabled each time it is about to show.
void ImageCollectionView::buildMenu() {
    m_menu = new QMenu(this);
    m_acquire = m_menu->addAction(AcquireImageItem, this, &ImageCollectionView::acquireImage);
    m_selectSource = m_menu->addAction(SelectSourceItem, this, &ImageCollectionView::selectSource);
    m_copy = m_menu->addAction(CopyImageItem, this, &ImageCollectionView::copyImage);
    m_paste = m_menu->addAction(PasteImageItem, this, &ImageCollectionView::pasteImage);
    m_delete = m_menu->addAction(DeleteImageItem, this, &ImageCollectionView::deleteImage);
    m_readArchived = m_menu->addAction(ReadArchivedItem, this, &ImageCollectionView::readArchivedImages);
    m_import = m_menu->addAction(ImportImageItem, this, &ImageCollectionView::importImage);
    m_export = m_menu->addAction(ExportImageItem, this, &ImageCollectionView::exportImage);
    connect(m_menu, &QMenu::aboutToShow, this, &ImageCollectionView::updateActions);
    connect(m_imageButton, &QPushButton::clicked, this, [this] {
        updateActions();
        PopupMenuAbove(m_menu, m_imageButton);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
}

void ImageCollectionView::setFiles(TFileForm* files) {
    m_files = files;
    const ui::HintTable lookup = files ? ui::HintTable(files->Lookup) : ui::HintTable(nullptr);
    // The hint is created once, the first time a lookup table exists. Later calls only retarget
    // it, including to a null table when files is null.
    if (lookup.get() && !m_hint)
        m_hint = new ui::AutoFillHint(m_category, lookup, TableNo::Lookup, m_hintPanel, ui::AutoFillRight,
                                      QStringLiteral("2"));
    else if (m_hint)
        m_hint->setTable(lookup);
    m_categoryList->setEnabled(lookup.get() != nullptr);
}

// The actions are updated so the Spelling button follows whether a checker is present.
void ImageCollectionView::setSpellChecker(ui::TSpellingForm* checker) {
    m_speller = checker;
    updateActions();
}

void ImageCollectionView::listCategories() {
    if (!m_files || !m_files->Lookup) return;
    // Any pending edit is posted before the list opens. If the post fails, the list is not shown.
    if (m_source->isEditing())
        if (db::Status s = m_source->post(); !s) return Messages::statusError(s);
    ui::TLookupList list(*m_files, QStringLiteral("21"), this);
    list.exec();
    // On accept, the code is read from the lookup cursor the list left on the chosen row. The
    // setText then refilters through textChanged.
    if (list.ResultCode() == ui::ResultDialog::kAccept)
        m_category->setText(QString::fromStdString(m_files->Lookup->asString("CODE")));
}

void ImageCollectionView::checkSpelling() {
    if (!m_speller || !m_list->currentItem()) return;
    // The notes are the image row's: that row is held in edit while they are checked.
    if (db::Status s = m_source->edit(); !s) return Messages::statusError(s);
    m_speller->CheckMemoSpelling(m_notes);
}

// The source and the collection are always switched together so they read the same cursor.
void ImageCollectionView::bind(db::Cursor* cursor) {
    m_source->setCursor(cursor);
    m_collection.setCursor(cursor);
}

// The source is rebound to the practice cursor before the archive is released, so it never points
// at a freed cursor.
void ImageCollectionView::setUp() {
    if (m_archive) {
        bind(m_practice);
        m_archive.reset();
    }
    updateActions();
}

void ImageCollectionView::showPatient(const QString& code) {
    {
        // The blockers stop the three clears from running applyFilter three times. They go out of
        // scope before the patient is shown.
        const QSignalBlocker a(m_category), b(m_from), c(m_to);
        m_category->clear();
        m_from->setDateText(QString());
        m_to->setDateText(QString());
    }
    if (db::Status s = m_collection.showPatient(code); !s) Messages::statusError(s);
    m_source->resync();
}

void ImageCollectionView::setThumbnails(bool on) { m_thumbnails->setChecked(on); }

void ImageCollectionView::applyFilter() {
    // A failed post is reported, but the filter is still applied.
    if (m_source->isEditing())
        if (db::Status s = m_source->post(); !s) Messages::statusError(s);
    const ImageFilter filter{m_category->text(), m_from->dateText(), m_to->dateText()};
    if (db::Status s = m_collection.setFilter(filter); !s) Messages::statusError(s);
    m_source->resync();
}

void ImageCollectionView::refreshList() {
    db::Cursor* cursor = m_source->cursor();
    // m_filling makes rowChosen ignore the currentRowChanged signals raised by clearing and
    // refilling the list.
    m_filling = true;
    m_list->clear();
    db::Status walked;
    if (cursor && !m_collection.patient().isEmpty()) {
        // The walk from first() moves the cursor, so the starting record number is kept in order
        // to return to that row.
        const uint32_t current = cursor->recordNumber();
        const bool thumbnails = m_thumbnails->isChecked();
        int currentRow = -1;
        // A picture whose notes or image cannot be read is listed without them; the first such
        // failure is told once the list is filled.
        FirstFailure unread;
        for (walked = cursor->first(); walked && !cursor->eof(); walked = cursor->next()) {
            const db::Result<std::string> memo = cursor->memoText("NOTES");
            // Only the first two lines of the notes are shown, trimmed. Notes that cannot be read
            // show as blank.
            const QString notes = unread.failed(memo.status()) ? QString() : QString::fromStdString(*memo).section(QLatin1Char('\n'), 0, 1).trimmed();
            // A field width of -10 left-justifies the category in ten characters, so "XRAY"
            // becomes "XRAY" followed by six spaces.
            const QString text = QStringLiteral("%1   %2   #%3\n%4")
                                     .arg(QString::fromStdString(cursor->asString("CATEGORY")), -10)
                                     .arg(dateText(cursor->asDate("DATE")))
                                     .arg(int(cursor->asNumber("SEQUENCE")))
                                     .arg(notes);
            auto* item = new QListWidgetItem(text, m_list);
            item->setData(Qt::UserRole, cursor->recordNumber());
            item->setSizeHint(QSize(kPanelWidth, kPanelHeight));
            if (thumbnails) {
                const db::Result<QByteArray> jpeg = m_collection.pictureBytes();
                if (!unread.failed(jpeg.status()) && !jpeg->isEmpty()) item->setIcon(thumbnail(*jpeg));
            }
            if (cursor->recordNumber() == current) currentRow = m_list->count() - 1;
        }
        // If the starting row was filtered out, the last listed row becomes current. For example,
        // three rows with record 57 gone select row 2.
        if (currentRow < 0 && m_list->count() > 0) currentRow = m_list->count() - 1;
        // The cursor is moved back only when the walk finished without error, so a failed walk
        // does not also jump rows.
        if (walked && currentRow >= 0) {
            walked = cursor->goTo(m_list->item(currentRow)->data(Qt::UserRole).toUInt());
            m_list->setCurrentRow(currentRow);
        }
        unread.report();
    }
    m_filling = false;
    m_source->fieldWritten(-1, nullptr);
    updateActions();
    // The pictures read so far stay listed; the one that could not be read is told.
    Messages::statusError(walked);
}

void ImageCollectionView::rowChosen() {
    if (m_filling || !m_list->currentItem()) return;
    // The source moves to the record number stored on the item, not to the list position.
    if (db::Status s = m_source->goTo(m_list->currentItem()->data(Qt::UserRole).toUInt()); !s)
        Messages::statusError(s);
    updateActions();
}

void ImageCollectionView::updateActions() {
    // Nothing is enabled until a cursor and a patient are both set. In archive mode, own is false,
    // which blocks acquiring, pasting, importing, deleting and spelling.
    const bool open = m_source->cursor() != nullptr && !m_collection.patient().isEmpty();
    const bool row = open && m_list->currentItem() != nullptr;
    const bool own = open && !m_archive;
    m_imageButton->setEnabled(open);
    for (QAction* a : {m_acquire, m_paste, m_import}) a->setEnabled(own);
    m_delete->setEnabled(own && row);
    // Read Archived stays enabled while an archive is shown, so another archive can be opened in
    // its place.
    m_readArchived->setEnabled(open);
    for (QAction* a : {m_copy, m_export}) a->setEnabled(row);
    m_zoom->setEnabled(row);
    m_print->setEnabled(row && ui::windowLinks().printImage);
    m_spelling->setEnabled(own && row && m_speller);
}

// A failed read is reported and gives a null image, and the callers treat a null image as no
// picture.
QImage ImageCollectionView::currentPicture() {
    const db::Result<QByteArray> bytes = m_collection.pictureBytes();
    return ReportFailure(bytes) ? QImage() : DecodePicture(*bytes);
}

void ImageCollectionView::addPictures(const QList<QByteArray>& jpegs) {
    // Empty input and archive mode add nothing. A pending edit is posted first, and if that post
    // fails nothing is added.
    if (jpegs.isEmpty() || m_archive) return;
    if (m_source->isEditing())
        if (db::Status s = m_source->post(); !s) return Messages::statusError(s);
    const db::Status s = m_collection.addImages(jpegs);
    // The record number is taken right after addImages, from the row the cursor is then on. After
    // the resync, the list item carrying that number is made current.
    const uint32_t added = m_source->cursor()->recordNumber();
    if (!s) Messages::statusError(s);
    m_source->resync();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toUInt() == added) m_list->setCurrentRow(i);
}

void ImageCollectionView::acquireImage() {
    const auto settings = platform::WorkstationSettings();
    QList<QByteArray> jpegs;
    // Every scanned page is turned into JPEG bytes and all of them are added in one call.
    for (const QImage& page : AcquireImages(*m_scanner, *settings, this)) jpegs << JpegFileBytes(page);
    addPictures(jpegs);
}

void ImageCollectionView::selectSource() {
    const auto settings = platform::WorkstationSettings();
    SelectImageSource(*m_scanner, *settings, this);
}

void ImageCollectionView::copyImage() {
    HourglassCursor hourglass;
    const QImage image = currentPicture();
    // A null picture leaves the clipboard as it was.
    if (!image.isNull()) QGuiApplication::clipboard()->setImage(image);
}

void ImageCollectionView::pasteImage() {
    HourglassCursor hourglass;
    const QImage image = ClipboardPicture();
    // A clipboard without an image gives an error and adds nothing.
    if (image.isNull()) return Messages::error(NoPictureToPaste);
    addPictures({JpegFileBytes(image)});
}

void ImageCollectionView::deleteImage() {
    if (m_archive || !m_list->currentItem()) return;
    // Only Yes deletes. No and Cancel leave the row.
    if (Messages::confirm(DeleteImageQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes) return;
    if (db::Status s = m_source->deleteRecord(); !s) Messages::statusError(s);
    m_source->resync();
}

void ImageCollectionView::readArchivedImages() {
    QString path = ChooseFile(false, ReadArchivedItem, TableFilter, QStringLiteral("dbf"));
    if (path.isEmpty()) return;
    const QString chosen = path;
    // A bare file name, such as "old.dbf", is looked up in the data directory. The name as chosen
    // is kept for the error message.
    if (QFileInfo(path).isRelative() && !path.contains(QLatin1Char('/'))) path = DataDir() + path;
    if (m_source->isEditing())
        if (db::Status s = m_source->post(); !s) return Messages::statusError(s);
    auto archive = OpenImageArchive(path);
    if (!archive) {
        // The practice's own images stay shown.
        Messages::error(ArchiveOpenError + chosen);
        return;
    }
    // The new archive takes the place of m_archive before both the source and the collection are
    // bound to it.
    m_archive = std::move(*archive);
    bind(m_archive.get());
    // The same patient is reshown from the archive, and the filter fields are then cleared without
    // refiltering.
    if (db::Status s = m_collection.showPatient(m_collection.patient()); !s)
        Messages::statusError(s);
    {
        const QSignalBlocker a(m_category), b(m_from), c(m_to);
        m_category->clear();
        m_from->setDateText(QString());
        m_to->setDateText(QString());
    }
    m_source->resync();
}

void ImageCollectionView::importImage() {
    const QString path = ChooseFile(false, ImportImageItem, JpegFilter, QStringLiteral("jpg"));
    if (path.isEmpty()) return;
    const StoredPicture picture = ReadPictureFile(path, PictureFormat::Jpeg);
    // A file that cannot be read as JPEG shows its error and adds nothing.
    if (!picture.ok()) return Messages::error(picture.error);
    addPictures({picture.bytes});
}

void ImageCollectionView::exportImage() {
    const db::Result<QByteArray> bytes = m_collection.pictureBytes();
    if (!bytes.ok()) return Messages::statusError(bytes.status());
    // A row with no picture returns before the save dialog is shown.
    if (bytes->isEmpty()) return;
    const QString path = ChooseFile(true, ExportImageItem, JpegFilter, QStringLiteral("jpg"));
    if (path.isEmpty()) return;
    if (const QString error = WritePictureFile(path, *bytes); !error.isEmpty()) Messages::error(error);
}

void ImageCollectionView::zoom() {
    if (!m_list->currentItem()) return;
    db::Cursor* cursor = m_source->cursor();
    // The window opens on the current picture, titled by PATIENT and SEQUENCE. A null result is
    // not recorded.
    if (auto* form = TZoomImageForm::open(currentPicture(), QString::fromStdString(cursor->asString("PATIENT")),
                                          int(cursor->asNumber("SEQUENCE"))))
        m_zooms.append(form);
}

// The search runs from the newest entry backwards and skips entries that test false, so it returns
// the most recent zoom window still held.
TZoomImageForm* ImageCollectionView::lastZoom() const {
    for (auto it = m_zooms.rbegin(); it != m_zooms.rend(); ++it)
        if (*it) return *it;
    return nullptr;
}

}  // namespace tolvenix::patients
