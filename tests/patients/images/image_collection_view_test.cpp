/*
 * Exercises ImageCollectionView, the widget that lists one patient's Images rows, through its
 * filter edits, actions, list and zoom window. The fixture builds the table, wraps its cursor in a
 * DataSource the view reads from, and shows patient A, whose rows are 1 and 2; B's row 9 never
 * lists. File dialogs and message boxes come from the ImageWidgetTest base as m_files and
 * m_messages, each answered before the action that asks. listed() reads items back through a
 * second read-only cursor, so the checks never move the view's own cursor.
 */
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include "core/data/data_dictionary.h"
#include "core/practice_table_test_util.h"
#include "core/ui/kit/date_edit.h"
#include "patients/images/image_widget_fixture.h"
#include "patients/images/picture_bytes.h"
#include "patients/images/picture_files.h"
#include "patients/ui/images/image_collection_view.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/images/zoom_image_form.h"
#include "platform/scanning/sane_session.h"
#include "tolvenix/db/date.h"

namespace tolvenix::patients {
namespace {

using test::PracticeRow;

class ImageCollectionViewTest : public test::ImageWidgetTest {
protected:
    void SetUp() override {
        ImageWidgetTest::SetUp();
        m_cursor = test::createPracticeTable(
            m_dir, TableNo::Images,
            {PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "XRAY"}, {"DATE", "20260110"}, {"SEQUENCE", "1"}},
             PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "PERIO"}, {"DATE", "20260315"}, {"SEQUENCE", "2"}},
             PracticeRow{{"PATIENT", "B"}, {"CATEGORY", "XRAY"}, {"DATE", "20260101"}, {"SEQUENCE", "9"}}});
        ASSERT_TRUE(m_cursor);
        m_source = std::make_unique<ui::DataSource>(m_cursor.get());
        m_view = std::make_unique<ImageCollectionView>(m_source.get());
        m_view->showPatient("A");
    }

    void TearDown() override {
        // Torn down in reverse order of creation: the view uses the source and the source holds
        // the raw cursor, so each goes before what it uses.
        m_view.reset();
        m_source.reset();
        m_cursor.reset();
        ImageWidgetTest::TearDown();
    }

    // The sequences of the listed rows, read from the table by their record numbers.
    QList<int> listed() {
        QList<int> sequences;
        auto reader = db::testing::openCursor(m_cursor->table().path(), db::AccessMode::ReadOnly);
        for (int i = 0; i < m_view->list()->count(); ++i) {
            // Each item carries its record number in Qt::UserRole, and goTo on the second cursor
            // turns it back into a sequence.
            EXPECT_TRUE(reader->goTo(m_view->list()->item(i)->data(Qt::UserRole).toUInt()));
            sequences << int(reader->asNumber("SEQUENCE"));
        }
        return sequences;
    }

    QByteArray currentPicture() { return *m_view->collection().pictureBytes(); }

    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<ui::DataSource> m_source;
    std::unique_ptr<ImageCollectionView> m_view;
};

TEST_F(ImageCollectionViewTest, ListsThePatientThroughTheFilterEdits) {
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    // Filter edits apply as they change, with no separate apply step.
    m_view->categoryEdit()->setText("XRAY");
    EXPECT_EQ(listed(), (QList<int>{1}));
    m_view->categoryEdit()->clear();
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    m_view->dateFromEdit()->setDateText("6/1/2026");
    m_view->dateToEdit()->setDateText("1/1/2026");
    EXPECT_EQ(listed(), QList<int>{}) << "From after To";
    m_view->dateFromEdit()->setDateText("");
    m_view->dateToEdit()->setText("99/99/2026");
    EXPECT_EQ(listed(), QList<int>{}) << "no such date";
    m_view->showPatient("A");
    EXPECT_EQ(m_view->dateToEdit()->dateText(), "  /  /    ") << "showing the page empties the filters";
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
}

