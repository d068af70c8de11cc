// Making, copying, deleting and saving report definitions and their column rows, on real tables.

#include "templates/report_definition_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/cdx_pages.h"
#include "core/rules_on_post_fixture.h"
#include "templates/report_definition.h"

namespace tolvenix::test {
namespace {

// Members are initialized in declaration order, so practice must come before header and columns,
// whose initializers open its files.
class DefinitionStoreTest : public ::testing::Test {
protected:
    PracticeFiles practice{{TableNo::ReportHeader, TableNo::ReportColumn}};
    std::unique_ptr<db::Cursor> header = open(TableNo::ReportHeader);
    std::unique_ptr<db::Cursor> columns = open(TableNo::ReportColumn);

    // A failed open records a non-fatal failure and returns nullptr, so the test goes on and fails
    // at its first use of that cursor.
    std::unique_ptr<db::Cursor> open(int table) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok()) << c.status().message();
        return c.ok() ? std::move(*c) : nullptr;
    }
    // Appends and posts one header row. FORMDATA is written only for a non-empty template. An
    // ASSERT failure returns from this helper only, not from the calling test.
    void define(const Values& fields, const QString& formData = QString()) {
        ASSERT_TRUE(header->append());
        ASSERT_TRUE(setValues(*header, fields));
        if (!formData.isEmpty()) {
            ASSERT_TRUE(header->setMemoText("FORMDATA", formData.toStdString()));
        }
        ASSERT_TRUE(header->post());
    }
    // FIELD defaults to "F" and the number: column("GONE2", 1) stores F1, shown as "1:F1".
    void column(const QString& code, int number, const QString& field = QString()) {
        ASSERT_TRUE(addRow(*columns, {{"CODE", code}, {"COLUMN", QString::number(number)},
                                      {"FIELD", field.isEmpty() ? QStringLiteral("F%1").arg(number) : field}}));
    }
    // "number:field" of each column row of the code, sorted, whatever the number.
    std::string columnsOf(const QString& code) {
        // Walks the whole column table in whatever index it is on and keeps rows whose trimmed
        // CODE matches exactly.
        QStringList out;
        // Stops on the first failed move as well as at the end, so a read error gives a shorter
        // list rather than a loop.
        for (db::Status s = columns->first(); s && !columns->eof(); s = columns->next())
            if (QString::fromStdString(columns->asString("CODE")).trimmed() == code)
                out << QStringLiteral("%1:%2").arg(columns->asNumber("COLUMN")).arg(
                           QString::fromStdString(columns->asString("FIELD")).trimmed());
        // String order, not numeric: "150:ZIP" sorts before "1:CITY" because '5' comes before ':'.
        // An absent code joins to "".
        out.sort();
        return out.join(' ').toStdString();
    }
    ReportDefinition read(const QString& code) {
        auto found = FindReportDefinition(*header, code);
        // A non-fatal check: when the code is not found, whatever row the cursor is on is still
        // read and returned.
        EXPECT_TRUE(found.ok() && *found) << code.toStdString();
        return ReadReportDefinition(*header);
    }
};

TEST_F(DefinitionStoreTest, NewDefinitionTakesTheDefaultsOfItsKind) {
    const struct {
        NewReportKind kind;
        const char* code;
        const char* type;
        QString formData;
    } cases[] = {
        {NewReportKind::Column, "COL", "C", QString()},
        {NewReportKind::FormLabel, "FORM", "F", "[FORM DETAIL]\r\n[END FORM DETAIL]"},
        {NewReportKind::Statement, "STMT", "S", QString()},
        {NewReportKind::Insurance, "CLAIM", "S", "[SERVICE DETAIL]\r\n[END SERVICE DETAIL]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(CreateReportDefinition(*header, QString::fromLatin1(c.code).toLower() + "  ",
                                           " A description ", c.kind));
        EXPECT_EQ(header->asString("CODE"), c.code);  // left on the new row
        const ReportDefinition d = read(QString::fromLatin1(c.code));
        EXPECT_EQ(d.Type, c.type);
        EXPECT_EQ(d.Desc.trimmed(), "A description");
        // Form and insurance kinds start from a skeleton template; column and statement kinds from
        // none.
        EXPECT_EQ(d.FormData, c.formData);
        EXPECT_FALSE(d.Label);
    }
}

TEST_F(DefinitionStoreTest, NewDefinitionRefusesAnEmptyMalformedOrTakenCode) {
    define({{"CODE", "PATIENTS"}, {"TYPE", "C"}, {"DESC", "Stock"}});
    // Blank codes, a lowercase spelling of an existing code, a hyphen and an eleven-character code
    // all get the same message.
    for (const char* code : {"", "   ", "patients", "A-B", "ELEVENCHARS"}) {
        SCOPED_TRACE(code);
        db::Status s = CreateReportDefinition(*header, code, "x", NewReportKind::Column);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.message(), kInvalidNewReportMessage.toStdString());
    }
    // None of the refused attempts added a row.
    EXPECT_EQ(rowCount(*header), 1);
    EXPECT_EQ(read("PATIENTS").Desc.trimmed(), "Stock");
}

