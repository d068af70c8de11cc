// A number typed into a bound edit is stored as what was meant or refused with a message that
// stops the post: never the number of its beginning, never 0 for letters.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/data_aware_test_util.h"
#include "core/ui/kit/links/line_edit_link.h"

namespace tolvenix::test {
namespace {

// Each case starts from one stored row whose four numeric fields all hold 7. A data source edits
// that row through its own cursor, and the stored value is read back from the file by path.
class TypedNumberFields : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        m_path = m_dir.path("nums.dbf");
        // The cases show that the last number bounds the decimals: RATE (3) refuses 1.2345 and QTY
        // (5) refuses 0.123456, while UNITS (0) refuses 2.5.
        auto fields = db::parseFieldList("CODE,Char,10;AMOUNT,Numeric,15,2;UNITS,Numeric,5,0;"
                                         "QTY,Numeric,11,5;RATE,Numeric,8,3;");
        ASSERT_TRUE(fields.ok());
        ASSERT_TRUE(db::createTable(m_path, *fields).ok());
        auto c = openCursor(m_path);
        addRow(*c, [](db::Cursor& r) {
            ASSERT_TRUE(r.setString("CODE", "A").ok());
            for (const char* f : {"AMOUNT", "UNITS", "QTY", "RATE"}) ASSERT_TRUE(r.setNumber(f, 7).ok());
        });
        m_cursor = openCursor(m_path);
        m_source = std::make_unique<ui::DataSource>(m_cursor.get());
    }

    db::testing::TempDir m_dir;
    std::string m_path;
    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<ui::DataSource> m_source;
    ScriptedMessages m_messages;
};

TEST_F(TypedNumberFields, ABoundEditStoresWhatWasMeantOrRefusesThePost) {
    // Accepted forms include grouping ("1,250.00"), a currency sign and parentheses for a negative
    // amount. Misplaced grouping ("1,25.00"), a letter O, an exponent and "inf" are refused.
    struct Case {
        const char* field;
        const char* typed;
        const char* stored;  // nullptr: refused, the stored value stays 7
    } cases[] = {
        {"AMOUNT", "1,250.00", "1250.00"}, {"AMOUNT", "$40", "40.00"},
        {"AMOUNT", "(60.00)", "-60.00"},   {"AMOUNT", "", ""},
        {"AMOUNT", "4O", nullptr},         {"AMOUNT", "abc", nullptr},
        {"AMOUNT", "1e3", nullptr},        {"AMOUNT", "12.3.4", nullptr},
        {"AMOUNT", "1,25.00", nullptr},    {"AMOUNT", "12.345", nullptr},
        {"UNITS", "2", "2"},               {"UNITS", "2x", nullptr},
        {"UNITS", "2.5", nullptr},         {"QTY", "0.12345", "0.12345"},
        {"QTY", "0.123456", nullptr},      {"RATE", "1.5", "1.500"},
        {"RATE", "1.2345", nullptr},       {"RATE", "inf", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        QLineEdit edit;
        // The link is created with the edit as its parent object, so it is deleted along with the
        // edit at the end of each pass.
        new ui::LineEditLink(&edit, m_source.get(), c.field);
        edit.selectAll();
        typeText(&edit, c.typed);
        // typeText with nothing to type leaves the selected value in place, so Backspace deletes
        // it to post an empty field.
        if (!*c.typed) pressKey(&edit, Qt::Key_Backspace);
        // Cleared so the checks below see only what the post shows.
        m_messages.clear();
        const db::Status posted = m_source->post();
        if (c.stored) {
            ASSERT_TRUE(posted.ok()) << posted.message();
            EXPECT_EQ(storedValue(m_path, 1, c.field), c.stored);
            EXPECT_TRUE(m_messages.shown().isEmpty());
        } else {
            EXPECT_FALSE(posted.ok());
            // A refusal message quotes the typed text.
            EXPECT_NE(posted.message().find(c.typed), std::string::npos) << posted.message();
            EXPECT_EQ(m_source->state(), ui::DataSetState::Edit) << "the post stops";
            // Cancel drops the refused edit, so the file must still hold 7.
            m_source->cancel();
            EXPECT_EQ(std::stod(storedValue(m_path, 1, c.field)), 7);
        }
        // The next case starts from 7 again.
        ASSERT_TRUE(m_source->edit().ok());
        // Writes 7 through the cursor and posts it, in case an accepted case changed the stored
        // value.
        ASSERT_TRUE(m_cursor->setNumber(c.field, 7).ok());
        ASSERT_TRUE(m_source->post().ok());
    }
}

}  // namespace
}  // namespace tolvenix::test
