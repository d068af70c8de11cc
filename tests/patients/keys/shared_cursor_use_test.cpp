// A shared cursor's order put back after a look-up through another tag.
#include <gtest/gtest.h>

#include "core/cdx_pages.h"
#include "core/other_workstation.h"
#include "core/shell/messages.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

class KeptOrders : public PatientsPractice {};

// The cursor's own tag cannot be read again once the look-up is done (its first page damaged,
// read anew after another workstation's change): the look-up answers that failure, never its
// find with the cursor left on the look-up's tag, whose reads would then succeed in the wrong
// order; and nothing is shown on the way (its caller tells it, once).
TEST_F(KeptOrders, AnOrderThatCannotBePutBackIsTheLookUpsFailure) {
    for (int i = 0; i < 400; ++i)
        add(TableNo::Contact,
            {{"CODE", QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))},
             {"TYPE", "G"},
             {"LASTNAME", QStringLiteral("N%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))}});
    auto contacts = own(TableNo::Contact, "TYPE1");
    DamageLeafHolding(practice.path(TableNo::Contact), "TYPE1", contacts->recordNumber());
    OtherWorkstation other;
    ASSERT_TRUE(other.post(practice.path(TableNo::Contact), 400, "CODE", "C9999"));

    ScriptedMessages messages;
    const db::Result<bool> found = AnyRowWithKey(*contacts, "CODE", KeyBuilder().code("C0001"));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    ASSERT_FALSE(found.ok());
    ReportFailure(found);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix::test