TEST_F(DefinitionStoreTest, CopyTakesEveryFieldAndEveryColumnRow) {
    define({{"CODE", "SRC"}, {"TYPE", "F"}, {"DESC", "Source"}, {"LABEL", "T"}, {"PRI_FILE", "Patient"},
            {"SEC_FILE2", "Client"}, {"FLTR_FILE1", "Patient"}, {"FLTR_OP1", "3"}, {"FONTNAME4", "Arial"},
            {"FONTSIZE4", "14"}, {"LEFT", "0.75"}},
           "[LABELMARGINS 0,0]\r\n[FORM DETAIL]\r\n{PATIENT.CITY}\r\n[END FORM DETAIL]");
    column("SRC", 1, "CITY");
    column("SRC", 2, "LASTNAME");
    column("SRC", 150, "ZIP");  // numbered beyond what a run prints: copied all the same
    column("OTHER", 1, "CODE");

    // The new code and description are given padded and lowercase; the cursor is left on the new
    // row, coded DUP.
    ASSERT_TRUE(CopyReportDefinition(*header, *columns, "SRC", " dup ", " Copy of source "));
    EXPECT_EQ(header->asString("CODE"), "DUP");
    const ReportDefinition source = read("SRC");
    const ReportDefinition copy = read("DUP");
    EXPECT_EQ(copy.Desc.trimmed(), "Copy of source");
    EXPECT_EQ(copy.Type, "F");
    EXPECT_TRUE(copy.Label);
    EXPECT_EQ(copy.PriFile, source.PriFile);
    // The arrays count from 0: SecFile[1] holds SEC_FILE2, FltrOp[0] FLTR_OP1 and FontName[3]
    // FONTNAME4.
    EXPECT_EQ(copy.SecFile[1], source.SecFile[1]);
    EXPECT_EQ(copy.FltrOp[0], 3);
    EXPECT_EQ(copy.FontName[3], "Arial");
    EXPECT_EQ(copy.FontSize[3], 14);
    EXPECT_DOUBLE_EQ(copy.Left, 0.75);
    EXPECT_EQ(copy.FormData, source.FormData);
    EXPECT_EQ(source.Desc.trimmed(), "Source");
    // All three SRC rows were copied, including number 150. OTHER's row stays the only one under
    // that code.
    EXPECT_EQ(columnsOf("DUP"), "150:ZIP 1:CITY 2:LASTNAME");
    EXPECT_EQ(columnsOf("SRC"), columnsOf("DUP"));
    EXPECT_EQ(columnsOf("OTHER"), "1:CODE");
}

TEST_F(DefinitionStoreTest, CopyRefusesAMissingOrTakenCode) {
    define({{"CODE", "SRC"}, {"TYPE", "C"}});
    define({{"CODE", "TAKEN"}, {"TYPE", "C"}, {"DESC", "Kept"}});
    column("SRC", 1);
    const struct {
        const char* code;
        QString message;
    } cases[] = {{"  ", kMissingReportCodeMessage}, {"taken", kReportCodeExistsMessage}};
    for (const auto& c : cases) {
        db::Status s = CopyReportDefinition(*header, *columns, "SRC", c.code, "New");
        EXPECT_EQ(s.message(), c.message.toStdString()) << c.code;
    }
    EXPECT_EQ(rowCount(*header), 2);
    EXPECT_EQ(read("TAKEN").Desc.trimmed(), "Kept");
    // A refused copy leaves no column rows under the target code.
    EXPECT_EQ(columnsOf("TAKEN"), "");
}

TEST_F(DefinitionStoreTest, DeleteRemovesEveryColumnRowOfTheCodeOnly) {
    define({{"CODE", "GONE"}, {"TYPE", "C"}});
    define({{"CODE", "GONE2"}, {"TYPE", "C"}});
    // Numbers from 0 to 1200 are all removed, whatever their range.
    for (int n : {0, 1, 2, 99, 100, 150, 1200}) column("GONE", n);
    column("GONE2", 1);
    // The code is matched in any case, and whole: GONE2 starts with GONE yet keeps its row and
    // header.
    ASSERT_TRUE(DeleteReportDefinition(*header, *columns, "gone"));
    EXPECT_EQ(columnsOf("GONE"), "");
    EXPECT_EQ(columnsOf("GONE2"), "1:F1");
    auto found = FindReportDefinition(*header, "GONE");
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(*found);
    EXPECT_EQ(read("GONE2").Type, "C");
}

