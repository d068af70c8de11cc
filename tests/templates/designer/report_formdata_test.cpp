/*
 * Checks that reading and storing a report definition's template through a cursor on the report
 * header table changes only the template of the row found by its code. It also checks that an
 * unknown code is reported as NotFound and adds no row. Each test opens its own cursors with
 * header(), so several cursors act as separate workstations on one table.
 */
#include "report_practice.h"
#include "templates/designer/report_formdata.h"

namespace tolvenix {
namespace {

class ReportFormDataTest : public test::ReportPracticeTest {
protected:
    // Each call opens a new shared cursor on the header table, so a test can hold several
    // independent positions on the same rows.
    std::unique_ptr<db::Cursor> header() {
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok());
        return std::move(*c);
    }
};

TEST_F(ReportFormDataTest, StoringChangesTheTemplateAndNothingElseOfTheRow) {
    define({{"CODE", "OTHER"}, {"TYPE", "F"}, {"DESC", "Other"}}, "[FORMDETAIL]\n[END]\n");
    define({{"CODE", "LETTER"}, {"TYPE", "F"}, {"DESC", "Letter"}}, "[FORMDETAIL]\n[END]\n");
    auto designer = header();
    // The code is given in lower case with a trailing blank and is still found.
    auto read = ReadFormData(*designer, "letter ");
    ASSERT_TRUE(read.ok()) << read.status().message();
    EXPECT_EQ(*read, "[FORMDETAIL]\n[END]\n");

    // Another workstation renames the definition while it is being designed.
    auto other = header();
    ASSERT_TRUE(FindReportDefinition(*other, "LETTER").value());
    ASSERT_TRUE(other->edit() && test::setValues(*other, {{"DESC", "Renamed"}}) && other->post());

    // The designer cursor found its row before the rename; the checks below show the store kept
    // DESC as Renamed and left the other definition's template alone.
    ASSERT_TRUE(StoreFormData(*designer, "LETTER", "[FORMDETAIL]\n[\"Hi\",0,0,1,LEFT,Font 1]\n[END]\n"));
    auto check = header();
    ASSERT_TRUE(FindReportDefinition(*check, "LETTER").value());
    EXPECT_EQ(QString::fromStdString(check->asString("DESC")).trimmed(), "Renamed");
    EXPECT_EQ(ReadFormData(*check, "LETTER").value(), "[FORMDETAIL]\n[\"Hi\",0,0,1,LEFT,Font 1]\n[END]\n");
    EXPECT_EQ(ReadFormData(*check, "OTHER").value(), "[FORMDETAIL]\n[END]\n");
}

TEST_F(ReportFormDataTest, AMissingDefinitionIsNotFound) {
    auto c = header();
    EXPECT_EQ(ReadFormData(*c, "NONE").status().kind(), db::ErrorKind::NotFound);
    EXPECT_EQ(StoreFormData(*c, "NONE", "x").kind(), db::ErrorKind::NotFound);
    // Neither failed call may create a row for the missing code.
    EXPECT_EQ(c->recordCount().value(), 0u);
}

}  // namespace
}  // namespace tolvenix
