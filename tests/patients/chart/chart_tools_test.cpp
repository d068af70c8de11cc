/*
 * Checks the chart tools on a single tooth. Each case builds a tooth from a digit string, applies
 * a tool or a surface dialog result, and compares the tooth's digits afterwards. The strings hold
 * one digit per item, the completed half then the plan half, so each case reads as before and
 * after text. The last test checks the plain-text periodontal summary built from depths and
 * mobility.
 */
#include <gtest/gtest.h>

#include "patients/chart/chart_test_util.h"
#include "patients/chart/chart_tools.h"

namespace tolvenix::chart {
namespace {

using H = ChartHalf;
using test::item;
using test::setItem;

// One tooth's two halves as text, "completed|plan", for readable expectations.
std::string halves(const ChartValues& chart, int tooth) {
    // Each item becomes '0' plus its value, so the expectations only work while items stay at
    // single digits.
    std::string text;
    for (H half : {H::Completed, H::Plan}) {
        if (half == H::Plan) text += '|';
        for (int i = 0; i < kHalfSize; ++i) text += char('0' + item(chart, tooth, half, i));
    }
    return text;
}

// Fills consecutive bytes from the tooth's first completed item and skips the bar. It relies on
// the plan half lying right after the completed half, because halves reads each half through
// ChartIndex and the two only agree under that layout.
ChartValues fromHalves(int tooth, const std::string& text) {
    ChartValues chart{};
    int i = 0;
    for (char c : text) {
        if (c == '|') continue;
        chart[size_t(ChartIndex(tooth, H::Completed, 0) + i++)] = uint8_t(c - '0');
    }
    return chart;
}

TEST(ChartToolsTest, ToolRulesOnOneTooth) {
    struct Case {
        const char* name;
        ChartTool tool;
        H half;
        ToothSide side;
        std::string before, after;
    };
    using T = ChartTool;
    // Twenty digits per half, matching the kHalfSize items that halves prints.
    const std::string empty = "00000000000000000000|00000000000000000000";
    const std::vector<Case> cases = {
        {"completed crown", T::Crown, H::Completed, ToothSide::None, empty,
         "00100000000000000000|00000000000000000000"},
        {"completed crown removes the planned crown", T::Crown, H::Completed, ToothSide::None,
         "00000000000000000000|00100000000000000000", "00100000000000000000|00000000000000000000"},
        {"planned crown keeps the completed one", T::Crown, H::Plan, ToothSide::None,
         "00100000000000000000|00000000000000000000", "00100000000000000000|00100000000000000000"},
        {"second click removes it", T::Endodontic, H::Plan, ToothSide::None,
         "00000000000000000000|00010000000000000000", empty},
        {"veneer toggles in its half only", T::Veneer, H::Completed, ToothSide::None,
         "00000100000000000000|00000100000000000000", "00000000000000000000|00000100000000000000"},
        {"abscess", T::Abscess, H::Completed, ToothSide::None, empty,
         "00000001000000000000|00000000000000000000"},
        {"apicoectomy", T::Apicoectomy, H::Plan, ToothSide::None, empty,
         "00000000000000000000|00000000100000000000"},
        {"impaction", T::Impaction, H::Plan, ToothSide::None, empty,
         "00000000000000000000|00000010000000000000"},
        {"extraction clears the plan and the chosen half", T::Extraction, H::Completed,
         ToothSide::None, "01100000001000000000|00110000000000000000",
         "10000000000000000000|00000000000000000000"},
        {"planned extraction keeps the completed work", T::Extraction, H::Plan, ToothSide::None,
         "00100000001000000000|00010000000000000000", "00100000001000000000|10000000000000000000"},
        {"set extraction is cleared, nothing else", T::Extraction, H::Completed, ToothSide::None,
         "10100000000000000000|00010000000000000000", "00100000000000000000|00010000000000000000"},
        {"implant", T::Implant, H::Plan, ToothSide::None,
         "00000000000000000000|00100000000000000000", "00000000000000000000|01000000000000000000"},
        {"pontic", T::BridgePontic, H::Completed, ToothSide::None, empty,
         "00001000000000000000|00000000000000000000"},
        {"pontic on an abutment removes it", T::BridgePontic, H::Completed, ToothSide::None,
         "00001000010000000000|00000000000000000000", empty},
        {"abutment takes the clicked side", T::BridgeAbutment, H::Completed, ToothSide::Distal,
         "00000000000000000000|00001000000000000000", "00001000030000000000|00000000000000000000"},
        {"abutment on a bridge clears it and the side", T::BridgeAbutment, H::Plan,
         ToothSide::Mesial, "00000000000000000000|00001000010000000000", empty},
        {"clear tooth", T::ClearTooth, H::Plan, ToothSide::None,
         "11111111131111122222|11111111131111122222", empty},
        {"restoration changes nothing itself", T::Restoration, H::Plan, ToothSide::None,
         "00100000000000000000|00000000000000000000", "00100000000000000000|00000000000000000000"},
        {"no tool", T::None, H::Plan, ToothSide::None, empty, empty},
    };
    for (const Case& c : cases) {
        ChartValues chart = fromHalves(7, c.before);
        // Tooth 6 is checked after every case, including ClearTooth and Extraction, to show that
        // ApplyTool changes only the tooth it is given.
        setItem(chart, 6, H::Completed, ToothItem::Crown);  // a neighbour stays as it is
        ApplyTool(chart, 7, c.tool, c.half, c.side);
        EXPECT_EQ(halves(chart, 7), c.after) << c.name;
        EXPECT_EQ(item(chart, 6, H::Completed, ToothItem::Crown), 1) << c.name;
    }
}

TEST(ChartToolsTest, SurfaceDialogResult) {
    struct Case {
        const char* name;
        H half;
        SurfaceTicks ticks;
        Material material;
        std::string before, after;
    };
    // Surface items start at position 10 of a half and material items at 15, one per surface. In
    // the first case the completed half gets surfaces 0 and 1 at 10 and 11, with material digits
    // at 15 and 16. The planned surface 0 at 10 is dropped while planned surface 2 at 12 stays. In
    // the third case, ticking only surface 4 clears surfaces 0 to 3 of the completed half and
    // leaves a material digit of 0 for amalgam.
    const std::vector<Case> cases = {
        {"completed MO composite drops the same planned surfaces",
         H::Completed,
         {true, true, false, false, false},
         Material::Composite,
         "00000000000000000000|00000000001010000000",
         "00000000001100011000|00000000000010000000"},
        {"planned surfaces stay set when the plan is chosen",
         H::Plan,
         {false, true, true, false, false},
         Material::Sealant,
         "00000000001000000000|00000000000100000000",
         "00000000001000000000|00000000000110002200"},
        {"unticked surfaces of the chosen half are cleared",
         H::Completed,
         {false, false, false, false, true},
         Material::Amalgam,
         "00000000001111100000|00000000000000000000",
         "00000000000000100000|00000000000000000000"},
    };
    for (const Case& c : cases) {
        ChartValues chart = fromHalves(20, c.before);
        ApplySurfaces(chart, 20, c.half, c.ticks, c.material);
        EXPECT_EQ(halves(chart, 20), c.after) << c.name;
    }
    // Reading ticks back: completed digits at 10 and 12 give surfaces 0 and 2, and the planned
    // digit at 11 gives surface 1.
    const ChartValues chart = fromHalves(20, "00000000001010000000|00000000000100000000");
    EXPECT_EQ(SurfacesOf(chart, 20, H::Completed), (SurfaceTicks{true, false, true, false, false}));
    EXPECT_EQ(SurfacesOf(chart, 20, H::Plan), (SurfaceTicks{false, true, false, false, false}));
}

// Teeth come out in tooth-number order with CRLF line ends. A tooth appears only if it has a
// nonzero mobility or depth, its mobility line comes first, and zero sites are left out, so tooth
// 17 gives only its mobility line.
TEST(ChartToolsTest, PerioSummaryText) {
    PerioValues perio{};
    EXPECT_EQ(PerioSummaryText(perio), QString()) << "an all-zero chart gives empty notes";
    // The expected lines for teeth 3 and 32 show that sites 0 to 5 are named distal-facial,
    // facial, mesial-facial, mesial-lingual, lingual and distal-lingual in turn; the depth of 10
    // prints as two digits.
    test::setPerio(perio, 3, {1, 0, 10, 4, 0, 2}, 0);
    test::setPerio(perio, 17, {0, 0, 0, 0, 0, 0}, 2);
    test::setPerio(perio, 32, {0, 5, 0, 0, 7, 0}, 3);
    const QString expected = QStringLiteral(
        "Tooth 3\r\n"
        "  Distal-facial pocket depth: 1\r\n"
        "  Mesical facial pocket depth: 10\r\n"
        "  Mesial-lingual pocket depth: 4\r\n"
        "  Distal-Lingual pocket depth: 2\r\n"
        "Tooth 17\r\n"
        "  Mobility: 2\r\n"
        "Tooth 32\r\n"
        "  Mobility: 3\r\n"
        "  Facial pocket depth: 5\r\n"
        "  Lingual pocket depth: 7\r\n");
    EXPECT_EQ(PerioSummaryText(perio), expected);
}

}  // namespace
}  // namespace tolvenix::chart