// Each walk over a code's column rows stops at a page of their index it cannot read and answers
// the failure, rather than taking it for the last row or reading one row forever; the delete
// takes nothing away.
TEST_F(DefinitionStoreTest, WalksOverADamagedColumnIndexAnswerTheFailure) {
    define({{"CODE", "LONG"}, {"TYPE", "C"}});
    // Rows enough that the code's keys fill leaves below the tag's root.
    const int count = 400;
    uint32_t late = 0;
    for (int n = 1; n <= count; ++n) {
        column("LONG", n);
        // Keeps the record number of row 300 (400 * 3 / 4), whose leaf is damaged below.
        if (n == count * 3 / 4) late = columns->recordNumber();
    }
    // Cursors and the practice's files are closed before the file on disk is damaged, then
    // reopened on the damaged file.
    header.reset();
    columns.reset();
    practice.files.closeAll();
    DamageLeafHolding(practice.path(TableNo::ReportColumn), "CODE", late);
    header = open(TableNo::ReportHeader);
    columns = open(TableNo::ReportColumn);

    const std::vector<std::pair<const char*, std::function<db::Status()>>> walks = {
        {"read", [&] { return ReadReportColumns(*columns, "LONG").status(); }},
        {"list", [&] { return ReportColumnRows(*columns, "LONG").status(); }},
        {"renumber", [&] { return RenumberReportColumns(*columns, "LONG"); }},
        {"delete", [&] { return DeleteReportDefinition(*header, *columns, "LONG"); }},
    };
    for (const auto& [name, walk] : walks) {
        const db::Status s = walk();
        // Every walk, reading, listing, renumbering and deleting alike, must report IndexCorrupt.
        EXPECT_EQ(s.kind(), db::ErrorKind::IndexCorrupt) << name << ": " << s.message();
    }
    EXPECT_EQ(read("LONG").Type, "C");
    // With no index the rows are counted in record order, past the damaged tag: all 400 are still
    // there.
    ASSERT_TRUE(columns->setIndex(""));
    EXPECT_EQ(rowCount(*columns), count);
}

TEST_F(DefinitionStoreTest, TemplateSaveFindsTheExactCodeWhateverTheOrder) {
    // In description order, a nearest seek for "AB" would land on a neighbour.
    define({{"CODE", "ABC"}, {"TYPE", "S"}, {"DESC", "Alpha"}}, "abc");
    // Codes AB and ABC share a start, and by description AB comes last.
    define({{"CODE", "AB"}, {"TYPE", "S"}, {"DESC", "Zulu"}}, "ab");
    define({{"CODE", "A"}, {"TYPE", "S"}, {"DESC", "Mike"}}, "a");
    // The cursor is put on the DESC order first, to show the save does not leave the order
    // changed.
    ASSERT_TRUE(header->setIndex("DESC"));
    ASSERT_TRUE(header->first());

    ASSERT_TRUE(SaveReportTemplate(*header, "AB", "Zulu two", "[BILLDETAIL]\r\nnew\r\n[END]"));
    // The save leaves the DESC order in place and the cursor on AB.
    EXPECT_EQ(header->indexName(), "DESC");
    EXPECT_EQ(header->asString("CODE"), "AB");

    // A code with no exact match is refused as not found, not saved over a near one.
    db::Status missing = SaveReportTemplate(*header, "ABD", "x", "lost");
    EXPECT_EQ(missing.kind(), db::ErrorKind::NotFound);
    EXPECT_EQ(missing.message(), kReportNotFoundMessage.toStdString());
    EXPECT_EQ(header->indexName(), "DESC");

    EXPECT_EQ(read("AB").FormData, "[BILLDETAIL]\r\nnew\r\n[END]");
    EXPECT_EQ(read("AB").Desc.trimmed(), "Zulu two");
    // The neighbours ABC and A keep their template and description.
    EXPECT_EQ(read("ABC").FormData, "abc");
    EXPECT_EQ(read("ABC").Desc.trimmed(), "Alpha");
    EXPECT_EQ(read("A").FormData, "a");
}

TEST(TemplateLabelSheet, ALabelMarginLineWithOrWithoutTheS) {
    const struct {
        const char* text;
        std::optional<bool> label;
    } cases[] = {
        {"", std::nullopt},
        {"[FORM DETAIL]\r\n[END FORM DETAIL]", false},
        {"[LABELMARGINS 0.5,0.5,3]", true},
        {"[LABELMARGIN 0.5,0.5,3]", true},
        {"[FONTS]\r\n  [ label Margins 1,2 ]\r\n[FORM DETAIL]", true},
        {"[FONTS]\n\t[labelmargin]\n", true},
        {"; [LABELMARGINS] commented out", false},
        {"[LABEL]", false},
    };
    // Empty text gives no answer. A LABELMARGIN or LABELMARGINS tag on any line gives true, in any
    // case and with any spacing or line ending. A tag after ';' or a plain [LABEL] gives false.
    for (const auto& c : cases) EXPECT_EQ(TemplateIsLabelSheet(QString::fromLatin1(c.text)), c.label) << c.text;
}

