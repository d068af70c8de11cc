/*
 * Tests the photo menu and photo frame over a one-row patient table. Each test drives a menu
 * action through the fixture's scripted file dialogs, messages, the clipboard or the SANE test
 * scanner, then reads the PICTURE memo back from the cursor to see what was stored. The menu and
 * the frame share one DataSource, so a change made by the menu shows in the frame's size and
 * visibility. The source's state afterwards tells whether the action posted (Browse) or left the
 * row in Edit for the window to post.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>

#include "core/data/data_dictionary.h"
#include "core/practice_table_test_util.h"
#include "core/ui/kit/data_source.h"
#include "patients/images/image_widget_fixture.h"
#include "patients/images/picture_fit.h"
#include "patients/images/picture_bytes.h"
#include "patients/images/picture_files.h"
#include "patients/ui/images/photo_frame.h"
#include "patients/ui/images/photo_menu.h"

namespace tolvenix::patients {
namespace {

// Fixture with one patient row (CODE "A"), a menu with default options and a frame on the same
// source and field; the frame is parented to m_page, which owns it, so it is held as a raw
// pointer.
class PhotoMenuTest : public test::ImageWidgetTest {
protected:
    void SetUp() override {
        ImageWidgetTest::SetUp();
        m_cursor = test::createPracticeTable(m_dir, TableNo::Patient, {test::PracticeRow{{"CODE", "A"}}});
        ASSERT_TRUE(m_cursor);
        m_source = std::make_unique<ui::DataSource>(m_cursor.get());
        // Under these default options the tests expect insert and delete to leave the row in Edit;
        // other options are tried by building a second menu on the same source.
        m_menu = std::make_unique<PhotoMenu>(m_source.get(), QStringLiteral("PICTURE"), PhotoMenuOptions{}, nullptr);
        m_page = std::make_unique<QWidget>();
        m_frame = new PhotoFrame(m_source.get(), QStringLiteral("PICTURE"), true, m_page.get());
    }

    // The page goes first, taking the frame with it, so nothing built on the source outlives the
    // source or its cursor.
    void TearDown() override {
        m_page.reset();
        m_menu.reset();
        m_source.reset();
        m_cursor.reset();
        ImageWidgetTest::TearDown();
    }

    // An empty array means either no photo or a failed read; the tests treat both alike.
    QByteArray storedPhoto() {
        auto bytes = m_cursor->memoBytes("PICTURE");
        return bytes.ok() ? QByteArray(bytes->data(), qsizetype(bytes->size())) : QByteArray();
    }

    // The bytes are set on the cursor directly while the source is in edit; resync after the post
    // brings the source back in step with the cursor before the next check.
    void givePhoto(const QByteArray& bytes) {
        ASSERT_TRUE(m_source->edit().ok());
        ASSERT_TRUE(m_cursor->setMemoBytes("PICTURE", bytes.toStdString()).ok());
        ASSERT_TRUE(m_source->post().ok());
        m_source->resync();
    }

    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<ui::DataSource> m_source;
    std::unique_ptr<PhotoMenu> m_menu;
    std::unique_ptr<QWidget> m_page;
    PhotoFrame* m_frame = nullptr;
};

TEST_F(PhotoMenuTest, ItemsInOrderWithSaveAndDeleteOnlyForAPhoto) {
    QStringList items;
    for (QAction* a : m_menu->menu()->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"&Acquire Photo", "&Select Source...", "&Copy Photo", "&Paste Photo",
                                  "&Delete Photo", "&Insert New Photo from File", "Save Photo to &File"}));
    m_menu->updateItems();
    EXPECT_FALSE(m_menu->saveAction()->isEnabled());
    EXPECT_FALSE(m_menu->deleteAction()->isEnabled());
    EXPECT_TRUE(m_menu->insertAction()->isEnabled());
    EXPECT_TRUE(m_frame->isHidden()) << "no photo, no frame on the patient window";
    givePhoto(BitmapFileBytes(picture(440, 220)));
    m_menu->updateItems();
    EXPECT_TRUE(m_menu->saveAction()->isEnabled());
    EXPECT_TRUE(m_menu->deleteAction()->isEnabled());
    // A 440 x 220 picture gets a frame with its longer side set to 220 and the other scaled to
    // match: 220 x 110.
    EXPECT_EQ(m_frame->size(), QSize(220, 110));

    // Options {false, false} hide copy and paste.
    PhotoMenu guarantor(m_source.get(), QStringLiteral("PICTURE"), {false, false}, nullptr);
    EXPECT_FALSE(guarantor.copyAction()->isVisible());
    EXPECT_FALSE(guarantor.pasteAction()->isVisible());
}

// Insert from file: a bitmap keeps its bytes, another picture becomes a bitmap, a text file is
// refused; the file is read where it lies and nothing is staged in the data folder.
TEST_F(PhotoMenuTest, InsertsFromFileKeepingConvertingOrRefusing) {
    const QByteArray bmp = encoded(picture(30, 20), "BMP");
    const QString bmpPath = writeFile("photo.bmp", bmp);
    const QString pngPath = writeFile("photo.png", encoded(picture(30, 20), "PNG"));
    // A text file with a .bmp name, so the refusal must come from the content, not the suffix.
    const QString textPath = writeFile("notes.bmp", "not a picture");
    // Taken before any insert to show later that no staging copy was written into the data folder.
    const QStringList before = dataFiles();

    m_files.answer(bmpPath);
    m_menu->insertAction()->trigger();
    EXPECT_EQ(sha256(storedPhoto()), sha256(bmp));
    EXPECT_EQ(m_source->state(), ui::DataSetState::Edit) << "left for the window's own post";
    EXPECT_EQ(m_files.lastFolder(), DataDir());
    EXPECT_EQ(m_files.lastSuffix(), "bmp");

    m_files.answer(pngPath);
    m_menu->insertAction()->trigger();
    EXPECT_EQ(DecodedFormat(storedPhoto()), PictureFormat::Bitmap);
    EXPECT_EQ(DecodePicture(storedPhoto()).size(), QSize(30, 20));
    // Kept so that the refused insert below can be shown to leave it untouched.
    const QByteArray converted = storedPhoto();

    m_files.answer(textPath);
    m_menu->insertAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), NotAPictureFile.arg(textPath));
    EXPECT_EQ(storedPhoto(), converted) << "a refused file changes nothing";
    EXPECT_EQ(dataFiles(), before);

    // Options {true, true} make insert post straight away instead of leaving Edit.
    PhotoMenu employee(m_source.get(), QStringLiteral("PICTURE"), {true, true}, nullptr);
    m_files.answer(bmpPath);
    employee.insertAction()->trigger();
    EXPECT_EQ(m_source->state(), ui::DataSetState::Browse) << "the employee window posts at once";
    EXPECT_EQ(sha256(storedPhoto()), sha256(bmp));
}

// What a record window hosts: its photo button and the frame's right click open the menu, and
// the frame reports each new size so that the window can place it.
TEST_F(PhotoMenuTest, OpensFromTheButtonAndTheFrame) {
    QPushButton button("&Photo...", m_page.get());
    m_menu->attachButton(&button);
    m_menu->attachFrame(m_frame);
    m_page->setGeometry(100, 400, 400, 300);
    button.move(10, 250);
    m_page->show();
    button.click();
    EXPECT_TRUE(m_menu->menu()->isVisible());
    // The menu opens above the button: its bottom edge in global coordinates is no lower than the
    // button's top.
    EXPECT_LE(m_menu->menu()->geometry().bottom(), button.mapToGlobal(QPoint(0, 0)).y()) << "just above the button";
    m_menu->menu()->hide();
    // Emitting the frame's context-menu signal opens the menu the same way a right click would.
    emit m_frame->customContextMenuRequested(QPoint(3, 3));
    EXPECT_TRUE(m_menu->menu()->isVisible());
    m_menu->menu()->hide();

    QList<QSize> sizes;
    QObject::connect(m_frame, &PhotoFrame::frameResized, [&](const QSize& size) { sizes << size; });
    QGuiApplication::clipboard()->setImage(picture(300, 150));
    m_menu->pasteAction()->trigger();
    ASSERT_FALSE(sizes.isEmpty());
    // A pasted 300 x 150 picture gives a 220 x 110 frame, and the frame reports that size through
    // frameResized.
    EXPECT_EQ(sizes.last(), QSize(220, 110));
    EXPECT_TRUE(m_frame->isVisible());
}

TEST_F(PhotoMenuTest, SavesThePhotoByteForByte) {
    const QByteArray bmp = encoded(picture(17, 9), "BMP");
    givePhoto(bmp);
    const QString out = folder() + "/saved.bmp";
    m_files.answer(out);
    m_menu->saveAction()->trigger();
    EXPECT_EQ(m_files.lastSuffix(), "bmp");
    EXPECT_EQ(sha256(readFile(out)), sha256(bmp));
}

// Answering No to "Delete photo?" keeps the photo. Yes clears it but leaves the row in Edit, so
// cancelling the edit brings back the stored bytes.
TEST_F(PhotoMenuTest, DeleteAsksAndACancelledEditKeepsThePhoto) {
    const QByteArray bmp = encoded(picture(17, 9), "BMP");
    givePhoto(bmp);
    m_messages.answer(MessageAnswer::No);
    m_menu->deleteAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), "Delete photo?");
    EXPECT_EQ(m_messages.shown().last().buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(storedPhoto(), bmp);
    m_messages.answer(MessageAnswer::Yes);
    m_menu->deleteAction()->trigger();
    EXPECT_TRUE(storedPhoto().isEmpty());
    EXPECT_EQ(m_source->state(), ui::DataSetState::Edit);
    m_source->cancel();
    EXPECT_EQ(storedPhoto(), bmp);
}

// An empty clipboard and a text-only clipboard are each refused with one message and store
// nothing. An image is stored as a bitmap and posted at once. Copy then puts the stored picture
// back onto the cleared clipboard.
TEST_F(PhotoMenuTest, PastesAndCopiesThroughTheClipboard) {
    QGuiApplication::clipboard()->clear();
    m_menu->pasteAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), NoPictureToPaste);
    EXPECT_TRUE(storedPhoto().isEmpty());
    QGuiApplication::clipboard()->setText("words");
    m_menu->pasteAction()->trigger();
    EXPECT_EQ(m_messages.shown().size(), 2);

    QGuiApplication::clipboard()->setImage(picture(25, 40));
    m_menu->pasteAction()->trigger();
    EXPECT_EQ(m_source->state(), ui::DataSetState::Browse) << "paste posts";
    EXPECT_EQ(DecodedFormat(storedPhoto()), PictureFormat::Bitmap);
    EXPECT_EQ(DecodePicture(storedPhoto()).size(), QSize(25, 40));
    // 25 x 40 gives a frame of 220 * 25 / 40 = 137.5, truncated to 137 wide and 220 high.
    EXPECT_EQ(m_frame->size(), QSize(137, 220));

    QGuiApplication::clipboard()->clear();
    m_menu->copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(25, 40));
}

// A flatbed colour scan becomes the photo as bitmap bytes of the scanned size, which the
// record's post reduces to the frame.
TEST_F(PhotoMenuTest, AcquiresAFlatbedColourPhotoAsABitmap) {
    acceptScanOptions();
    m_menu->acquireAction()->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    const QByteArray photo = storedPhoto();
    ASSERT_EQ(DecodedFormat(photo), PictureFormat::Bitmap);
    const QImage image = DecodePicture(photo);
    // 80 mm at 100 dpi is 80 / 25.4 * 100 = 314.96 and 100 mm is 393.7; both are truncated.
    EXPECT_EQ(image.size(), QSize(314, 393));  // 80 x 100 mm at 100 dpi
    EXPECT_FALSE(image.isGrayscale());
    EXPECT_EQ(m_source->state(), ui::DataSetState::Edit);
    ASSERT_TRUE(FitPhotoOnPost(*m_cursor).ok());  // the record's rule on post
    // Fitting on post brings the 314 x 393 scan to 220 high and 220 * 314 / 393 = 175.8, so 175
    // wide.
    EXPECT_EQ(DecodePicture(storedPhoto()).size(), QSize(175, 220));
}

TEST_F(PhotoMenuTest, AScanErrorLeavesThePhotoAndSaysWhy) {
    const QByteArray bmp = encoded(picture(17, 9), "BMP");
    givePhoto(bmp);
    // A grey 50 dpi scan whose reads return an I/O error, with the SANE test backend standing in
    // for the scanner.
    rememberScanner({QStringLiteral("Flatbed"), QStringLiteral("Gray"), 50, {}},
                    {{"read-return-value", "SANE_STATUS_IO_ERROR"}});
    acceptScanOptions();
    m_menu->acquireAction()->trigger();
    EXPECT_TRUE(m_messages.lastText().startsWith("The scan failed: ")) << m_messages.lastText().toStdString();
    EXPECT_EQ(storedPhoto(), bmp);
    // The failed scan leaves the earlier photo in place and the row in Browse, not left open for
    // editing.
    EXPECT_EQ(m_source->state(), ui::DataSetState::Browse);
}

}  // namespace
}  // namespace tolvenix::patients
