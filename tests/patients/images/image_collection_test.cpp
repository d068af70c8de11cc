/*
 * Drives ImageCollection over a temporary Images table. showPatient narrows the cursor to one
 * patient's rows, and setFilter narrows further by category and a date span typed as masked text.
 * lastSequence and addImages number new pictures, and pictureBytes reads the current row's
 * picture. shownSequences walks the cursor itself, so it reports exactly the rows the collection
 * left visible. Further tests route writes through a fault-injecting file system to check a failed
 * add, and open tables as read-only archives.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "core/data/data_dictionary.h"
#include "core/practice_table_test_util.h"
#include "core/shell/clock.h"
#include "patients/images/image_collection.h"
#include "patients/images/picture_bytes.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::patients {
namespace {

using test::PracticeRow;

// Patient A has XRAY, PERIO and XRAY pictures from January, March and May; patient B one
// numbered far above them.
std::unique_ptr<db::Cursor> imagesTable(const db::testing::TempDir& dir) {
    // Patient B's sequence 40 shows that numbering counts only the shown patient's rows.
    return test::createPracticeTable(
        dir, TableNo::Images,
        {PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "XRAY"}, {"DATE", "20260110"}, {"SEQUENCE", "1"}},
         PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "PERIO"}, {"DATE", "20260315"}, {"SEQUENCE", "2"}},
         PracticeRow{{"PATIENT", "B"}, {"CATEGORY", "XRAY"}, {"DATE", "20260101"}, {"SEQUENCE", "40"}},
         PracticeRow{{"PATIENT", "A"}, {"CATEGORY", "XRAY"}, {"DATE", "20260520"}, {"SEQUENCE", "3"}}});
}

QList<int> shownSequences(db::Cursor& cursor) {
    QList<int> list;
    for (db::Status s = cursor.first(); s && !cursor.eof(); s = cursor.next()) list << int(cursor.asNumber("SEQUENCE"));
    return list;
}

TEST(ImageCollection, ShowsThePatientsRowsThroughTheFilters) {
    db::testing::TempDir dir;
    auto cursor = imagesTable(dir);
    ASSERT_TRUE(cursor);
    ImageCollection images(cursor.get());
    ASSERT_TRUE(images.showPatient("A").ok());
    EXPECT_EQ(shownSequences(*cursor), (QList<int>{1, 2, 3}));
    const QString none = QStringLiteral("  /  /    ");
    struct Case {
        ImageFilter filter;
        QList<int> shown;
    };
    // The category matches whole after trimming and upper-casing, so " xray " finds 1 and 3 but
    // "XRA" finds none. Both date bounds include their day: from 3/1 keeps 3/15 and 5/20, and to
    // 3/15 keeps 3/15. A reversed, impossible or half-typed date, or odd punctuation, shows
    // nothing yet still returns ok, and the empty filter brings back all three rows.
    const Case cases[] = {
        {{"XRAY", none, none}, {1, 3}},
        {{" xray ", none, none}, {1, 3}},
        {{"XRA", none, none}, {}},
        {{"", " 3/ 1/2026", none}, {2, 3}},
        {{"", none, " 3/15/2026"}, {1, 2}},
        {{"XRAY", " 1/ 1/2026", " 4/30/2026"}, {1}},
        {{"", " 6/ 1/2026", " 1/ 1/2026"}, {}},  // From after To
        {{"", "13/45/2026", none}, {}},          // no such date
        {{"", none, " 3/  /    "}, {}},          // half typed
        {{"O'BR\"IEN[]", none, none}, {}},
        {{"", none, none}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(images.setFilter(c.filter).ok()) << c.filter.category.toStdString();
        EXPECT_EQ(shownSequences(*cursor), c.shown)
            << c.filter.category.toStdString() << "|" << c.filter.dateFrom.toStdString() << "|"
            << c.filter.dateTo.toStdString();
    }
}

// A new picture numbers after the highest of the patient's whole range, whatever the filter
// shows: a list filtered to PERIO (number 2) must not give a second number 3.
TEST(ImageCollection, NumbersNewRowsAfterTheWholeRange) {
    db::testing::TempDir dir;
    auto cursor = imagesTable(dir);
    ASSERT_TRUE(cursor);
    TestClock clock(QDateTime(QDate(2026, 7, 4), QTime(10, 0)));
    ImageCollection images(cursor.get());
    ASSERT_TRUE(images.showPatient("A").ok());
    ASSERT_TRUE(images.setFilter({"PERIO", "  /  /    ", "  /  /    "}).ok());
    // lastSequence looks past the PERIO filter to the patient's whole range and ignores B's 40.
    EXPECT_EQ(*images.lastSequence(), 3);
    EXPECT_EQ(shownSequences(*cursor), (QList<int>{2})) << "the filter stays";

    const QByteArray jpeg = JpegFileBytes(QImage(8, 6, QImage::Format_RGB888));
    // The three pictures take 4, 5 and 6, each dated by the test clock, 2026-07-04.
    ASSERT_TRUE(images.addImages({jpeg, jpeg, jpeg}).ok());
    ASSERT_TRUE(images.setFilter({}).ok());
    EXPECT_EQ(shownSequences(*cursor), (QList<int>{1, 2, 3, 4, 5, 6}));
    for (db::Status s = cursor->first(); s && !cursor->eof(); s = cursor->next()) {
        if (cursor->asNumber("SEQUENCE") < 4) continue;
        EXPECT_EQ(cursor->asString("PATIENT"), "A");
        EXPECT_EQ(cursor->asDate("DATE"), db::julianDay(2026, 7, 4));
        // pictureBytes follows the cursor, so each new row reads back the same encoded JPEG.
        EXPECT_EQ(*images.pictureBytes(), jpeg);
    }
    ImageCollection other(cursor.get());
    ASSERT_TRUE(other.showPatient("C").ok());
    // A patient with no rows reports 0, just as A's 3 led to 4.
    EXPECT_EQ(*other.lastSequence(), 0);
}

// A row whose post fails is cancelled: the rows before it stay, nothing half written appears.
TEST(ImageCollection, AFailedPostLeavesNoHalfRow) {
    db::testing::TempDir dir;
    imagesTable(dir);
    db::FaultInjectingFileSystem fs;
    auto opened = db::Cursor::open(dir.path(TableFileName("DATA", TableNo::Images).toStdString()),
                                   db::AccessMode::Shared, fs);
    ASSERT_TRUE(opened.ok());
    db::Cursor& cursor = **opened;
    ImageCollection images(&cursor);
    ASSERT_TRUE(images.showPatient("A").ok());
    const QByteArray jpeg = JpegFileBytes(QImage(8, 6, QImage::Format_RGB888));
    ASSERT_TRUE(images.addImages({jpeg}).ok());
    // After one added row, writes() gives the writes a row takes. The test expects the first
    // picture of the failing two-picture call to stay as 5 and the second to leave no trace.
    const int writesPerRow = fs.writes();
    fs.injectAt(writesPerRow + 1, db::FaultInjectingFileSystem::Fault::DiskFull, true);
    EXPECT_FALSE(images.addImages({jpeg, jpeg}).ok());
    fs.clear();
    // A separate read-only cursor, opened after the faults are cleared, reads what reached the
    // file.
    auto reader = db::testing::openCursor(dir.path(TableFileName("DATA", TableNo::Images).toStdString()),
                                          db::AccessMode::ReadOnly);
    ImageCollection check(reader.get());
    ASSERT_TRUE(check.showPatient("A").ok());
    EXPECT_EQ(shownSequences(*reader), (QList<int>{1, 2, 3, 4, 5}));
    for (db::Status s = reader->first(); s && !reader->eof(); s = reader->next())
        if (reader->asNumber("SEQUENCE") > 3) {
            EXPECT_EQ(*check.pictureBytes(), jpeg);
        }
}

TEST(ImageCollection, OpensOnlyImagesTablesAsArchives) {
    db::testing::TempDir dir;
    imagesTable(dir);
    test::createPracticeTable(dir, TableNo::Recall, {});
    auto archive = OpenImageArchive(QString::fromStdString(dir.path(TableFileName("DATA", TableNo::Images).toStdString())));
    ASSERT_TRUE(archive.ok()) << archive.status().message();
    EXPECT_EQ((*archive)->accessMode(), db::AccessMode::ReadOnly);
    ImageCollection images(archive->get());
    ASSERT_TRUE(images.showPatient("A").ok());
    EXPECT_EQ(shownSequences(**archive), (QList<int>{1, 2, 3}));
    // The archive opens read-only, so edit() fails; a Recall table and a missing file are both
    // refused.
    EXPECT_FALSE((*archive)->edit().ok());

    EXPECT_FALSE(OpenImageArchive(QString::fromStdString(dir.path(TableFileName("DATA", TableNo::Recall).toStdString()))).ok());
    EXPECT_FALSE(OpenImageArchive(QString::fromStdString(dir.path("missing.dbf"))).ok());
}

}  // namespace
}  // namespace tolvenix::patients
