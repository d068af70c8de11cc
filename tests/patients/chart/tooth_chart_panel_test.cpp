/*
 * Drives the tooth chart panel the way a user would, with mouse releases on the chart picture and
 * clicks on its buttons, over patient and image tables in a temporary folder. A before-post hook
 * on the patient cursor writes the panel's buffers back, so each post shows which chart fields an
 * action changed. Tests then read memo digits and sample pixels of the drawn picture. Cases cover
 * tools and the surface dialog, switching between restorative, periodontal and primary views,
 * moving between rows and inserting them, saving the picture, the print hook, and a row locked by
 * another workstation.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/data/data_dictionary.h"
#include "core/other_workstation.h"
#include "core/practice_table_test_util.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_links.h"
#include "patients/chart/chart_layout.h"
#include "patients/chart/chart_renderer.h"
#include "patients/chart/chart_test_util.h"
#include "patients/chart/tooth_pictures.h"
#include "patients/ui/chart/chart_picture_view.h"
#include "patients/ui/chart/chart_tool_bar.h"
#include "patients/ui/chart/chart_tool_glyphs.h"
#include "patients/ui/chart/perio_editor.h"
#include "patients/ui/chart/tooth_chart_panel.h"
#include "patients/ui/chart/tooth_surface_form.h"

namespace tolvenix::ui {
namespace {

using chart::ChartHalf;
using chart::ChartTool;
namespace ToothItem = chart::ToothItem;

class ToothChartPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_patients = test::createPracticeTable(
            m_dir, TableNo::Patient,
            {{{"CODE", "ANNA"}, {"LASTNAME", "Adams"}}, {{"CODE", "BEN"}, {"LASTNAME", "Brown"}}});
        m_images = test::createPracticeTable(m_dir, TableNo::Images,
                                             {{{"PATIENT", "ANNA"}, {"SEQUENCE", "4"}}});
        ASSERT_NE(m_patients, nullptr);
        ASSERT_NE(m_images, nullptr);
        // The patient window's rule on post writes the chart back.
        m_patients->setBeforePost(
            [this](db::Cursor& row) { return m_panel.buffers().writeBack(row); });
        m_patientSource.setCursor(m_patients.get());
        m_imageSource.setCursor(m_images.get());
        m_panel.setDataSources(&m_patientSource, &m_imageSource);
        // Makes the first row current and reads its chart, so every test starts on ANNA with her
        // chart loaded.
        EXPECT_TRUE(m_patients->first());
        m_panel.ReadChartData();
    }
    // The print hook is global, so it is cleared after each test to keep it from enabling printing
    // on later panels.
    void TearDown() override { windowLinks().printChart = nullptr; }

    // Releases the mouse over the middle of a tooth's side view, on its mesial or distal half.
    void click(int tooth, bool rightHalf = false) {
        // An x offset of 5 lands in a tooth's left part and 18 in its right part; a y of 30 is in
        // the upper row's side view and 230 in the lower row's.
        const QPoint at(chart::ToothX(tooth) + (rightHalf ? 18 : 5),
                        chart::IsUpper(tooth) ? 30 : 230);
        // Only a release is sent, and the panel acts on it.
        QTest::mouseRelease(m_panel.ImageChart, Qt::LeftButton, {}, at);
    }
    void useTool(ChartTool tool) { m_panel.PanelRest->toolButton(tool)->click(); }
    std::string stored(const char* field) { return *m_patients->memoBytes(field); }
    char storedDigit(const char* field, int tooth, ChartHalf half, int item) {
        const std::string text = stored(field);
        const size_t at = size_t(chart::ChartIndex(tooth, half, item));
        // Returns 0 when the stored text is shorter than the index, as it is for an empty field.
        return at < text.size() ? text[at] : 0;
    }
    QRgb pixel(int x, int y) { return m_panel.ImageChart->picture().pixel(x, y); }
    // Blue pixels of an upper tooth's crown in the side view.
    int blueCrown(int tooth) {
        // Counts the pixels in rows 44 to 69, across 25 columns from the tooth's left edge, that
        // exactly match the completed colour. The tests take more than 40 as a drawn crown and 0
        // as none.
        int n = 0;
        for (int y = 44; y < 70; ++y)
            for (int x = chart::ToothX(tooth); x < chart::ToothX(tooth) + 25; ++x)
                n += pixel(x, y) == chart::kCompletedColor;
        return n;
    }

    // Declared first so the application exists before any widget member is built. Members are
    // destroyed in reverse order, so the panel goes before the sources and cursors it points at.
    QApplication* m_app = test::EnsureTestApplication();  // before the widgets
    db::testing::TempDir m_dir;
    std::unique_ptr<db::Cursor> m_patients;
    std::unique_ptr<db::Cursor> m_images;
    DataSource m_patientSource;
    DataSource m_imageSource;
    // Catches the panel's messages so tests can read the last text.
    ScriptedMessages m_messages;
    ToothChartPanel m_panel;
};

TEST_F(ToothChartPanelTest, StartsInTheRestorativeViewWithCompletedWorkChosen) {
    EXPECT_EQ(m_panel.LabelChartTitle->text(), "Restorative Chart");
    EXPECT_EQ(m_panel.BitBtnRest->text(), "Pe&riodontal");
    EXPECT_EQ(m_panel.BitBtnView->text(), "&View Primary");
    EXPECT_TRUE(m_panel.PanelRest->SpeedButtonDone->isChecked());
    EXPECT_FALSE(m_panel.PanelRest->isHidden());
    EXPECT_TRUE(m_panel.PanelPerio->isHidden());
    EXPECT_EQ(m_panel.PanelRest->currentTool(), ChartTool::None);
    EXPECT_FALSE(m_panel.BitBtnPrintChart->isEnabled()) << "no custom print window yet";
    EXPECT_TRUE(m_panel.ButtonSaveImage->isEnabled());
}

TEST_F(ToothChartPanelTest, ToolClickMarksTheToothAndThePostWritesIt) {
    click(5);  // no tool: nothing, the row stays browsed
    EXPECT_EQ(m_patients->state(), db::CursorState::Browse);
    useTool(ChartTool::Crown);
    EXPECT_EQ(m_panel.PanelRest->currentTool(), ChartTool::Crown);
    QTest::mouseRelease(m_panel.ImageChart, Qt::LeftButton, {}, QPoint(10, 300));  // outside
    EXPECT_EQ(m_patients->state(), db::CursorState::Browse);
    click(5);
    // The first tool click on a tooth puts the row into edit before marking it.
    EXPECT_EQ(m_patients->state(), db::CursorState::Edit);
    EXPECT_GT(blueCrown(5), 40);
    // The plan: the tool glyphs turn red; a planned extraction on 30.
    m_panel.PanelRest->SpeedButtonPlan->click();
    const QImage glyph =
        m_panel.PanelRest->toolButton(ChartTool::Crown)->icon().pixmap(24).toImage();
    // Samples one pixel of the 24-pixel crown glyph; it is opaque red once the plan half is
    // chosen.
    EXPECT_EQ(glyph.convertToFormat(QImage::Format_ARGB32).pixel(19, 8), 0xFFFF0000);
    useTool(ChartTool::Extraction);
    // Only one tool is active at a time: choosing extraction unchecks crown.
    EXPECT_FALSE(m_panel.PanelRest->toolButton(ChartTool::Crown)->isChecked());
    click(30);
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(storedDigit("CHART_PERM", 5, ChartHalf::Completed, ToothItem::Crown), '1');
    EXPECT_EQ(storedDigit("CHART_PERM", 30, ChartHalf::Plan, ToothItem::Extraction), '1');
    // The write-back leaves the row's other fields as they were.
    EXPECT_EQ(m_patients->asString("LASTNAME"), "Adams");
    // A second click with the lifted tool does nothing.
    m_panel.PanelRest->toolButton(ChartTool::Extraction)->click();
    // Clicking the active tool's button again lifts it, leaving no tool.
    EXPECT_EQ(m_panel.PanelRest->currentTool(), ChartTool::None);
}

TEST_F(ToothChartPanelTest, AbutmentTakesTheSideOfTheClick) {
    useTool(ChartTool::BridgeAbutment);
    click(3, true);  // the right half of tooth 3 is mesial, towards tooth 4
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(storedDigit("CHART_PERM", 3, ChartHalf::Completed, ToothItem::BridgeSide), '1');
    // Samples the column just past the 25 that blueCrown counts for tooth 3, on its mesial side,
    // where the abutment mark is drawn in the completed colour.
    EXPECT_EQ(pixel(chart::ToothX(3) + 26, 54), chart::kCompletedColor);
}

TEST_F(ToothChartPanelTest, SurfaceDialogStoresOnOkAndLeavesAllOnCancel) {
    useTool(ChartTool::Restoration);
    // onNextModal runs the callback on the next TToothSurfaceForm shown modally, so it has to be
    // set before the click that opens the dialog.
    test::onNextModal<TToothSurfaceForm>([](TToothSurfaceForm* form) {
        EXPECT_EQ(form->windowTitle(), "Select Tooth Surfaces");
        // Wide enough for its whole caption beside the title-bar buttons.
        QFont titleFont = form->font();
        titleFont.setBold(true);
        EXPECT_GE(form->width(),
                  QFontMetrics(titleFont).horizontalAdvance(form->windowTitle()) + 3 * 24);
        // Tooth 8's surface 1 is captioned Incisal, while tooth 4's, further down, is Occlusal.
        EXPECT_EQ(form->CheckBoxSurface[1]->text(), "Incisal");
        EXPECT_EQ(form->ComboBoxMaterial->currentText(), "Amalgam");
        form->CheckBoxSurface[1]->setChecked(true);
        form->CheckBoxSurface[3]->setChecked(true);
        // Material index 1 is stored as the material digit 1 for each ticked surface.
        form->ComboBoxMaterial->setCurrentIndex(1);
        form->BitBtnOK->click();
    });
    click(8);
    test::onNextModal<TToothSurfaceForm>([](TToothSurfaceForm* form) {
        EXPECT_EQ(form->CheckBoxSurface[1]->text(), "Incisal");
        EXPECT_TRUE(form->CheckBoxSurface[1]->isChecked()) << "starts from the stored surfaces";
        form->CheckBoxSurface[1]->setChecked(false);
        // Cancelling after unticking has to leave surface 1 stored, which the post below confirms.
        form->BitBtnCancel->click();
    });
    click(8);
    test::onNextModal<TToothSurfaceForm>([](TToothSurfaceForm* form) {
        EXPECT_EQ(form->CheckBoxSurface[1]->text(), "Occlusal");
        form->BitBtnCancel->click();
    });
    click(4);
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(storedDigit("CHART_PERM", 8, ChartHalf::Completed, ToothItem::Surfaces + 1), '1');
    EXPECT_EQ(storedDigit("CHART_PERM", 8, ChartHalf::Completed, ToothItem::Surfaces + 3), '1');
    EXPECT_EQ(storedDigit("CHART_PERM", 8, ChartHalf::Completed, ToothItem::Materials + 1), '1');
    // The composite incisal dot is white inside a blue outline.
    EXPECT_EQ(pixel(chart::ToothX(8) + 12, 66), 0xFFFFFFFF);
    EXPECT_EQ(pixel(chart::ToothX(8) + 12, 64), chart::kCompletedColor);
}

TEST_F(ToothChartPanelTest, PeriodontalEditingAndSwitchingViews) {
    useTool(ChartTool::Crown);
    click(2);
    m_panel.BitBtnRest->click();  // posts the restorative chart, then the periodontal view
    EXPECT_EQ(m_patients->state(), db::CursorState::Browse);
    EXPECT_EQ(storedDigit("CHART_PERM", 2, ChartHalf::Completed, ToothItem::Crown), '1');
    EXPECT_EQ(m_panel.LabelChartTitle->text(), "Periodontal Chart");
    EXPECT_EQ(m_panel.BitBtnRest->text(), "&Restorative");
    EXPECT_TRUE(m_panel.PanelRest->isHidden());
    EXPECT_FALSE(m_panel.PanelPerio->isHidden());
    PerioEditor* perio = m_panel.PanelPerio;
    // No tooth is chosen on entering the view, so the site editors stay disabled until a tooth is
    // clicked.
    EXPECT_EQ(perio->ComboBoxTooth->currentIndex(), -1);
    EXPECT_FALSE(perio->GroupBoxPerio->isEnabled());
    // The periodontal view draws no restorative marks.
    EXPECT_EQ(blueCrown(2), 0);

    click(3);
    EXPECT_EQ(perio->ComboBoxTooth->currentText(), "3");
    EXPECT_TRUE(perio->GroupBoxPerio->isEnabled());
    // Index -1 shows an unset depth. Depth index 1 and mobility index 2 below become the digits 1
    // and 2 that the final check expects.
    EXPECT_EQ(perio->ComboBoxPD[0]->currentIndex(), -1);
    perio->ComboBoxPD[0]->setCurrentIndex(1);
    perio->ComboBoxMobility->setCurrentIndex(2);
    EXPECT_EQ(pixel(chart::ToothX(3) - 2 + 15, 26 - 1 + 20), 0xFF800080);  // purple: mobility 2
    // Index 9 is a tooth with nothing set. Index 2 goes back to tooth 3, whose edits were kept in
    // the buffer.
    perio->ComboBoxTooth->setCurrentIndex(9);
    EXPECT_EQ(perio->ComboBoxPD[0]->currentIndex(), -1);
    perio->ComboBoxTooth->setCurrentIndex(2);
    EXPECT_EQ(perio->ComboBoxPD[0]->currentText(), "1") << "a depth of 1 shows again";
    EXPECT_EQ(perio->ComboBoxMobility->currentText(), "2");

    m_panel.BitBtnRest->click();  // back: the periodontal chart is posted
    std::string expected(chart::kPerioSize, '0');
    expected[size_t(chart::PerioIndex(3, 0))] = '1';
    expected[size_t(chart::PerioIndex(3, chart::kMobilitySite))] = '2';
    // Only site 0 and the mobility site of tooth 3 are nonzero in the stored periodontal chart.
    EXPECT_EQ(stored("PERIO"), expected);
    EXPECT_EQ(m_panel.LabelChartTitle->text(), "Restorative Chart");
    // The restorative view draws tooth 2's crown again.
    EXPECT_GT(blueCrown(2), 40);
}

TEST_F(ToothChartPanelTest, ChangesNeverReachAnotherPatient) {
    useTool(ChartTool::Implant);
    click(19);
    ASSERT_TRUE(m_patientSource.next());  // moving posts ANNA's chart
    ASSERT_EQ(m_patients->asString("CODE"), "BEN");
    // The window did not read BEN's chart: posting BEN leaves it as stored.
    ASSERT_TRUE(m_patientSource.setFieldText("FIRSTNAME", "Bob"));
    ASSERT_TRUE(m_patientSource.post());
    // BEN's chart stays empty: the buffers still belong to ANNA, so the write-back on BEN's post
    // leaves it alone.
    EXPECT_EQ(stored("CHART_PERM"), "");
    // A click on BEN reads BEN's chart first.
    click(20);
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(storedDigit("CHART_PERM", 20, ChartHalf::Completed, ToothItem::Implant), '1');
    // Tooth 20 is set only in BEN's chart and tooth 19 only in ANNA's.
    EXPECT_EQ(storedDigit("CHART_PERM", 19, ChartHalf::Completed, ToothItem::Implant), '0');
    ASSERT_TRUE(m_patients->first());
    EXPECT_EQ(storedDigit("CHART_PERM", 19, ChartHalf::Completed, ToothItem::Implant), '1');
}

TEST_F(ToothChartPanelTest, NewPatientsChartStaysWithTheNewRow) {
    // newRow comes before append, in the order the window calls them.
    m_panel.newRow();
    ASSERT_TRUE(m_patientSource.append());
    ASSERT_TRUE(m_patientSource.setFieldText("CODE", "CARL"));
    useTool(ChartTool::Veneer);
    click(8);
    ASSERT_TRUE(m_patientSource.first());  // moving posts the new row, with its chart
    ASSERT_EQ(m_patients->asString("CODE"), "ANNA");
    ASSERT_TRUE(m_patientSource.setFieldText("FIRSTNAME", "Ann"));
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(stored("CHART_PERM"), "") << "the next row never takes the new row's chart";
    // The appended row is last in this table's order.
    ASSERT_TRUE(m_patientSource.last());
    ASSERT_EQ(m_patients->asString("CODE"), "CARL");
    EXPECT_EQ(storedDigit("CHART_PERM", 8, ChartHalf::Completed, ToothItem::Veneer), '1');

    // A new row posted by the panel itself keeps its buffers: the next click adds to them.
    m_panel.newRow();
    ASSERT_TRUE(m_patientSource.append());
    ASSERT_TRUE(m_patientSource.setFieldText("CODE", "DORA"));
    click(9);
    // The two view switches post DORA from inside the panel and return to the restorative view,
    // with veneer still the chosen tool.
    m_panel.BitBtnRest->click();
    m_panel.BitBtnRest->click();
    click(10);
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(m_patients->asString("CODE"), "DORA");
    EXPECT_EQ(storedDigit("CHART_PERM", 9, ChartHalf::Completed, ToothItem::Veneer), '1');
    EXPECT_EQ(storedDigit("CHART_PERM", 10, ChartHalf::Completed, ToothItem::Veneer), '1');
}

TEST_F(ToothChartPanelTest, PrimaryViewAndClearAll) {
    useTool(ChartTool::Crown);
    click(5);
    m_panel.BitBtnView->click();  // posts, then SHOW_PRIM in edit
    EXPECT_EQ(m_panel.BitBtnView->text(), "&View Adult");
    EXPECT_TRUE(m_patients->asBool("SHOW_PRIM"));
    EXPECT_TRUE(m_panel.buffers().primaryView());
    EXPECT_EQ(pixel(chart::ToothX(2) + 12, 50), chart::KeyColor::Silver) << "tooth 2 is not shown";
    click(5);  // the primary tooth B
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(storedDigit("CHART_PRIM", 5, ChartHalf::Completed, ToothItem::Crown), '1');
    // The adult chart still holds the crown from before the switch.
    EXPECT_EQ(storedDigit("CHART_PERM", 5, ChartHalf::Completed, ToothItem::Crown), '1');
    // Clear empties only the chart in view, here the primary one, and an all-zero chart is stored
    // as an empty field.
    m_panel.PanelRest->SpeedButtonClear->click();
    ASSERT_TRUE(m_patientSource.post());
    EXPECT_EQ(stored("CHART_PRIM"), "");
    EXPECT_EQ(storedDigit("CHART_PERM", 5, ChartHalf::Completed, ToothItem::Crown), '1');
    m_panel.BitBtnView->click();
    EXPECT_EQ(m_panel.BitBtnView->text(), "&View Primary");
    EXPECT_FALSE(m_patients->asBool("SHOW_PRIM"));
}

TEST_F(ToothChartPanelTest, SaveAsImageAddsARowAndPrintGoesThroughTheHook) {
    // A fixed clock makes the image date known; it is removed again before the test ends.
    TestClock clock(QDateTime(QDate(2026, 5, 6), QTime(10, 0)));
    Clock::install(&clock);
    m_panel.ButtonSaveImage->click();
    EXPECT_EQ(m_messages.lastText(), kChartSavedMessage);
    EXPECT_EQ(m_images->asString("CATEGORY"), "CHART");
    // ANNA already has image 4, so the new row is 5.
    EXPECT_EQ(m_images->asNumber("SEQUENCE"), 5);
    EXPECT_EQ(*m_images->memoText("NOTES"), "") << "restorative view: empty notes";
    m_panel.BitBtnRest->click();
    click(3);
    // Site 1 is facial, so index 4 gives a facial depth of 4 on tooth 3 in the notes.
    m_panel.PanelPerio->ComboBoxPD[1]->setCurrentIndex(4);
    m_panel.ButtonSaveImage->click();
    EXPECT_EQ(m_images->asString("PERIO"), "");
    EXPECT_EQ(m_images->asString("CATEGORY"), "PERIO");
    EXPECT_EQ(m_images->asNumber("SEQUENCE"), 6);
    EXPECT_EQ(m_images->asDate("DATE"), db::julianDay(2026, 5, 6));
    // In the periodontal view the notes are the periodontal summary text.
    EXPECT_EQ(*m_images->memoText("NOTES"), "Tooth 3\r\n  Facial pocket depth: 4\r\n");
    Clock::install(nullptr);

    std::vector<std::pair<quint32, QString>> printed;
    ToothChartPanel recreated;  // the hook is read when a panel is set up
    windowLinks().printChart = [&printed](uint32_t recno, const QString& code) {
        printed.emplace_back(recno, code);
    };
    recreated.setDataSources(&m_patientSource, &m_imageSource);
    ASSERT_TRUE(recreated.BitBtnPrintChart->isEnabled());
    recreated.ReadChartData();
    recreated.BitBtnPrintChart->click();
    // m_panel was set up before the hook existed, so it is set up again to pick the hook up.
    m_panel.setDataSources(&m_patientSource, &m_imageSource);
    m_panel.BitBtnPrintChart->click();  // posts the pending periodontal edit first
    EXPECT_EQ(m_patients->state(), db::CursorState::Browse);
    ASSERT_EQ(printed.size(), 2u);
    // Each print passes the current record number, 1 for ANNA, and a code that follows the panel's
    // view: CHART1 from the restorative panel and PERIO from the periodontal one.
    EXPECT_EQ(printed[0], std::make_pair(quint32(1), QString("CHART1")));
    EXPECT_EQ(printed[1], std::make_pair(quint32(1), QString("PERIO")));
}

TEST_F(ToothChartPanelTest, RowHeldByAnotherWorkstationShowsTheMessageAndChangesNothing) {
    test::OtherWorkstation other;
    // Another workstation holds a lock on record 1, which is ANNA's row.
    ASSERT_TRUE(other.hold(m_patients->table().path(), 1));
    useTool(ChartTool::Crown);
    click(5);
    // The panel shows the in-use message instead of editing, and neither the buffers nor the
    // picture change.
    EXPECT_EQ(m_messages.lastText(), kPatientInUseMessage);
    EXPECT_EQ(m_patients->state(), db::CursorState::Browse);
    EXPECT_EQ(m_panel.buffers().chart(), chart::ChartValues{});
    EXPECT_EQ(blueCrown(5), 0);
    other.releaseAll();
    // Once the lock is released, the same click starts an edit.
    click(5);
    EXPECT_EQ(m_patients->state(), db::CursorState::Edit);
}

}  // namespace
}  // namespace tolvenix::ui
