/*
 * Checks how patient chart buffers are read from a patient row and written back into it, and how a
 * chart picture is stored as an image row. The fixture makes three patients whose memo fields hold
 * an adult chart, a primary chart shown through SHOW_PRIM, and a periodontal chart. Tests then
 * move between rows and post to see which fields change. The buffers remember the row, cursor and
 * view they were read for, and writeBack changes memo fields only for that row and view.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "core/data/data_dictionary.h"
#include "core/practice_table_test_util.h"
#include "patients/chart/chart_image_row.h"
#include "patients/chart/chart_renderer.h"
#include "patients/chart/chart_test_util.h"
#include "patients/chart/patient_chart.h"
#include "tolvenix/db/date.h"

namespace tolvenix::chart {
namespace {

using test::setItem;

// Builds count copies of fill with mark at index at, or no mark when at is negative; digits(5,
// '0', 2, '1') gives "00100".
std::string digits(int count, char fill, int at = -1, char mark = '0') {
    std::string s(size_t(count), fill);
    if (at >= 0) s[size_t(at)] = mark;
    return s;
}

class PatientChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ANNA's primary chart is shorter than a full chart and her CHART field holds plain text,
        // so later tests can see CHART_PRIM left alone while CHART is emptied. CARL's ':' is the
        // character after '9', and the buffers read it as 10.
        m_patients = test::createPracticeTable(m_dir, TableNo::Patient,
                                               {{{"CODE", "ANNA"},
                                                 {"LASTNAME", "Adams"},
                                                 {"CHART_PERM", digits(kChartSize, '0', 2, '1')},
                                                 {"CHART_PRIM", "0000001"},
                                                 {"CHART", "picture"}},
                                                {{"CODE", "BEN"},
                                                 {"LASTNAME", "Brown"},
                                                 {"SHOW_PRIM", "T"},
                                                 {"CHART_PRIM", digits(kChartSize, '0', 42, '1')}},
                                                {{"CODE", "CARL"},
                                                 {"LASTNAME", "Clark"},
                                                 {"PERIO", digits(kPerioSize, '0', 0, ':')}}});
        ASSERT_NE(m_patients, nullptr);
    }
    // Walks from the first row and stops on the matching CODE; a code that is not found fails the
    // test.
    void goTo(const char* code) {
        for (auto s = m_patients->first(); s && !m_patients->eof(); s = m_patients->next())
            if (m_patients->asString("CODE") == code) return;
        FAIL() << code;
    }
    // Expects the memo to be readable, because the result is dereferenced with no check.
    std::string memo(const char* field) { return *m_patients->memoBytes(field); }

    db::testing::TempDir m_dir;
    std::unique_ptr<db::Cursor> m_patients;
    PatientChart m_buffers;
};

TEST_F(PatientChartTest, ReadsTheChartOfTheViewTheRowShows) {
    goTo("ANNA");
    // The second argument picks the periodontal view. Without it the view follows SHOW_PRIM: adult
    // for ANNA and primary for BEN.
    ASSERT_TRUE(m_buffers.read(*m_patients, false));
    EXPECT_EQ(m_buffers.view(), ChartView::Adult);
    EXPECT_EQ(m_buffers.chart()[2], 1);
    goTo("BEN");
    ASSERT_TRUE(m_buffers.read(*m_patients, false));
    EXPECT_EQ(m_buffers.view(), ChartView::Primary);
    EXPECT_EQ(m_buffers.chart()[42], 1);
    goTo("CARL");
    ASSERT_TRUE(m_buffers.read(*m_patients, true));
    EXPECT_EQ(m_buffers.view(), ChartView::Periodontal);
    EXPECT_EQ(m_buffers.perio()[0], 10);
    // In the periodontal view the chart buffer is left all zero.
    EXPECT_EQ(m_buffers.chart(), ChartValues{});
}

TEST_F(PatientChartTest, WritesBackOnlyIntoTheRowAndViewItWasReadFor) {
    goTo("ANNA");
    ASSERT_TRUE(m_buffers.read(*m_patients, false));
    setItem(m_buffers.chart(), 1, ChartHalf::Plan, ToothItem::Crown);
    // From here on, every post runs writeBack on whichever row is posted, so the buffers
    // themselves have to ignore rows they were not read for.
    m_patients->setBeforePost([this](db::Cursor& row) { return m_buffers.writeBack(row); });

    // Posting another patient leaves that patient's charts as stored.
    goTo("BEN");
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_patients->setString("LASTNAME", "Brown"));
    ASSERT_TRUE(m_patients->post());
    EXPECT_EQ(memo("CHART_PRIM"), digits(kChartSize, '0', 42, '1'));
    // BEN had no CHART_PERM, and it stays empty instead of taking ANNA's chart.
    EXPECT_EQ(memo("CHART_PERM"), "");

    // Its own row gets the adult chart; CHART empties, the primary chart stays.
    goTo("ANNA");
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_patients->setString("LASTNAME", "Adams"));
    ASSERT_TRUE(m_patients->post());
    std::string expected = digits(kChartSize, '0', 2, '1');
    expected[size_t(ChartIndex(1, ChartHalf::Plan, ToothItem::Crown))] = '1';
    EXPECT_EQ(memo("CHART_PERM"), expected);
    EXPECT_EQ(memo("CHART_PRIM"), "0000001");
    EXPECT_EQ(memo("CHART"), "");

    // The row turning to the primary view does not move the adult chart into CHART_PRIM.
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_patients->setBool("SHOW_PRIM", true));
    ASSERT_TRUE(m_patients->post());
    EXPECT_EQ(memo("CHART_PRIM"), "0000001");
    // The buffers keep the adult view they were read for, so the edited adult chart still goes to
    // CHART_PERM.
    EXPECT_EQ(memo("CHART_PERM"), expected);

    // All zero empties the field.
    m_buffers.chart() = {};
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_patients->setString("LASTNAME", "Adams"));
    ASSERT_TRUE(m_patients->post());
    EXPECT_EQ(memo("CHART_PERM"), "");
}

TEST_F(PatientChartTest, PeriodontalViewWritesOnlyPerio) {
    goTo("ANNA");
    // Reads for the periodontal view; writeBack is called by hand because this test sets no
    // before-post hook.
    ASSERT_TRUE(m_buffers.read(*m_patients, true));
    m_buffers.perio()[size_t(PerioIndex(2, kMobilitySite))] = 1;
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_buffers.writeBack(*m_patients));
    ASSERT_TRUE(m_patients->post());
    EXPECT_EQ(memo("PERIO"), digits(kPerioSize, '0', PerioIndex(2, kMobilitySite), '1'));
    EXPECT_EQ(memo("CHART_PERM"), digits(kChartSize, '0', 2, '1'));
    // The adult chart and the CHART text stay exactly as stored.
    EXPECT_EQ(memo("CHART"), "picture");
}

TEST_F(PatientChartTest, NewRowBuffersBelongToThatInsertAndFollowItsPost) {
    goTo("ANNA");
    ASSERT_TRUE(m_patients->append());
    // clearForNewRow ties empty buffers of the given view to the row being inserted, so they
    // belong to it while the insert is pending.
    m_buffers.clearForNewRow(*m_patients, ChartView::Adult);
    EXPECT_TRUE(m_buffers.belongsTo(*m_patients));
    setItem(m_buffers.chart(), 5, ChartHalf::Completed, ToothItem::Veneer);
    ASSERT_TRUE(m_patients->setString("CODE", "DORA"));
    ASSERT_TRUE(m_buffers.writeBack(*m_patients));
    ASSERT_TRUE(m_patients->post());
    // After the post the buffers have to be moved onto the posted row; belongsTo then still holds
    // for it.
    m_buffers.followPostedRow(*m_patients);
    EXPECT_TRUE(m_buffers.belongsTo(*m_patients));
    EXPECT_EQ(memo("CHART_PERM").at(size_t(ChartIndex(5, ChartHalf::Completed, ToothItem::Veneer))),
              '1');
    // Another row or another cursor on the file is not the buffers' row.
    goTo("ANNA");
    EXPECT_FALSE(m_buffers.belongsTo(*m_patients));
    // A second cursor on the same table file is not the cursor the buffers were tied to.
    auto other = db::testing::openCursor(m_patients->table().path(), db::AccessMode::Shared);
    EXPECT_FALSE(m_buffers.belongsTo(*other));
}

TEST_F(PatientChartTest, ChartThatCannotBeReadIsNeverOverwritten) {
    const std::string path = m_patients->table().path();
    m_patients.reset();
    // Cut the memo file back to its header: the stored charts cannot be read any more.
    QString memoPath = QString::fromStdString(path);
    // Swaps the table's three-letter extension for the memo extension, keeping its upper or lower
    // case.
    memoPath.replace(memoPath.size() - 3, 3, memoPath.endsWith("dbf") ? "fpt" : "FPT");
    QFile memoFile(memoPath);
    ASSERT_TRUE(memoFile.exists()) << memoPath.toStdString();
    ASSERT_TRUE(memoFile.resize(512));
    m_patients = db::testing::openCursor(path, db::AccessMode::Shared);
    goTo("ANNA");
    // A failed read leaves the buffers tied to no row, so the later writeBack succeeds without
    // writing anything and the post goes through.
    EXPECT_FALSE(m_buffers.read(*m_patients, false));
    EXPECT_FALSE(m_buffers.belongsTo(*m_patients));
    ASSERT_TRUE(m_patients->edit());
    ASSERT_TRUE(m_buffers.writeBack(*m_patients));
    EXPECT_TRUE(m_patients->post());
    EXPECT_EQ(memoFile.size(), 512) << "nothing was written into the memo file";
}

TEST(ChartImageRowTest, AddsAJpegRowNumberedAfterThePatientsWholeRange) {
    test::EnsureTestApplication();
    db::testing::TempDir dir;
    auto images =
        test::createPracticeTable(dir, TableNo::Images,
                                  {{{"PATIENT", "ANNA"}, {"SEQUENCE", "1"}, {"CATEGORY", "XRAY"}},
                                   {{"PATIENT", "ANNA"}, {"SEQUENCE", "7"}, {"CATEGORY", "XRAY"}},
                                   {{"PATIENT", "ANNA"}, {"SEQUENCE", "3"}, {"CATEGORY", "CAMERA"}},
                                   {{"PATIENT", "ANNAB"}, {"SEQUENCE", "40"}},
                                   {{"PATIENT", "BEN"}, {"SEQUENCE", "12"}}});
    ASSERT_NE(images, nullptr);
    // The window's list shows only CAMERA rows: the new row still numbers after 7.
    ASSERT_TRUE(images->setFilter("CATEGORY = 'CAMERA'"));
    QImage picture = NewChartPicture();
    // true marks a periodontal picture, which gives category PERIO. The new SEQUENCE is one past
    // ANNA's highest across all rows: 1, 7 and 3 give 8. ANNAB's 40 does not count.
    ASSERT_TRUE(AddChartImage(*images, "ANNA", picture, true, "Tooth 1\r\n", QDate(2026, 3, 4)));
    EXPECT_EQ(images->asString("PATIENT"), "ANNA");
    EXPECT_EQ(images->asString("CATEGORY"), "PERIO");
    EXPECT_EQ(images->asDate("DATE"), db::julianDay(2026, 3, 4));
    EXPECT_EQ(images->asNumber("SEQUENCE"), 8);
    EXPECT_EQ(*images->memoText("NOTES"), "Tooth 1\r\n");
    const std::string jpeg = *images->memoBytes("PICTURE");
    const QImage back = QImage::fromData(QByteArray::fromStdString(jpeg), "JPG");
    EXPECT_EQ(back.size(), QSize(491, 266));
    // The caller's filter is still in place after the add.
    EXPECT_EQ(images->filter(), "CATEGORY = 'CAMERA'");

    // false gives category CHART, and an empty notes string stores empty notes.
    ASSERT_TRUE(AddChartImage(*images, "CARL", picture, false, QString(), QDate(2026, 3, 4)));
    EXPECT_EQ(images->asNumber("SEQUENCE"), 1) << "a patient without images starts at 1";
    EXPECT_EQ(images->asString("CATEGORY"), "CHART");
    EXPECT_EQ(*images->memoText("NOTES"), "");
}

}  // namespace
}  // namespace tolvenix::chart