// Three sheets from the feeder: three rows after the patient's last number (whatever the
// filter shows), each dated today and each a JPEG of the scanned size.
TEST_F(ImageCollectionViewTest, AcquiresEveryFeederPageAsANewRow) {
    rememberScanner({QStringLiteral("Automatic Document Feeder"), QStringLiteral("Gray"), 50, {}});
    // While scanning, the filter shows only row 1, yet numbering starts after the patient's last,
    // 2, so the ten sheets take 3 to 12.
    m_view->categoryEdit()->setText("XRAY");
    acceptScanOptions();
    m_view->acquireAction()->trigger();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    m_view->categoryEdit()->clear();
    const QList<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // the test feeder holds ten sheets
    EXPECT_EQ(listed(), expected);
    // One sheet scanned the same way gives the size every row must have.
    QString error;
    auto session = platform::SaneSession::open("test:0", &error);
    ASSERT_TRUE(session && session->apply(platform::ScannerSettings::options(*platform::WorkstationSettings()), &error));
    QImage sheet;
    ASSERT_EQ(session->readPage(&sheet, &error), platform::SaneSession::PageStatus::Page);
    session.reset();
    auto reader = db::testing::openCursor(m_cursor->table().path(), db::AccessMode::ReadOnly);
    ASSERT_TRUE(reader->setIndex("KEY").ok());
    int rows = 0;
    for (db::Status s = reader->first(); s && !reader->eof(); s = reader->next()) {
        // Only A's rows from 3 up are scanned ones. Each must be a JPEG dated 2026-07-04 that
        // decodes to the sheet's size, and there must be exactly ten.
        if (reader->asString("PATIENT") != "A" || reader->asNumber("SEQUENCE") < 3) continue;
        ++rows;
        EXPECT_EQ(reader->asDate("DATE"), db::julianDay(2026, 7, 4));
        auto bytes = reader->memoBytes("PICTURE");
        const QByteArray jpeg(bytes->data(), qsizetype(bytes->size()));
        EXPECT_EQ(DecodedFormat(jpeg), PictureFormat::Jpeg);
        EXPECT_EQ(DecodePicture(jpeg).size(), sheet.size());
    }
    EXPECT_EQ(rows, 10);
}

TEST_F(ImageCollectionViewTest, ImportsExportsPastesAndDeletes) {
    const QByteArray jpeg = encoded(picture(40, 30), "JPG");
    const QString jpegPath = writeFile("scan.jpg", jpeg);
    const QString pngPath = writeFile("shot.jpg", encoded(picture(40, 30), "PNG"));
    // A real JPEG, a PNG and plain text, all named .jpg, so the import must judge the content, not
    // the name.
    const QString textPath = writeFile("readme.jpg", "plain words");
    const QStringList before = dataFiles();

    m_files.answer(jpegPath);
    m_view->importAction()->trigger();
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(sha256(currentPicture()), sha256(jpeg)) << "the new row is current and keeps the bytes";
    // The file dialog was asked for the jpg suffix in the data folder.
    EXPECT_EQ(m_files.lastSuffix(), "jpg");
    EXPECT_EQ(m_files.lastFolder(), DataDir());

    m_files.answer(pngPath);
    m_view->importAction()->trigger();
    // PNG bytes are stored converted to JPEG.
    EXPECT_EQ(DecodedFormat(currentPicture()), PictureFormat::Jpeg);
    m_files.answer(textPath);
    m_view->importAction()->trigger();
    // Text is refused with its path in the message and adds no row.
    EXPECT_EQ(m_messages.lastText(), NotAPictureFile.arg(textPath));
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(dataFiles(), before) << "nothing staged in the data folder";

    // Row 2 is the imported JPEG, sequence 3, so its export must match the file byte for byte.
    m_view->list()->setCurrentRow(2);
    const QString out = folder() + "/out.jpg";
    m_files.answer(out);
    m_view->exportAction()->trigger();
    EXPECT_EQ(sha256(readFile(out)), sha256(jpeg));

    // An empty clipboard gives a message; a 12 by 34 image becomes a new current row of that size.
    QGuiApplication::clipboard()->clear();
    m_view->pasteAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), NoPictureToPaste);
    QGuiApplication::clipboard()->setImage(picture(12, 34));
    m_view->pasteAction()->trigger();
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(DecodePicture(currentPicture()).size(), QSize(12, 34));

    // Cancel keeps every row; Yes deletes the current row, the pasted 5.
    m_messages.answer(MessageAnswer::Cancel);
    m_view->deleteAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), DeleteImageQuestion);
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4, 5}));
    m_messages.answer(MessageAnswer::Yes);
    m_view->deleteAction()->trigger();
    EXPECT_EQ(listed(), (QList<int>{1, 2, 3, 4}));
}