TEST_F(DefinitionStoreTest, LabelFlagFollowsTheTemplateAndAnEmptyTemplateKeepsIt) {
    define({{"CODE", "LAB"}, {"TYPE", "F"}, {"LABEL", "T"}});
    const struct {
        QString formData;
        bool label;
    } steps[] = {{QString(), true}, {"[FORM DETAIL]", false}, {"[LabelMargin 1]", true}};
    for (const auto& step : steps) {
        ASSERT_TRUE(header->edit());
        ASSERT_TRUE(header->setMemoText("FORMDATA", step.formData.toStdString()));
        // The flag is worked out on the row being edited, before it is posted.
        ASSERT_TRUE(ApplyLabelFlag(*header));
        ASSERT_TRUE(header->post());
        EXPECT_EQ(read("LAB").Label, step.label) << step.formData.toStdString();
    }
}

TEST_F(DefinitionStoreTest, FilterOperatorsAreStoredAsChosenOrEmpty) {
    define({{"CODE", "F"}, {"TYPE", "C"}, {"FLTR_OP1", "4"}, {"FLTR_OP3", "1"}});
    ASSERT_TRUE(header->edit());
    // -1 is stored as empty and reads back as -1; 0 stays 0. The earlier 4 and 1 are overwritten.
    ASSERT_TRUE(WriteFilterOperators(*header, {-1, 2, 0, -1, 4}));
    ASSERT_TRUE(header->post());
    EXPECT_EQ(read("F").FltrOp, (std::array<int, 5>{-1, 2, 0, -1, 4}));
}

TEST_F(DefinitionStoreTest, ColumnsAreAddedDeletedRenumberedAndMoved) {
    // Given as lowercase "rep", the rows are looked up below as REP. Each new row has the
    // undefined file and an empty FIELD, shown as "1:".
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(AddReportColumn(*columns, "rep", n));
    EXPECT_EQ(QString::fromStdString(columns->asString("FILE")).trimmed(), kUndefinedColumnFile);
    column("OTHER", 2);

    // Deleting the second of three leaves 1 and 2; a column added next takes the count's 4.
    auto rows = ReportColumnRows(*columns, "REP");
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 3u);
    // The rows come in column order, so [1] is column 2.
    ASSERT_TRUE(columns->goTo((*rows)[1]));
    ASSERT_TRUE(columns->deleteRecord());
    // Renumbering closes the gap: 1 and 3 become 1 and 2.
    ASSERT_TRUE(RenumberReportColumns(*columns, "REP"));
    EXPECT_EQ(columnsOf("REP"), "1: 2:");
    // The number 4 is passed in, so the new row is 4 even with only two others.
    ASSERT_TRUE(AddReportColumn(*columns, "REP", 4));
    EXPECT_EQ(columnsOf("REP"), "1: 2: 4:");
    EXPECT_EQ(columnsOf("OTHER"), "2:F2");

    // Name them so the moves show, then move within the count of 4.
    rows = ReportColumnRows(*columns, "REP");
    ASSERT_TRUE(rows.ok());
    const char* names[] = {"A", "B", "D"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(columns->goTo((*rows)[i]));
        ASSERT_TRUE(columns->edit());
        ASSERT_TRUE(columns->setString("FIELD", names[i]));
        ASSERT_TRUE(columns->post());
    }
    const struct {
        int number, step;
        const char* after;
    } moves[] = {
        {1, -1, "1:A 2:B 4:D"},  // the first goes no earlier
        {4, +1, "1:A 2:B 4:D"},  // the last (the count) goes no later
        {1, +1, "1:B 2:A 4:D"},  // trades places with the next
        {2, +1, "1:B 3:A 4:D"},  // into a gap
        {4, -1, "1:B 3:D 4:A"},
    };
    for (const auto& m : moves) {
        // Moves are bounded by 1 and the count 4. A move swaps with a row at the target number, or
        // moves alone into a gap: 2 +1 goes to the empty 3.
        ASSERT_TRUE(MoveReportColumn(*columns, "REP", m.number, m.step, 4));
        EXPECT_EQ(columnsOf("REP"), m.after) << m.number << " " << m.step;
    }
}

}  // namespace
}  // namespace tolvenix::test
