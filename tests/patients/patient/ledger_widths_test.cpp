// The ledger lines grid's column widths for the estimates and the bills view.
#include <gtest/gtest.h>

#include "patients/patient/ledger.h"

namespace tolvenix::test {
namespace {

TEST(LedgerWidths, EachViewSpreadsTheGridOverItsColumns) {
    // A grid 900 wide with a 17-pixel scroll bar: the unit is Round(883 / 9) = 98; halves round
    // to even (0.75 x 98 = 73.5 gives 74).
    struct Case {
        bool estimates;
        QList<int> widths;
    } cases[] = {
        {true, {78, 49, 98, 74, 74, 74, 49, 59, 176, 98, 49}},
        {false, {98, 0, 98, 98, 98, 98, 49, 59, 182, 98, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estimates ? "estimates" : "bills");
        const QList<int> widths = LedgerLineWidths(900, 17, c.estimates);
        EXPECT_EQ(widths, c.widths);
        int total = 0;
        for (int w : widths) total += w;
        EXPECT_EQ(total, 900 - 22);  // the description takes what the others leave
    }
}

}  // namespace
}  // namespace tolvenix::test
