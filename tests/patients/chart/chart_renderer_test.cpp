/*
 * Draws charts into a new picture from NewChartPicture and checks single pixels and colour counts.
 * Completed marks must be kCompletedColor, planned ones kPlannedColor, and the tested spots left
 * empty must be silver. Each test fills the fixture's chart and perio values through the test
 * helpers and calls draw, which paints the whole chart. One test also redraws single teeth with
 * DrawTooth and expects the same picture. The last test only writes sample pictures for a person
 * to look at.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "patients/chart/chart_layout.h"
#include "patients/chart/chart_renderer.h"
#include "patients/chart/chart_test_util.h"
#include "patients/chart/tooth_pictures.h"

namespace tolvenix::chart {
namespace {

using test::setItem;
using test::setPerio;
using test::setSurface;

constexpr QRgb kBlue = kCompletedColor;
constexpr QRgb kRed = kPlannedColor;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kSilver = KeyColor::Silver;

class ChartRendererTest : public ::testing::Test {
protected:
    // Drawing into a QImage with text needs a Qt application object, so each test makes sure one
    // exists first.
    void SetUp() override { test::EnsureTestApplication(); }

    QImage draw(bool primary = false) {
        QImage picture = NewChartPicture();
        DrawChart(picture, m_chart, m_perio, primary);
        return picture;
    }
    // Pixels of one colour within a rectangle of the picture.
    static int count(const QImage& picture, const QRect& area, QRgb colour) {
        // Only exact ARGB matches count, so blended edge pixels are left out. Points outside the
        // picture are skipped, so an area may run past the edges. QRect's right() and bottom() are
        // inclusive.
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.rect().contains(x, y) && picture.pixel(x, y) == colour) ++n;
        return n;
    }
    static QRect sideRect(int tooth) {
        // The side view of one tooth, kSideWidth by kSideHeight, placed at the tooth's x and its
        // row's SideTop.
        return QRect(ToothX(tooth), SideTop(tooth), kSideWidth, kSideHeight);
    }

    ChartValues m_chart{};
    PerioValues m_perio{};
};

TEST_F(ChartRendererTest, PlainChartShowsThirtyTwoWhiteTeethWithoutKeyColours) {
    const QImage picture = draw();
    // 491 by 266, the area ToothAt accepts.
    ASSERT_EQ(picture.size(), QSize(491, 266));
    for (QRgb key : {KeyColor::Root, KeyColor::RootOutline, KeyColor::Canal, KeyColor::Hatch,
                     KeyColor::CrownRootLine})
        EXPECT_EQ(count(picture, picture.rect(), key), 0) << std::hex << key;
    for (int tooth = 1; tooth <= kTeeth; ++tooth) {
        // The thresholds only prove that each tooth was drawn, white inside with a black outline,
        // without fixing its shape.
        EXPECT_GT(count(picture, sideRect(tooth), kWhite), 300) << tooth;
        EXPECT_GT(count(picture, sideRect(tooth), 0xFF000000), 60) << tooth;
        EXPECT_EQ(count(picture, sideRect(tooth), kBlue) + count(picture, sideRect(tooth), kRed),
                  0);
    }
}

TEST_F(ChartRendererTest, PrimaryViewLeavesPermanentOnlyColumnsSilverAndLettersTheOthers) {
    const QImage primary = draw(true);
    const QImage adult = draw(false);
    for (int tooth = 1; tooth <= kTeeth; ++tooth) {
        // ToothColumn spans ToothX - 4 to ToothX + 29, so trimming 4 and 5 leaves 25 pixels from
        // ToothX.
        const QRect column = ToothColumn(tooth).adjusted(4, 0, -5, 0);  // the tooth's own width
        const int silver = count(primary, column, kSilver);
        // A permanent-only column must be all silver. Any other column must keep at least 300
        // pixels that are not silver.
        if (IsPermanentOnly(tooth))
            EXPECT_EQ(silver, column.width() * column.height()) << tooth;
        else
            EXPECT_LT(silver, column.width() * column.height() - 300) << tooth;
    }
    // The label corner of tooth 4 shows "A" instead of "4"; tooth 3's column is empty.
    const QRect label4(ToothX(4) + 16, 0, 9, 12);
    EXPECT_NE(primary.copy(label4), adult.copy(label4));
    // No black in tooth 3's top strip, so no label is written there.
    EXPECT_EQ(count(primary, QRect(ToothX(3), 0, 25, 12), 0xFF000000), 0);
}

TEST_F(ChartRendererTest, PlannedExtractionIsPureRedAlongItsLines) {
    setItem(m_chart, 10, ChartHalf::Plan, ToothItem::Extraction);
    setItem(m_chart, 20, ChartHalf::Completed, ToothItem::Extraction);
    const QImage picture = draw();
    // Rows start at y 1 (upper) and 139 (lower). Each extraction is two diagonals across 124 rows,
    // from x + 2 to x + 23 and back. At t 0.5, y is y0 + 62, xa is x + 12 and xb is x + 13.
    for (auto [tooth, colour, y0] : {std::tuple{10, kRed, 1}, std::tuple{20, kBlue, 139}}) {
        const int x = ToothX(tooth);
        for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const int y = y0 + int(124 * t);
            const int xa = x + 2 + int(21 * t);
            const int xb = x + 23 - int(21 * t);
            // A three-pixel window allows for rounding, but the exact colour must still appear
            // somewhere on the line.
            EXPECT_GT(count(picture, QRect(xa - 1, y, 3, 1), colour), 0) << tooth << " " << t;
            EXPECT_GT(count(picture, QRect(xb - 1, y, 3, 1), colour), 0) << tooth << " " << t;
        }
    }
}

TEST_F(ChartRendererTest, FillingDotsByMaterialAndHalf) {
    // Tooth 3: completed composite occlusal, completed amalgam mesial; the plan's distal
    // sealant over a completed distal amalgam is drawn red.
    setSurface(m_chart, 3, ChartHalf::Completed, 1, Material::Composite);
    // Surface 0 is mesial, 1 occlusal and 2 distal, judging by where their dots are checked below.
    setSurface(m_chart, 3, ChartHalf::Completed, 0, Material::Amalgam);
    setSurface(m_chart, 3, ChartHalf::Completed, 2, Material::Amalgam);
    setSurface(m_chart, 3, ChartHalf::Plan, 2, Material::Sealant);
    const QImage picture = draw();
    const int x = ToothX(3);
    // Composite dots are blue at (12, y) and (10, y + 2) but white at (12, y + 2).
    for (int y : {64, 85, 103}) {  // occlusal dots at dx 10
        EXPECT_EQ(picture.pixel(x + 12, y + 2), kWhite) << y;
        EXPECT_EQ(picture.pixel(x + 12, y), kBlue) << y;
        EXPECT_EQ(picture.pixel(x + 10, y + 2), kBlue) << y;
    }
    // The distal spot is red because the planned sealant covers the completed amalgam there.
    for (int y : {55, 85, 113}) {
        EXPECT_EQ(picture.pixel(x + 22, y + 2), kBlue) << "mesial " << y;  // mesial: dx 20
        EXPECT_EQ(picture.pixel(x + 2, y + 2), kRed) << "distal " << y;    // distal: dx 0
    }
    // Tooth 12 mirrors: its mesial dots sit at dx 0.
    m_chart = {};
    setSurface(m_chart, 12, ChartHalf::Completed, 0, Material::Amalgam);
    const QImage mirrored = draw();
    EXPECT_EQ(mirrored.pixel(ToothX(12) + 2, 57), kBlue);
    EXPECT_NE(mirrored.pixel(ToothX(12) + 22, 57), kBlue);
}

TEST_F(ChartRendererTest, PonticBarsReachOutsideTheSidePictureOnBothSides) {
    setItem(m_chart, 4, ChartHalf::Completed, ToothItem::Bridge);  // pontic
    const QImage picture = draw();
    const int x = ToothX(4);
    // The bar is 8 rows high, y 50 to 57, and reaches 2 pixels into each gap. The silver at x - 3
    // and at y 49 bounds it.
    for (int y = 50; y < 58; ++y) {
        EXPECT_EQ(picture.pixel(x - 2, y), kBlue) << y;
        EXPECT_EQ(picture.pixel(x - 1, y), kBlue) << y;
        EXPECT_EQ(picture.pixel(x + 25, y), kBlue) << y;
        EXPECT_EQ(picture.pixel(x + 26, y), kBlue) << y;
    }
    EXPECT_EQ(picture.pixel(x - 3, 54), kSilver);
    EXPECT_EQ(picture.pixel(x - 1, 49), kSilver);
    // The pontic has no root: its root area is silver.
    EXPECT_EQ(count(picture, QRect(x, 10, 25, 28), kWhite), 0);
}

TEST_F(ChartRendererTest, AbutmentConnectorPointsTowardsTheClickedSide) {
    // Mesial of tooth 3 is to its right (towards tooth 4); mesial of tooth 12 to its left.
    setItem(m_chart, 3, ChartHalf::Plan, ToothItem::Bridge);
    setItem(m_chart, 3, ChartHalf::Plan, ToothItem::BridgeSide, int(ToothSide::Mesial));
    setItem(m_chart, 12, ChartHalf::Plan, ToothItem::Bridge);
    setItem(m_chart, 12, ChartHalf::Plan, ToothItem::BridgeSide, int(ToothSide::Mesial));
    setItem(m_chart, 20, ChartHalf::Completed, ToothItem::Bridge);
    setItem(m_chart, 20, ChartHalf::Completed, ToothItem::BridgeSide, int(ToothSide::Distal));
    const QImage picture = draw();
    EXPECT_EQ(picture.pixel(ToothX(3) + 26, 54), kRed);
    EXPECT_EQ(picture.pixel(ToothX(3) - 2, 54), kSilver);
    EXPECT_EQ(picture.pixel(ToothX(12) - 2, 54), kRed);
    EXPECT_EQ(picture.pixel(ToothX(12) + 26, 54), kSilver);
    // Lower tooth 20: distal is to the right; the bar is at the crown, 10 below the picture top.
    EXPECT_EQ(picture.pixel(ToothX(20) + 26, 196 + 14), kBlue);
    EXPECT_EQ(picture.pixel(ToothX(20) - 2, 196 + 14), kSilver);
}

TEST_F(ChartRendererTest, RedrawingOneToothKeepsTheNeighboursBridgeBars) {
    // A bridge 3-4-5 with a periodontal arc on 6: redrawing any one tooth gives the full chart.
    setItem(m_chart, 3, ChartHalf::Completed, ToothItem::Bridge);
    setItem(m_chart, 3, ChartHalf::Completed, ToothItem::BridgeSide, int(ToothSide::Mesial));
    setItem(m_chart, 4, ChartHalf::Completed, ToothItem::Bridge);
    setItem(m_chart, 5, ChartHalf::Completed, ToothItem::Bridge);
    setItem(m_chart, 5, ChartHalf::Completed, ToothItem::BridgeSide, int(ToothSide::Distal));
    // The depths are six sites followed by a mobility. The arc starts 2 pixels left of tooth 6, in
    // the gap it shares with 5.
    setPerio(m_perio, 6, {6, 0, 0, 0, 0, 0}, 3);
    const QImage full = draw();
    // The bar of 3 reaches into the gap next to 4; the bar of 4 into the gap next to 3.
    EXPECT_EQ(full.pixel(ToothX(3) + 26, 54), kBlue);
    EXPECT_EQ(full.pixel(ToothX(4) - 2, 54), kBlue);
    // A redrawn tooth must leave the picture unchanged. So whatever it paints in its gaps must
    // match the bars and arc of its neighbours, including 6 and 7 at the arc's edges.
    for (int tooth : {3, 4, 5, 6, 7}) {
        QImage redrawn = full.copy();
        DrawTooth(redrawn, tooth, m_chart, m_perio, false);
        EXPECT_EQ(redrawn, full) << tooth;
    }
}

TEST_F(ChartRendererTest, MarkColourOfCrownsPlanWinsOverCompleted) {
    setItem(m_chart, 14, ChartHalf::Completed, ToothItem::Crown);
    setItem(m_chart, 15, ChartHalf::Completed, ToothItem::Crown);
    setItem(m_chart, 15, ChartHalf::Plan, ToothItem::Crown);
    const QImage picture = draw();
    // Upper crowns fill y 44 to 69 across the tooth's 25 pixels.
    const QRect crown14(ToothX(14), 44, 25, 26);
    const QRect crown15(ToothX(15), 44, 25, 26);
    EXPECT_GT(count(picture, crown14, kBlue), 40);
    EXPECT_EQ(count(picture, crown14, kRed), 0);
    EXPECT_GT(count(picture, crown15, kRed), 40);
    EXPECT_EQ(count(picture, crown15, kBlue), 0);
    // The occlusal views take the mark colour too; a tooth without a mark keeps black outlines.
    EXPECT_GT(count(picture, QRect(ToothX(14), 75, 25, 52), kBlue), 30);
    EXPECT_EQ(count(picture, QRect(ToothX(13), 75, 25, 52), kBlue), 0);
    EXPECT_GT(count(picture, QRect(ToothX(13), 75, 25, 52), 0xFF000000), 30);
}

TEST_F(ChartRendererTest, ImplantReplacesTheRootWithAPost) {
    setItem(m_chart, 19, ChartHalf::Completed, ToothItem::Implant);
    setItem(m_chart, 2, ChartHalf::Plan, ToothItem::Implant);
    const QImage picture = draw();
    // Upper tooth 2: the post runs from y 20 to the crown in red; nothing else of a root.
    const int x2 = ToothX(2);
    // The post runs down the middle, x + 12, from y 20 to 43. Above it, at y 15, is silver, and no
    // white root is left.
    for (int y = 20; y < 44; ++y) EXPECT_EQ(picture.pixel(x2 + 12, y), kRed) << y;
    EXPECT_EQ(picture.pixel(x2 + 12, 15), kSilver);
    EXPECT_EQ(count(picture, QRect(x2, 10, 25, 30), kWhite), 0);
    // Lower tooth 19: from the crown down to y 50 of the picture in blue.
    const int x19 = ToothX(19);
    // The lower side pictures start at y 196. The post fills rows 26 to 49 below that, and row 52
    // stays silver.
    for (int y = 26; y < 50; ++y) EXPECT_EQ(picture.pixel(x19 + 12, 196 + y), kBlue) << y;
    EXPECT_EQ(picture.pixel(x19 + 12, 196 + 52), kSilver);
}

TEST_F(ChartRendererTest, EndodonticAbscessAndApicoectomyMarksAtTheRoot) {
    setItem(m_chart, 8, ChartHalf::Plan, ToothItem::Endodontic);
    setItem(m_chart, 8, ChartHalf::Completed, ToothItem::Abscess);
    setItem(m_chart, 24, ChartHalf::Plan, ToothItem::Apicoectomy);
    const QImage picture = draw();
    const int x8 = ToothX(8);
    // The canal is 3 pixels wide, x + 11 to x + 13, over y 15 to 39.
    EXPECT_GT(count(picture, QRect(x8 + 11, 15, 3, 25), kRed), 20);  // the canal
    EXPECT_EQ(picture.pixel(x8 + 12, RootTipHeight(8) + 2), kBlue);  // the abscess dot
    // Lower tooth 24: the triangle points down below the root tip.
    const int v = RootTipHeight(24) + 2;
    EXPECT_EQ(picture.pixel(ToothX(24) + 12, 196 + v + 1), kRed);
    EXPECT_EQ(picture.pixel(ToothX(24) + 10, 196 + v), kRed);
}

TEST_F(ChartRendererTest, VeneerFillsTheCrownOnlyWithItsPattern) {
    // Odd teeth get a completed veneer and even teeth a planned one, so both colours are checked
    // on every tooth.
    for (int tooth = 1; tooth <= kTeeth; ++tooth)
        setItem(m_chart, tooth, tooth % 2 ? ChartHalf::Completed : ChartHalf::Plan,
                ToothItem::Veneer);
    const QImage picture = draw();
    for (int tooth = 1; tooth <= kTeeth; ++tooth) {
        const QRgb colour = tooth % 2 ? kBlue : kRed;
        const int top = SideTop(tooth);
        // Upper crowns sit 44 below the side top with the root from 12. Lower crowns sit at the
        // top with the root from 29. Neither root may take the veneer colour.
        const QRect crown = IsUpper(tooth) ? QRect(ToothX(tooth), top + 44, 25, 26)
                                           : QRect(ToothX(tooth), top, 25, 26);
        const QRect root = IsUpper(tooth) ? QRect(ToothX(tooth), top + 12, 25, 29)
                                          : QRect(ToothX(tooth), top + 29, 25, 25);
        EXPECT_GT(count(picture, crown, colour), 80) << tooth;
        EXPECT_EQ(count(picture, root, colour), 0) << tooth;
    }
}

TEST_F(ChartRendererTest, ImpactionEllipseAroundTheTooth) {
    setItem(m_chart, 32, ChartHalf::Completed, ToothItem::Impaction);
    const QImage picture = draw();
    const int x = ToothX(32);
    // Two 2-pixel strips along the ellipse's sides over y 139 to 252. A 3-by-3 patch in the middle
    // shows it is only outlined.
    EXPECT_GT(count(picture, QRect(x + 2, 139, 2, 114), kBlue), 20);   // left side
    EXPECT_GT(count(picture, QRect(x + 21, 139, 2, 114), kBlue), 20);  // right side
    EXPECT_EQ(count(picture, QRect(x + 11, 190, 3, 3), kBlue), 0);     // not filled
}

TEST_F(ChartRendererTest, PerioArcByDepthAndMobility) {
    setPerio(m_perio, 3, {5, 0, 0, 0, 0, 0}, 2);   // deep pocket, purple, 4 wide
    setPerio(m_perio, 30, {0, 2, 0, 0, 0, 0}, 0);  // shallow, black, 2 wide
    const QImage picture = draw();
    const int px3 = ToothX(3) - 2;
    // The arc's peak for depth 5 on tooth 3, as the test works it out. Rows 3 and 6 above it are
    // equal, so nothing is drawn there.
    const int top3 = 26 - 5 + 20;  // the arc's highest point
    EXPECT_EQ(picture.pixel(px3 + 15, top3), 0xFF800080);
    EXPECT_EQ(picture.pixel(px3 + 15, top3 + 1), 0xFF800080);
    EXPECT_EQ(picture.pixel(px3 + 15, top3 - 3), picture.pixel(px3 + 15, top3 - 6));
    const int px30 = ToothX(30) - 2;
    // The lowest point of tooth 30's arc; the 3-by-4 window allows for rounding.
    const int bottom30 = 168 + 2 + 50;
    EXPECT_GT(count(picture, QRect(px30 + 14, bottom30 - 2, 3, 4), 0xFF000000), 0);
    // A tooth without values has no arc.
    QImage plain = NewChartPicture();
    DrawChart(plain, m_chart, PerioValues{}, false);
    // The other picture has the same chart and no perio values. Tooth 8's column must match it, so
    // the arcs on 3 and 30 stay out of that column.
    EXPECT_EQ(picture.copy(ToothColumn(8)), plain.copy(ToothColumn(8)));
}

// A full sample chart written to the build folder, for a person to judge.
TEST_F(ChartRendererTest, WritesSampleChartPicture) {
    using H = ChartHalf;
    // A completed bridge 3-4-5, crowns, root canals, fillings of every material.
    setItem(m_chart, 3, H::Completed, ToothItem::Bridge);
    setItem(m_chart, 3, H::Completed, ToothItem::BridgeSide, int(ToothSide::Mesial));
    setItem(m_chart, 4, H::Completed, ToothItem::Bridge);
    setItem(m_chart, 5, H::Completed, ToothItem::Bridge);
    setItem(m_chart, 5, H::Completed, ToothItem::BridgeSide, int(ToothSide::Distal));
    setItem(m_chart, 3, H::Completed, ToothItem::Endodontic);
    setItem(m_chart, 1, H::Plan, ToothItem::Extraction);
    setItem(m_chart, 8, H::Completed, ToothItem::Veneer);
    setItem(m_chart, 9, H::Plan, ToothItem::Veneer);
    setItem(m_chart, 10, H::Completed, ToothItem::Abscess);
    setItem(m_chart, 10, H::Plan, ToothItem::Apicoectomy);
    setItem(m_chart, 14, H::Plan, ToothItem::Crown);
    setItem(m_chart, 14, H::Plan, ToothItem::Endodontic);
    setSurface(m_chart, 13, H::Completed, 1, Material::Amalgam);
    setSurface(m_chart, 13, H::Completed, 0, Material::Amalgam);
    setSurface(m_chart, 12, H::Plan, 1, Material::Composite);
    setSurface(m_chart, 12, H::Plan, 3, Material::Composite);
    setSurface(m_chart, 15, H::Completed, 1, Material::Sealant);
    setItem(m_chart, 16, H::Completed, ToothItem::Extraction);
    setItem(m_chart, 17, H::Completed, ToothItem::Impaction);
    setItem(m_chart, 19, H::Completed, ToothItem::Implant);
    setSurface(m_chart, 20, H::Completed, 2, Material::Composite);
    setSurface(m_chart, 29, H::Completed, 4, Material::Amalgam);
    setItem(m_chart, 30, H::Completed, ToothItem::Crown);
    setSurface(m_chart, 31, H::Plan, 1, Material::Amalgam);
    setSurface(m_chart, 31, H::Plan, 2, Material::Amalgam);
    for (int tooth : {2, 3, 6, 11, 18, 21, 24, 28})
        setPerio(m_perio, tooth, {tooth % 5 + 1, 2, 3, tooth % 4 + 2, 1, 3}, tooth % 4);
    const QImage picture = draw();
    const QString path = QStringLiteral(TOLVENIX_BINARY_DIR "/sample_tooth_chart.png");
    // TOLVENIX_BINARY_DIR is compiled in; the test checks only that each file was saved.
    ASSERT_TRUE(picture.save(path));
    const QString large = QStringLiteral(TOLVENIX_BINARY_DIR "/sample_tooth_chart_x3.png");
    ASSERT_TRUE(picture.scaled(picture.size() * 3).save(large));
    // The primary sample is drawn from an empty chart, so it shows only the silver columns and the
    // letter labels.
    m_chart = {};
    ASSERT_TRUE(
        draw(true)
            .scaled(picture.size() * 3)
            .save(QStringLiteral(TOLVENIX_BINARY_DIR "/sample_tooth_chart_primary_x3.png")));
}

}  // namespace
}  // namespace tolvenix::chart
