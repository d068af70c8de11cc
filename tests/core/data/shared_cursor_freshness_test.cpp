// The data module's shared cursors stay open for the whole run of the program: what another
// workstation posts must still reach the code that reads through them, with no refresh asked.
#include <gtest/gtest.h>

#include "core/other_workstation.h"
#include "core/rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// The practice record read where the cursor stands; a billing code and a patient found by key.
TEST(SharedCursorFreshness, PostsOfAnotherWorkstationReachTheSharedCursors) {
    PracticeFiles practice{TableNo::Firm, TableNo::Code, TableNo::Patient};
    ASSERT_TRUE(addRow(practice[TableNo::Firm], {{"OPTIONS", "D"}}).ok());
    ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", "EXAM"}, {"APPT_LEN", "30"}}).ok());
    ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", "XRAY"}, {"APPT_LEN", "15"}}).ok());
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "ANN"}, {"COPAY", "10"}}).ok());
    struct Case {
        int table;
        const char* code;  // sought on tag CODE; none: read where the cursor stands
        const char* field;
        const char* before;
        const char* after;
    };
    const Case cases[] = {{TableNo::Firm, nullptr, "OPTIONS", "D", "A"},
                          {TableNo::Code, "EXAM", "APPT_LEN", "30", "45"},
                          {TableNo::Patient, "ANN", "COPAY", "10.00", "25.00"}};
    auto read = [&](const Case& c) {
        db::Cursor& shared = practice[c.table];
        if (c.code) {
            EXPECT_TRUE(shared.setIndex("CODE").ok());
            EXPECT_TRUE(*shared.seek(db::IndexKey::text(c.code)));
        }
        return shared.asString(c.field);
    };
    for (const Case& c : cases) ASSERT_EQ(read(c), c.before) << c.field;

    OtherWorkstation other;
    for (const Case& c : cases) {
        const uint32_t recno = c.code ? recordOf(practice.path(c.table), "CODE", c.code) : 1;
        ASSERT_TRUE(other.post(practice.path(c.table), recno, c.field, c.after)) << c.field;
    }
    for (const Case& c : cases) EXPECT_EQ(read(c), c.after) << c.field;
}

}  // namespace
}  // namespace tolvenix::test
