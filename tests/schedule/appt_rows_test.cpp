// The appointment rows read for a series: the cursor goes back to where its caller stood.
#include "schedule/appt_rows.h"
#include "book_fixture.h"

namespace tolvenix::test {
namespace {

class ApptRows : public BookTest {};

// The row the caller stood on is gone from the order when a series' exceptions have been read:
// the answer is that failure, not the text, or the caller would read on from another row.
TEST_F(ApptRows, ExceptionsWhoseWayBackIsGoneAreAFailure) {
    const uint32_t series = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"REPEAT", "1"}});
    const uint32_t here = addAppt({{"DATE", "1/5/2026"}, {"TIME", "1000"}});
    auto cursor = db::Cursor::open(path(TableNo::Appt), db::AccessMode::Shared);
    ASSERT_TRUE(cursor.ok() && (*cursor)->goTo(here).ok());
    auto text = ReadExceptions(**cursor, series);
    ASSERT_TRUE(text.ok()) << text.status().message();
    EXPECT_EQ((*cursor)->recordNumber(), here);

    auto other = db::Cursor::open(path(TableNo::Appt), db::AccessMode::Shared);
    ASSERT_TRUE(other.ok() && (*other)->goTo(here).ok() && (*other)->deleteRecord().ok());
    text = ReadExceptions(**cursor, series);
    EXPECT_EQ(text.status().kind(), db::ErrorKind::NotFound) << text.status().message();
}

}  // namespace
}  // namespace tolvenix::test