// An archive must be an Images table: any other file is refused and the practice's own images
// stay. An archive is shown read-only, without adding or deleting, until the window's set-up.
TEST_F(ImageCollectionViewTest, ReadsArchivedImagesReadOnly) {
    db::testing::TempDir other;
    test::createPracticeTable(other, TableNo::Images,
                              {PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "OLD"}, {"DATE", "20200101"}, {"SEQUENCE", "7"}}});
    test::createPracticeTable(other, TableNo::Recall, {});
    const QString archive = QString::fromStdString(other.path(TableFileName("DATA", TableNo::Images).toStdString()));
    const QString notImages = QString::fromStdString(other.path(TableFileName("DATA", TableNo::Recall).toStdString()));

    // A Recall table is refused: the message is the error text followed by the path, the practice
    // rows stay listed, and the dialog asked for dbf files.
    m_files.answer(notImages);
    m_view->readArchivedAction()->trigger();
    EXPECT_EQ(m_messages.lastText(), ArchiveOpenError + notImages);
    EXPECT_FALSE(m_view->showingArchive());
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    EXPECT_EQ(m_files.lastSuffix(), "dbf");

    m_view->readArchivedAction()->trigger();  // cancelled: nothing happens
    EXPECT_FALSE(m_view->showingArchive());

    m_files.answer(archive);
    // The archive lists only its single OLD row, with acquiring, pasting, importing and deleting
    // off but export still on.
    m_view->readArchivedAction()->trigger();
    ASSERT_TRUE(m_view->showingArchive());
    EXPECT_EQ(m_view->list()->count(), 1);
    EXPECT_TRUE(m_view->list()->item(0)->text().startsWith("OLD"));
    for (QAction* a : {m_view->acquireAction(), m_view->pasteAction(), m_view->importAction(), m_view->deleteAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(m_view->exportAction()->isEnabled());

    // setUp ends archive mode, and showing A again returns to the practice table with importing
    // enabled.
    m_view->setUp();
    m_view->showPatient("A");
    EXPECT_FALSE(m_view->showingArchive());
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    EXPECT_TRUE(m_view->importAction()->isEnabled());
}

TEST_F(ImageCollectionViewTest, ThumbnailsAndButtons) {
    m_files.answer(writeFile("wide.jpg", encoded(picture(200, 100), "JPG")));
    m_view->importAction()->trigger();
    // Icons appear only once thumbnails are on, and only for rows with a picture; the fixture's
    // own rows have none.
    EXPECT_TRUE(m_view->list()->item(2)->icon().isNull());
    m_view->setThumbnails(true);
    EXPECT_FALSE(m_view->list()->item(2)->icon().isNull());
    EXPECT_TRUE(m_view->list()->item(0)->icon().isNull()) << "a row without a picture draws none";
    // Print stays off while no print window is linked (the next test enables it through
    // printImage), and spelling stays off.
    EXPECT_FALSE(m_view->printButton()->isEnabled());
    EXPECT_FALSE(m_view->spellingButton()->isEnabled());
    EXPECT_TRUE(m_view->zoomButton()->isEnabled());
}

// With the print window installed, Print hands over the chosen picture's patient and sequence.
TEST_F(ImageCollectionViewTest, PrintHandsThePictureToThePrintWindow) {
    QStringList printed;
    // The lambda captures a local list by reference, so the link is cleared before the test
    // returns.
    ui::windowLinks().printImage = [&printed](const QString& patient, int sequence) {
        printed << QStringLiteral("%1/%2").arg(patient).arg(sequence);
    };
    m_files.answer(writeFile("big.jpg", encoded(picture(80, 40), "JPG")));
    m_view->importAction()->trigger();
    ASSERT_TRUE(m_view->printButton()->isEnabled());
    m_view->printButton()->click();
    m_view->zoomButton()->click();
    TZoomImageForm* zoom = m_view->lastZoom();
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->printButton()->isEnabled());
    zoom->printButton()->click();
    ui::windowLinks().printImage = nullptr;
    ASSERT_EQ(printed.size(), 2);
    // The view's Print and the zoom window's Print hand over the same patient and sequence.
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_FALSE(printed[0].startsWith('/')) << printed[0].toStdString();  // the patient's code
}

// The zoom window: nothing for a row without a picture; actual size and the two fits.
TEST_F(ImageCollectionViewTest, ZoomShowsThePictureFitted) {
    m_view->list()->setCurrentRow(0);
    m_view->zoomButton()->click();
    EXPECT_EQ(m_view->lastZoom(), nullptr);

    m_files.answer(writeFile("big.jpg", encoded(picture(800, 400), "JPG")));
    m_view->importAction()->trigger();
    m_view->zoomButton()->click();
    TZoomImageForm* zoom = m_view->lastZoom();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->windowTitle(), ZoomImageCaption);
    EXPECT_EQ(zoom->shownSize(), QSize(800, 400));
    // Print is off here because no print link is set.
    EXPECT_FALSE(zoom->printButton()->isEnabled());
    zoom->resize(500, 400);
    const int bar = zoom->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize box = zoom->scrollBox()->size();
    // For this 2:1 picture, fit width expects the box width less two scroll bars and a height of
    // half the box width. Fit height expects twice the box height and the box height less two
    // scroll bars.
    zoom->fitWidthButton()->click();
    EXPECT_EQ(zoom->shownSize(), QSize(box.width() - 2 * bar, 400 * box.width() / 800));
    zoom->fitHeightButton()->click();
    EXPECT_EQ(zoom->shownSize(), QSize(800 * box.height() / 400, box.height() - 2 * bar));
    zoom->showActualButton()->click();
    EXPECT_EQ(zoom->shownSize(), QSize(800, 400));
    zoom->closeButton()->click();
    // Closing defers the window's deletion; sending the posted DeferredDelete events runs it now,
    // so lastZoom can be seen empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_view->lastZoom(), nullptr) << "freed when closed";
}

}  // namespace
}  // namespace tolvenix::patients
