/*
 * Tests of column reports built on the practice data of ReportPracticeTest. Each test defines a
 * report header and its columns, runs the report to spool rows, a text file or a PDF, and checks
 * the cells: headings, sort order, subtotals, grand totals, totals-only output and a cancelled
 * run. Several tests drive TempSortOrder directly: how it names its work file, that it removes it,
 * and that a sort made in one run or merged from many gives the same order, including ties and
 * deleted rows. The rest cover date filters, blank column widths, the column limit, and a number
 * field or index page that cannot be read.
 */
#include <QDir>
#include <QFile>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/cdx_pages.h"
#include "core/damaged_number.h"
#include "report_practice.h"
#include "templates/temp_sort_order.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {
namespace {

using test::CellTexts;
using test::DamageNumber;
using test::ExpectTemplateGolden;
using test::ReportPracticeTest;
using test::Values;

// Fixture whose defineBalances writes a report header and four column rows under one code. Tests
// then run that code through the fixture's runToSpool, runToText or runToPdfText.
class ColumnReportTest : public ReportPracticeTest {
protected:
    // Balances by city: the city, a count of patients and the balance subtotalled on the city.
    void defineBalances(const char* code, bool totalOnly = false) {
        // Sorting on CITY and then LASTNAME decides both the detail order and where each subtotal
        // breaks. The {Practice Name}, {page} and {today} headings come out as "Maple Street
        // Dental", "Page 1" and "March 9, 2026" in the first test.
        define({{"CODE", code}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"},
                {"HEADING1", "{Practice Name}"}, {"ALIGN1", "Center"}, {"FONTNAME1", "Arial"},
                {"FONTSIZE1", "14"}, {"FONTSTYLE1", "1"}, {"HEADING2", "Balances by City"},
                {"ALIGN2", "Center"}, {"FONTNAME2", "Arial"}, {"FONTSIZE2", "10"},
                {"HEADING3", " {page} "}, {"ALIGN3", "Right"}, {"HEADING4", "{today}"},
                {"SORT_FLD1", "CITY"}, {"SORT_FLD2", "LASTNAME"}, {"COL_SPACE", "0.25"},
                {"LEFT", "0.5"}, {"TOP", "0.5"}, {"RIGHT", "0.5"}, {"BOTTOM", "0.5"},
                {"TOTAL_ONLY", totalOnly ? "T" : "F"}});
        const Values columns[] = {
            {{"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "CITY"}, {"WIDTH", "1.5"}, {"TITLE1", "City"}},
            {{"COLUMN", "2"}, {"FILE", "Patient"}, {"FIELD", "LASTNAME"}, {"WIDTH", "1.5"},
             {"SUB_TOTAL", "1"}, {"GRAND_TOTL", "T"}, {"TITLE1", "Patient"}, {"TITLE2", "Name"}},
            {{"COLUMN", "3"}, {"FILE", "Patient"}, {"FIELD", "BALANCE"}, {"WIDTH", "1.2"},
             {"ALIGN", "Right"}, {"TALIGN", "Right"}, {"SUB_TOTAL", "1"}, {"GRAND_TOTL", "T"},
             {"TITLE1", "Balance"}, {"TFONTNAME", "Arial"}, {"TFONTSIZE", "10"}, {"TFONTSTYLE", "1"}},
            {{"COLUMN", "4"}, {"FILE", "Patient"}, {"FIELD", "BIRTHDATE"}, {"WIDTH", "1"}, {"TITLE1", "Born"}},
        };
        // Each column row is copied and given the report's CODE, which ties it to the header
        // defined above.
        for (const Values& c : columns) {
            Values row = c;
            row.push_back({"CODE", code});
            column(row);
        }
    }
};

TEST_F(ColumnReportTest, SubtotalsFollowEachCityAndTotalsEndTheReport) {
    defineBalances("BALRPT");
    const QList<SpoolRow> rows = runToSpool("BALRPT");
    const QStringList cells = CellTexts(rows);
    for (const char* expected : {"Maple Street Dental", "Balances by City", "Page 1", "March 9, 2026",
                                 "Albany: 2", "-10.00", "Boston: 3", "125.50", "Chicago: 1", "45.25",
                                 "Report Count: 6", "160.75"})
        EXPECT_TRUE(cells.contains(expected)) << expected;
    // Sorted by city, then name; a zero balance prints an empty cell.
    QStringList names;
    for (const QString& c : cells)
        if (QStringList{"Jones", "White", "Adams", "Brown", "Smith", "Green"}.contains(c)) names << c;
    // The order traced: Albany (2) Jones, White; Boston (3) Adams, Brown, Smith; Chicago (1)
    // Green. These are the same counts the subtotal cells show.
    EXPECT_EQ(names, (QStringList{"Jones", "White", "Adams", "Brown", "Smith", "Green"}));
    EXPECT_FALSE(cells.contains("0.00"));

    // Two subtotalled columns rule on two lines; the grand total rules share one line.
    QList<double> ruleRows;
    for (const SpoolRow& r : rows)
        if (r.Code == kSpoolText && r.Text == "\\-") ruleRows << r.Row;
    // Three cities, each with rules over two subtotalled columns, make 6 rules; the grand total
    // adds 2 more, for 8.
    ASSERT_EQ(ruleRows.size(), 3 * 2 + 2);
    // Each subtotal's two rules sit on different rows, while the last two (the grand total's) sit
    // on the same row.
    EXPECT_LT(ruleRows[0], ruleRows[1]);
    EXPECT_EQ(ruleRows[6], ruleRows[7]);
    // The run's temporary sort file must be gone once the run ends.
    EXPECT_TRUE(dataFiles("TMPIDX*").isEmpty());

    ExpectTemplateGolden("balances_by_city.txt", runToText("BALRPT"));
}

TEST_F(ColumnReportTest, TotalsOnlyLeavesOutTheDetailAndTheSubtotalRules) {
    defineBalances("BALTOT", true);
    const QList<SpoolRow> rows = runToSpool("BALTOT");
    const QStringList cells = CellTexts(rows);
    EXPECT_FALSE(cells.contains("Smith"));
    EXPECT_TRUE(cells.contains("Boston: 3"));
    EXPECT_TRUE(cells.contains("125.50"));
    EXPECT_TRUE(cells.contains("Report Count: 6"));
    // With the detail left out, only the grand total's rules remain: two single rules and two
    // double rules ("\=").
    EXPECT_EQ(cells.count("\\-"), 2);
    EXPECT_EQ(cells.count("\\="), 2);
}

// Answers Cancel from the given poll on.
class CancelAt : public ReportRunProgress {
public:
    explicit CancelAt(int poll) : m_poll(poll) {}
    // Each poll counts up, so CancelAt(3) answers false, false, then true on the third poll and on
    // every poll after it.
    bool Cancelled() override { return ++m_polls >= m_poll; }

private:
    int m_poll;
    int m_polls = 0;
};

TEST_F(ColumnReportTest, ACancelledRunKeepsItsTotalsAndSaysSo) {
    defineBalances("BALRPT");
    TReportForm writer;
    writer.SpoolMode = true;
    // The run stops early: Albany's two rows and their subtotal are written, plus a report count
    // of 2, and Boston's first patient (Adams) never prints.
    CancelAt cancel(3);
    EXPECT_EQ(RunCustomReport(practice.files, "BALRPT", {}, {}, writer, &cancel), CustomRunResult::Cancelled);
    const QStringList cells = CellTexts(writer.Document()->rows());
    EXPECT_TRUE(cells.contains("Albany: 2"));
    EXPECT_TRUE(cells.contains("Report Count: 2"));
    EXPECT_FALSE(cells.contains("Adams"));
    // The cancelled notice is the final cell the writer holds.
    EXPECT_EQ(cells.last(), kPrintingCancelled);
}

TEST_F(ColumnReportTest, ThePdfCarriesHeadingsTitlesAndTotals) {
    defineBalances("BALRPT");
    const QString text = runToPdfText("BALRPT");
    for (const char* expected : {"Maple Street Dental", "Balances by City", "Page 1", "City", "Patient",
                                 "Balance", "Boston: 3", "125.50", "Report Count: 6", "160.75"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
}

TEST_F(ColumnReportTest, TheSortFileTakesTheFirstFreeNumberAndGoesAway) {
    for (int n = 0; n < 4; ++n) {
        // Empty TMPIDX00 to TMPIDX03 index files are created in advance, so the sort must pass
        // over those numbers.
        QFile f(path(QString::asprintf("TMPIDX%02d.cdx", n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    db::Cursor& patients = practice[TableNo::Patient];
    QString missing;
    // Each field is turned into text by its type so the fields can be joined into one xBase key. A
    // field the table lacks makes the call fail and names that field in missing.
    const auto key = SortKeyExpression(patients, {"CITY", "BALANCE", "BIRTHDATE", "BAL_FLAG", "RADIO_NO"}, &missing);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "CITY+STR(BALANCE,20,5)+DTOS(BIRTHDATE)+TRANSFORM(BAL_FLAG,'L')+STR(RADIO_NO,12)");
    EXPECT_FALSE(SortKeyExpression(patients, {"CITY", "NOSUCH"}, &missing));
    EXPECT_EQ(missing, "NOSUCH");
    {
        auto order = TempSortOrder::build(patients, "CITY+STR(BALANCE,20,5)", m_dir.path());
        ASSERT_TRUE(order.ok()) << order.status().message();
        // 00 to 03 are taken, so the work table becomes TMPIDX04.
        EXPECT_EQ((*order)->baseName(), "TMPIDX04");
        EXPECT_TRUE(QFile::exists(path("TMPIDX04.dbf")));
        auto cursor = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::ReadOnly);
        ASSERT_TRUE(cursor.ok());
        // The cursor takes ownership of the order; when the cursor closes at the end of this
        // block, the order's files go with it.
        ASSERT_TRUE((*cursor)->setOrder(std::move(*order)));
        QStringList codes;
        for (db::Status s = (*cursor)->first(); s && !(*cursor)->eof(); s = (*cursor)->next())
            codes << QString::fromStdString((*cursor)->asString("CODE"));
        // STR() keys put a negative amount after a positive one of fewer digits, as xBase indexes do.
        EXPECT_EQ(codes, (QStringList{"P5", "P2", "P3", "P6", "P1", "P4"}));
    }
    // Only the four files made beforehand remain, untouched, and TMPIDX04's files are removed.
    EXPECT_EQ(dataFiles("TMPIDX*"), (QStringList{"TMPIDX00.cdx", "TMPIDX01.cdx", "TMPIDX02.cdx", "TMPIDX03.cdx"}));
}

TEST_F(ColumnReportTest, TheSortOrderIsTheSameWhetherSortedInOneRunOrMergedFromMany) {
    // A deleted record is left out, whether the keys are read from the file or through an index.
    {
        auto patients = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::Shared);
        ASSERT_TRUE(patients.ok());
        // Record 3 (P3) is deleted, so the expected order below holds five codes.
        ASSERT_TRUE((*patients)->goTo(3));
        ASSERT_EQ((*patients)->asString("CODE"), "P3");
        ASSERT_TRUE((*patients)->deleteRecord());
    }
    // Builds a CITY order from a cursor that is either in file order ("" tag) or on the CODE
    // index. runBytes caps how many key bytes one sorted run holds before it is set aside for
    // merging.
    auto codesOf = [&](size_t runBytes, const char* tag) {
        auto source = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::Shared);
        EXPECT_TRUE(source.ok());
        EXPECT_TRUE((*source)->setIndex(tag));
        auto order = TempSortOrder::build(**source, "CITY", m_dir.path(), {}, runBytes);
        EXPECT_TRUE(order.ok()) << order.status().message();
        auto cursor = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::ReadOnly);
        EXPECT_TRUE(cursor.ok());
        db::Cursor& c = **cursor;
        EXPECT_TRUE(c.setOrder(std::move(*order)));
        QStringList forward, backward;
        for (db::Status s = c.first(); s && !c.eof(); s = c.next()) forward << QString::fromStdString(c.asString("CODE"));
        // Walking from the last record with prior and prepending each code must rebuild the
        // forward list exactly.
        for (db::Status s = c.last(); s && !c.bof(); s = c.prior()) backward.prepend(QString::fromStdString(c.asString("CODE")));
        EXPECT_EQ(forward, backward);
        // From a record reached by number the walk goes on from its place in the order.
        const uint32_t third = [&] {
            EXPECT_TRUE(c.first() && c.next() && c.next());
            return c.recordNumber();
        }();
        EXPECT_TRUE(c.first());
        // The third record in the order is reached by its number alone. next must then land on the
        // fourth entry, forward[3], not on the record that follows in the file.
        EXPECT_TRUE(c.goTo(third));
        EXPECT_TRUE(c.next());
        EXPECT_EQ(QString::fromStdString(c.asString("CODE")), forward.value(3));
        return forward;
    };
    // Records of one city keep their file order (Boston: P1, P6).
    const QStringList expected{"P2", "P5", "P1", "P6", "P4"};
    for (const char* tag : {"", "CODE"}) {
        SCOPED_TRACE(tag);
        // kRunBytes keeps every key in one run, while 1 and 60 force many runs that must be merged
        // into the same order.
        EXPECT_EQ(codesOf(TempSortOrder::kRunBytes, tag), expected);
        EXPECT_EQ(codesOf(1, tag), expected);   // a run of one key each
        EXPECT_EQ(codesOf(60, tag), expected);  // runs of a few keys
    }
    EXPECT_TRUE(dataFiles("TMPIDX*").isEmpty());
}

// The sort's work table cut short under a walk: a step that must find its row of the order
// again by key (a search for a record the order does not hold moved the order's place) and
// cannot read that row fails the walk, never ends it.
TEST_F(ColumnReportTest, ASortRowThatCannotBeReadFailsTheStepNotTheOrder) {
    const std::string file = QFile::encodeName(path("KEYS.dbf")).toStdString();
    // 10000 rows hold CITY values C000001 to C010000, so key order matches record order.
    ASSERT_TRUE(db::createTable(file, *db::parseFieldList("CITY,Char,20;")));
    constexpr int kRows = 10000;
    {
        auto c = db::Cursor::open(file, db::AccessMode::Exclusive);
        ASSERT_TRUE(c.ok());
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE((*c)->append());
            ASSERT_TRUE((*c)->setString("CITY", QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')).toStdString()));
            ASSERT_TRUE((*c)->post());
        }
    }
    auto source = db::Cursor::open(file, db::AccessMode::Shared);
    ASSERT_TRUE(source.ok());
    db::Cursor& c = **source;
    // Record 1 is left out of the order.
    auto order = TempSortOrder::build(c, "CITY", m_dir.path(), [&c] { return c.recordNumber() != 1; });
    ASSERT_TRUE(order.ok()) << order.status().message();
    const QString sortFile = path((*order)->baseName() + ".dbf");
    ASSERT_TRUE(c.setOrder(std::move(*order)));
    ASSERT_TRUE(c.last());
    // The last entry in the order is record 10000.
    ASSERT_EQ(c.recordNumber(), uint32_t(kRows));
    EXPECT_EQ(c.goTo(1).kind(), db::ErrorKind::NotFound);
    // The sort's work table is cut to 4096 bytes, far short of 9999 rows. The row near the end
    // that prior must find again can no longer be read.
    ASSERT_TRUE(QFile(sortFile).resize(4096));

    // prior has to report an error rather than a plain stop at the start, which would look like a
    // finished walk.
    const db::Status stepped = c.prior();
    EXPECT_FALSE(stepped.ok()) << "the walk took the unreadable row for the order's start";
}

TEST_F(ColumnReportTest, EqualKeysKeepFileOrderWhetherTheRunsStayInMemoryOrAreMerged) {
    // Keys that tie for long stretches and differ just before, at and after each eight bytes,
    // many of them equal, some rows deleted: the order must be exactly (key, record number)
    // whether the keys are read from the file or through the cursor, in one run or in many
    // set aside and merged.
    const std::string file = QFile::encodeName(path("KEYS.dbf")).toStdString();
    ASSERT_TRUE(db::createTable(file, *db::parseFieldList("CITY,Char,20;NAME,Char,12;")));
    std::vector<std::pair<std::string, uint32_t>> expected;
    {
        auto c = db::Cursor::open(file, db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        // Three records in a row share a city: differAt[(i/3)%7] picks the byte set to 'B', and -1
        // leaves all 20 bytes 'A'. For example, i = 3 to 5 put 'B' at byte 6.
        const int differAt[] = {-1, 6, 7, 8, 15, 16, 19};
        const char* names[] = {"", "AL", "ALAN", "ALANA", "ALANAAAB", "ALANAAAA"};
        uint32_t recno = 0;
        for (int i = 0; i < 3000; ++i) {
            std::string city(20, 'A');
            if (const int at = differAt[(i / 3) % 7]; at >= 0) city[size_t(at)] = 'B';
            // The names cycle unevenly so equal keys are spread out. For example, i = 12 gives (60
            // + 1) % 6 = 1, which is "AL".
            const std::string name = names[(i * 5 + i / 11) % 6];
            ASSERT_TRUE((*c)->append());
            ASSERT_TRUE((*c)->setString("CITY", city));
            ASSERT_TRUE((*c)->setString("NAME", name));
            ASSERT_TRUE((*c)->post());
            ++recno;
            // i = 5, 18, 31 and so on are deleted after posting. They still use up a record number
            // but never enter the expected list.
            if (i % 13 == 5) {
                ASSERT_TRUE((*c)->deleteRecord());
                continue;
            }
            // The expected key pads NAME to its 12 characters, as the field stores it. Sorting the
            // pairs then breaks key ties by record number.
            expected.push_back({city + name + std::string(12 - name.size(), ' '), recno});
        }
    }
    std::sort(expected.begin(), expected.end());
    auto orderOf = [&](size_t runBytes, const std::function<bool()>& accept) {
        auto source = db::Cursor::open(file, db::AccessMode::Shared);
        EXPECT_TRUE(source.ok());
        auto order = TempSortOrder::build(**source, "CITY+NAME", m_dir.path(), accept, runBytes);
        EXPECT_TRUE(order.ok()) << order.status().message();
        std::vector<std::pair<std::string, uint32_t>> walked;
        db::Cursor& c = **source;
        EXPECT_TRUE(c.setOrder(std::move(*order)));
        for (db::Status s = c.first(); s && !c.eof(); s = c.next())
            walked.push_back({c.asString("CITY") + c.asString("NAME"), c.recordNumber()});
        return walked;
    };
    // fromTheFile is an empty function, so build is given no accept callback. throughTheCursor
    // accepts every record, so the keys are read through the cursor.
    const std::function<bool()> fromTheFile, throughTheCursor = [] { return true; };
    for (const auto& accept : {fromTheFile, throughTheCursor}) {
        // 20'000 bytes holds only part of the 3000 keys, so several runs are set aside and merged.
        for (const size_t runBytes : {TempSortOrder::kRunBytes, size_t(20'000)}) {
            SCOPED_TRACE(testing::Message() << runBytes << (accept ? " through the cursor" : " from the file"));
            const auto walked = orderOf(runBytes, accept);
            ASSERT_EQ(walked.size(), expected.size());
            for (size_t i = 0; i < walked.size(); ++i)
                ASSERT_EQ(walked[i].second, expected[i].second) << "at " << i << ": " << expected[i].first;
        }
    }
    EXPECT_TRUE(dataFiles("TMPIDX*").isEmpty());
}

TEST_F(ColumnReportTest, BillLinesReadInDateOrderAreLimitedToTheFilterDates) {
    for (const char* code : {"TRANS", "TRANSORT"}) {
        // TRANS walks the DATE index alone. TRANSORT also sorts on DESC, so it goes through a sort
        // file, and both must give the same rows for the same filters.
        define({{"CODE", code}, {"TYPE", "C"}, {"PRI_FILE", "Billing Detail"}, {"PRI_KEY", "DATE"},
                {"SORT_FLD1", QString(code) == "TRANSORT" ? "DESC" : ""}});
        column({{"CODE", code}, {"COLUMN", "1"}, {"FILE", "Billing Detail"}, {"FIELD", "DESC"}, {"WIDTH", "2"}});
        column({{"CODE", code}, {"COLUMN", "2"}, {"FILE", "Billing Detail"}, {"FIELD", "INVOICE"}, {"WIDTH", "1"}});
    }
    // Only two filters are given; the other three slots of the array are value-initialized.
    const std::array<ReportFilter, 5> march = {
        MakeReportFilter("Billing Detail", "DATE", kFilterGreater, "3/1/2026"),
        MakeReportFilter("Billing Detail", "DATE", kFilterLess, "3/31/2026")};
    // Only the two lines dated inside March print, each with its description and invoice number.
    EXPECT_EQ(CellTexts(runToSpool("TRANS", march)), (QStringList{"March 2", "2", "March 30", "3"}));
    EXPECT_EQ(CellTexts(runToSpool("TRANSORT", march)), (QStringList{"March 2", "2", "March 30", "3"}));
    // A file the data module keeps closed is read through a cursor of the run's own.
    practice.files.closeTable(TableNo::Tran);
    EXPECT_EQ(CellTexts(runToSpool("TRANS", march)), (QStringList{"March 2", "2", "March 30", "3"}));
    // The table is opened again so later runs and the fixture find it open.
    ASSERT_TRUE(practice.files.openTable(TableNo::Tran));

    const std::array<ReportFilter, 5> notADate = {
        MakeReportFilter("Billing Detail", "DATE", kFilterGreater, "soon")};
    CustomRunResult result;
    // "soon" is not a date: the run writes no text and reports BadFilter, and the message shows
    // the value in upper case.
    EXPECT_TRUE(runToText("TRANS", notADate, {}, &result).isEmpty());
    EXPECT_EQ(result, CustomRunResult::BadFilter);
    EXPECT_EQ(messages.lastText(), "'SOON' is not a valid date");
}

// A column whose width was left blank is as wide as the widest value its field holds, in the
// column's own font, so no value loses a character.
TEST_F(ColumnReportTest, AColumnWithoutAWidthTakesItsFieldsWidth) {
    // This patient holds the widest values: a 20-character city of wide letters, a ten-character
    // code and a negative balance with two decimals.
    add(TableNo::Patient, {{{"CODE", "ADAMS00005"}, {"LASTNAME", "Wall"}, {"CITY", "WMWMWMWMWMWMWMWMWMWM"},
                            {"BIRTHDATE", "12/28/2008"}, {"BALANCE", "-88888.88"}}});
    define({{"CODE", "NOWIDTH"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"HEADING1", "Unsized"},
            {"LEFT", "0.25"}, {"TOP", "0.5"}, {"RIGHT", "0.25"}, {"BOTTOM", "0.5"}, {"COL_SPACE", "0.1"}});
    // Columns with a blank font use the report's own font. CODE appears twice, in different fonts
    // and alignments, so each copy must be sized for its own font.
    const struct {
        const char* field;
        const char* font;
        const char* size;
        const char* style;
        const char* align;
    } columns[] = {{"CODE", "", "", "", "Left"},
                   {"CODE", "Times New Roman", "12", "3", "Right"},
                   {"BIRTHDATE", "Arial", "11", "1", "Right"},
                   {"BALANCE", "", "", "", "Right"},
                   {"CITY", "Courier New", "9", "0", "Left"}};
    int n = 0;
    for (const auto& c : columns)
        column({{"CODE", "NOWIDTH"}, {"COLUMN", QString::number(++n)}, {"FILE", "Patient"}, {"FIELD", c.field},
                {"FONTNAME", c.font}, {"FONTSIZE", c.size}, {"FONTSTYLE", c.style}, {"ALIGN", c.align},
                {"TITLE1", c.field}});
    const QString text = runToPdfText("NOWIDTH");
    QString line;
    for (const QString& l : text.split('\n'))
        if (l.contains("ADAMS")) line = l.simplified();
    EXPECT_EQ(line, "ADAMS00005 ADAMS00005 12/28/2008 -88888.88 WMWMWMWMWMWMWMWMWMWM") << text.toStdString();
    for (const char* shown : {"Unsized", "BIRTHDATE", "P1", "Boston", "12/25/2004"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ColumnReportTest, MoreColumnsThanTheRunHoldsAreRefused) {
    define({{"CODE", "WIDE"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}});
    // Twenty columns of 0.3 inch are more than a run holds, so the report is refused before any
    // row.
    for (int n = 1; n <= 20; ++n)
        column({{"CODE", "WIDE"}, {"COLUMN", QString::number(n)}, {"FILE", "Patient"}, {"FIELD", "CODE"},
                {"WIDTH", "0.3"}});
    CustomRunResult result;
    EXPECT_TRUE(runToSpool("WIDE", {}, {}, &result).isEmpty());
    EXPECT_EQ(result, CustomRunResult::Failed);
    EXPECT_EQ(messages.lastText(), kTooManyColumns);
}

// A number a column report prints, totals or filters on whose bytes are not a number stops the
// run with the table and field named: no text file of the rows before it, never a blank cell,
// a 0 in the totals or a row filtered out for it.
TEST_F(ColumnReportTest, ANumberThatIsNoNumberStopsTheReportAndWritesNoFile) {
    defineBalances("BALRPT");
    define({{"CODE", "NAMES"}, {"TYPE", "C"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}});
    column({{"CODE", "NAMES"}, {"COLUMN", "1"}, {"FILE", "Patient"}, {"FIELD", "LASTNAME"},
            {"WIDTH", "1.5"}});
    const std::array<ReportFilter, 5> owing = {
        MakeReportFilter("Patient", "BALANCE", kFilterGreater, "0")};
    const struct {
        const char* what;
        const char* report;
        std::array<ReportFilter, 5> filters;
    } cases[] = {{"printed and totalled", "BALRPT", {}}, {"filtered on", "NAMES", owing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The field's sound bytes are read before it is damaged, so they can be written back
        // below.
        const std::string sound =
            test::readField(practice.path(TableNo::Patient), "CODE", "P1", "BALANCE");
        DamageNumber(practice.path(TableNo::Patient), "CODE", "P1", "BALANCE");
        messages.clear();
        CustomRunResult result;
        EXPECT_TRUE(runToText(c.report, c.filters, {}, &result).isEmpty());
        EXPECT_EQ(result, CustomRunResult::Failed);
        // No partial text file may be left from the rows read before the bad number.
        EXPECT_FALSE(QFile::exists(path("out.txt")));
        EXPECT_TRUE(messages.lastText().contains("does not hold a number") &&
                    messages.lastText().contains("BALANCE"))
            << messages.lastText().toStdString();

        db::Cursor& patients = practice[TableNo::Patient];
        ASSERT_TRUE(test::moveTo(patients, "CODE", "P1"));
        // With BALANCE restored, the same report and filters must run to Done and write text
        // again.
        ASSERT_TRUE(patients.refresh() && patients.edit() &&
                    test::setValues(patients, {{"BALANCE", QString::fromStdString(sound)}}) &&
                    patients.post());
        EXPECT_FALSE(runToText(c.report, c.filters, {}, &result).isEmpty());
        EXPECT_EQ(result, CustomRunResult::Done);
    }
}

// Column rows the run cannot read (a damaged page of their index) end it with the failure
// before anything prints.
TEST_F(ColumnReportTest, ColumnsOverADamagedIndexEndTheRun) {
    defineBalances("BALRPT");
    // Rows of the code the run passes over (numbers past the last column), enough that the code's
    // keys fill leaves below the tag's root.
    const int count = 400;
    uint32_t late = 0;
    {
        auto own = db::Cursor::open(practice.path(TableNo::ReportColumn), db::AccessMode::Shared);
        ASSERT_TRUE(own.ok()) << own.status().message();
        for (int n = 0; n < count; ++n) {
            ASSERT_TRUE(
                test::addRow(**own, {{"CODE", "BALRPT"}, {"COLUMN", QString::number(100 + n)}}));
            // late is the record number of the row with n = 300 (400 * 3 / 4). The damaged leaf is
            // the one holding its key.
            if (n == count * 3 / 4) late = (*own)->recordNumber();
        }
    }
    // All files are closed while the index is damaged and opened again afterwards, so the run
    // reads the damaged page from the file.
    practice.files.closeAll();
    test::DamageLeafHolding(practice.path(TableNo::ReportColumn), "CODE", late);
    practice.open();

    CustomRunResult result;
    EXPECT_TRUE(runToSpool("BALRPT", {}, {}, &result).isEmpty());
    EXPECT_EQ(result, CustomRunResult::Failed);
    // The run fails before printing anything, and its message names the damage.
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix
