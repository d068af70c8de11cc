/*
 * Tests of the template reader, run against a temporary patient table of five rows indexed on
 * CLIENT. Each test passes template text to run(), which puts the shared cursor on one patient and
 * builds a ReaderRun: a spooling writer plus a TemplateReader whose only file is PATIENT, also
 * used as the primary cursor for repeat blocks. print() runs one section, and the test compares
 * the spooled rows as text cells, bare texts or a spool dump. Some tests build their own tables or
 * set filters and token amounts on the run's data first.
 */
#include <QBuffer>
#include <QImage>

#include "core/data/paths.h"
#include "core/practice_table_test_util.h"
#include "template_test_support.h"
#include "templates/text_measure.h"

namespace tolvenix {
namespace {

using test::CellTexts;
using test::ReaderRun;
using test::TextCells;

// Five patients of three responsible parties, in CLIENT order on the CLIENT tag.
class TemplateReaderTest : public test::ReportTest {
protected:
    // The base fixture is set up before the table is created in dir.
    void SetUp() override {
        ReportTest::SetUp();
        patients = test::createPracticeTable(dir, TableNo::Patient, {});
        ASSERT_NE(patients, nullptr);
        // P1 fills every field the tests read: balance, flag, first date and notes. P2 has a
        // negative balance. P3 to P5 leave most fields blank. The CLIENT groups are G1 (P1, P2),
        // G2 (P3, P4) and G3 (P5).
        const test::Values rows[] = {
            {{"CODE", "P1"}, {"LASTNAME", "Smith"}, {"CITY", "New York"}, {"CLIENT", "G1"},
             {"CLIENTTYPE", "P"}, {"BALANCE", "0.01"}, {"BAL_FLAG", "T"}, {"FIRST_DATE", "2/1/2026"},
             {"NOTES", "The patient prefers morning visits and asks for a reminder call."}},
            {{"CODE", "P2"}, {"LASTNAME", "Jones"}, {"CITY", "Boston"}, {"CLIENT", "G1"},
             {"CLIENTTYPE", "P"}, {"BALANCE", "-5"}, {"BAL_FLAG", "F"}},
            {{"CODE", "P3"}, {"LASTNAME", "Brown"}, {"CITY", "Boston"}, {"CLIENT", "G2"},
             {"CLIENTTYPE", "P"}},
            {{"CODE", "P4"}, {"LASTNAME", "Green"}, {"CLIENT", "G2"}, {"CLIENTTYPE", "P"}},
            {{"CODE", "P5"}, {"LASTNAME", "White"}, {"CLIENT", "G3"}, {"CLIENTTYPE", "P"}},
        };
        for (const test::Values& row : rows) ASSERT_TRUE(test::addRow(*patients, row));
        // Ordering by CLIENT keeps each group's records together, which the REPEATON tests rely
        // on: after Smith and Jones comes Brown.
        ASSERT_TRUE(patients->setIndex("CLIENT"));
        ASSERT_TRUE(patients->first());
    }

    // The template printed for the patient with the code.
    std::unique_ptr<ReaderRun> run(const QString& text, const char* code = "P1",
                                   TemplateProfile profile = CustomTemplateProfile()) {
        // EXPECT rather than ASSERT, so a missing code is reported but a run is still returned.
        EXPECT_TRUE(test::moveTo(*patients, "CODE", code));
        auto r = std::make_unique<ReaderRun>(text, profile);
        // The cursor is lent, not handed over, so the fixture's patients must outlive the run; the
        // same cursor serves as the file and as the primary that repeat blocks walk.
        r->data.files["PATIENT"] = patients.get();
        r->data.primaryCursor = patients.get();
        return r;
    }
    // Gives only the non-empty cell texts, for tests that do not care about positions.
    QStringList texts(const QString& text, const char* code = "P1") {
        return CellTexts(run(text, code)->print());
    }

    // Declared before patients, so members are destroyed in reverse order and the cursor goes
    // before the temporary folder.
    db::testing::TempDir dir;
    std::unique_ptr<db::Cursor> patients;
};

// Columns are in points, one inch being 72: Smith at column 1 is at 72 and New York at column 3 is
// at 216. The justify codes read LEFT 0, CENTER 1, RIGHT 2. The "last" item sits at row 0.5 inch,
// which is 36, and no cell holds the text after "[]".
TEST_F(TemplateReaderTest, PrintLinesPlaceLiteralsItemsAndLineEnds) {
    auto r = run(
        "[FONTS]\nFont 1 = Arial, 12, Bold\n[END]\n"
        "[FORMDETAIL]\n"
        "Name: [PATIENT:LASTNAME,1,0,0,LEFT,Font 1] of\n"
        "[PATIENT:CITY,3,0,0,RIGHT,Font 7];\n"
        ";\n"
        "[X,1,0,1,LEFT,Font 1][]never\n"
        "[\"last\",0,0.5,0,CENTER,Font 1]\n"
        "[END]\n");
    const QList<SpoolRow> rows = r->print();
    // Font 1 is the only registered font, so it is also font 0; an unknown number falls back to
    // it. Lines of 12 points advance 14.
    const double afterCity = 216 + TextWidthPoints(r->writer.Fonts[0], 1.0, "New York");
    EXPECT_EQ(TextCells(rows), (QStringList{
                                   "0,0,0,0,0:Name: ",
                                   "72,0,0,0,0:Smith",
                                   "0,0,0,0,0: of",  // pending text waits for the next line
                                   "216,0,0,2,0:New York",
                                   QStringLiteral("%1,0,0,0,0:").arg(afterCity, 0, 'g', 6),
                                   "0,14,0,0,0:",
                                   "72,28,72,0,0:",
                                   "0,36,0,1,0:last",
                               }));
}

// Font 2 is not defined, so the first item falls back to font 0. Its width of 1.5 inches gives
// 108. {OTHER} prints as written, and a term of an unknown file adds nothing.
TEST_F(TemplateReaderTest, TermsJoinLiteralsTokensAndFormattedFields) {
    auto r = run(
        "[FORMDETAIL]\n"
        "[\"Total \" + PATIENT:BALANCE, 1, 0, 1.5, RIGHT, Font 2];\n"
        "[{NAME}+\"/\"+{page}+\"/\"+{Today}+\"/\"+{DATE}+\"/\"+{OTHER}+NOFILE:X,0,0,0,LEFT,Font 1];\n"
        "[PATIENT:BAL_FLAG+\" \"+PATIENT:FIRST_DATE+\" \"+PATIENT:CLIENT,0,0,0,LEFT,Font 1];\n"
        "[END]\n");
    const QList<SpoolRow> rows = r->print();
    const QStringList cells = TextCells(rows);
    ASSERT_GE(cells.size(), 1);
    // BALANCE prints as stored ("0.01"), joined after the literal in the same cell.
    EXPECT_EQ(cells[0], "72,0,108,2,0:Total 0.01");
    EXPECT_EQ(CellTexts(rows), (QStringList{
                                   "Total 0.01",
                                   "Maple Street Dental/Page 1/March 9, 2026/February 14, 2026/{OTHER}",
                                   "True 2/1/2026 G1",
                               }));
}

// Times are stored as hhmm numbers: 1200 is noon, 0 is midnight, 1305 is 1:05 pm and 45 is 12:45
// am. The expected texts drop "At ", so the time replaces the terms before it.
TEST_F(TemplateReaderTest, TimeFieldsPrintOnTheTwelveHourClockAndReplaceEarlierTerms) {
    auto appts = test::createPracticeTable(dir, TableNo::Appt, {});
    ASSERT_NE(appts, nullptr);
    for (const char* time : {"1200", "0", "1305", "45"}) ASSERT_TRUE(test::addRow(*appts, {{"TIME", time}}));
    QStringList printed;
    // A failed move or the end of the table stops the loop; each record gets a fresh ReaderRun
    // over the same appointment cursor.
    for (db::Status s = appts->first(); s && !appts->eof(); s = appts->next()) {
        ReaderRun r("[FORMDETAIL]\n[\"At \"+APPOINTMENT:TIME+\" sharp\",0,0,0,LEFT,Font 1];\n[END]");
        r.data.files["APPOINTMENT"] = appts.get();
        printed << CellTexts(r.print());
    }
    EXPECT_EQ(printed, (QStringList{"12:00 pm sharp", "12:00 am sharp", "1:05 pm sharp", "12:45 am sharp"}));
}

// $ is contains ("MIT" in "Smith"), and text compares ignore case. Numbers compare numerically,
// and a value that is not a number counts as 0. YES reads as true, NULL matches an empty field,
// dates compare as dates, and a file the data does not know makes the condition true.
TEST_F(TemplateReaderTest, ConditionsCompareByTheFieldsType) {
    const struct {
        const char* condition;
        const char* patient;
        bool result;
    } cases[] = {
        {"PATIENT:LASTNAME$MIT", "P1", true},
        {"PATIENT:LASTNAME=smith", "P1", true},
        {"PATIENT:LASTNAME<TAYLOR", "P1", true},
        {"PATIENT:LASTNAME>TAYLOR", "P1", false},
        {"PATIENT:CITY=NEW YORK", "P1", true},  // blanks count alike on both sides
        {"PATIENT:CITY=\"New York\"", "P1", true},
        {"PATIENT:CITY<>NEWYORK", "P1", false},
        {"PATIENT:BALANCE>0", "P1", true},
        {"PATIENT:BALANCE=0.01", "P1", true},
        {"PATIENT:BALANCE<0", "P1", false},
        {"PATIENT:BALANCE<0", "P2", true},
        {"PATIENT:BALANCE>abc", "P1", true},  // not a number: compared with 0
        {"PATIENT:BAL_FLAG=YES", "P1", true},
        {"PATIENT:BAL_FLAG<>F", "P1", true},
        {"PATIENT:BAL_FLAG=N", "P1", false},
        {"PATIENT:BAL_FLAG=N", "P2", true},
        {"PATIENT:BIRTHDATE=NULL", "P1", true},
        {"PATIENT:BIRTHDATE<>NULL", "P1", false},
        {"PATIENT:LASTNAME=NULL", "P1", false},
        {"PATIENT:FIRST_DATE=2/1/2026", "P1", true},
        {"PATIENT:FIRST_DATE>1/31/2026", "P1", true},
        {"PATIENT:FIRST_DATE<1/31/2026", "P1", false},
        {"PATIENT:FIRST_DATE>1/31/2026", "P2", false},
        {"NOFILE:ANYTHING=1", "P1", true},
    };
    for (const auto& c : cases) {
        // Each condition picks exactly one of two items, so the printed list is either "yes" or
        // "no".
        const QString text = QStringLiteral(
                                 "[FORMDETAIL]\n[IF %1]\n[\"yes\",0,0,0,LEFT,Font 1];\n[ELSE]\n"
                                 "[\"no\",0,0,0,LEFT,Font 1];\n[ENDIF]\n[END]")
                                 .arg(c.condition);
        EXPECT_EQ(texts(text, c.patient), QStringList{c.result ? "yes" : "no"})
            << c.condition << " on " << c.patient;
    }
}

// P1 (New York, Smith) skips A, prints B, skips the inner ELSE branch with its nested IF, then
// prints D and E. P2 (Boston) prints A, then ENDREPEAT closes the outer IF and E prints. P4
// (Green) reaches C through both ELSE branches. Text after END FORM DETAIL does not print.
TEST_F(TemplateReaderTest, NestedConditionsCloseOnAnyEndLine) {
    const QString text =
        "[FORMDETAIL]\n"
        "[IF PATIENT:CITY=BOSTON]\n"
        "[\"A\",0,0,0,LEFT,Font 1];\n"
        "[ELSE]\n"
        "[IF PATIENT:LASTNAME=SMITH]\n"
        "[\"B\",0,0,0,LEFT,Font 1];\n"
        "[ELSE]\n"
        "[IF PATIENT:LASTNAME=NOBODY]\n"
        "[\"X\",0,0,0,LEFT,Font 1];\n"
        "[ENDIF]\n"
        "[\"C\",0,0,0,LEFT,Font 1];\n"
        "[END IF]\n"
        "[\"D\",0,0,0,LEFT,Font 1];\n"
        "[ENDREPEAT]\n"
        "[\"E\",0,0,0,LEFT,Font 1];\n"
        "[END FORM DETAIL]\n"
        "[\"never\",0,0,0,LEFT,Font 1];\n";
    EXPECT_EQ(texts(text, "P1"), (QStringList{"B", "D", "E"}));
    EXPECT_EQ(texts(text, "P2"), (QStringList{"A", "E"}));
    EXPECT_EQ(texts(text, "P4"), (QStringList{"C", "D", "E"}));
    // A condition without its end runs to the end of the template.
    EXPECT_EQ(texts("[FORMDETAIL]\n[IF PATIENT:CITY=BOSTON]\n[\"A\",0,0,0,LEFT,Font 1];", "P2"),
              QStringList{"A"});
}

TEST_F(TemplateReaderTest, AFieldTheFileDoesNotHaveStopsPrintingAndNamesTheLine) {
    // The same error comes from a field in a condition and from a field in an item term.
    for (const char* line : {"[IF PATIENT:NOSUCH=1]", "[\"a\"+PATIENT:NOSUCH,0,0,0,LEFT,Font 1];"}) {
        auto r = run(QStringLiteral("[FORMDETAIL]\n[\"before\",0,0,0,LEFT,Font 1];\n%1\n"
                                    "[\"after\",0,0,0,LEFT,Font 1];\n[ENDIF]\n[END]")
                         .arg(line));
        EXPECT_EQ(CellTexts(r->print()), QStringList{"before"}) << line;
        EXPECT_FALSE(r->reader->ok());
        EXPECT_EQ(r->reader->error().message(), "The file PATIENT has no field NOSUCH (template line 3).");
    }
}

// Starting at P1, the block walks the G1 records (Smith, Jones) and stops on P3, the first record
// of the next key, which the following item then reads.
TEST_F(TemplateReaderTest, RepeatBlocksWalkOneKeyAndLeaveTheCursorOnTheNext) {
    auto r = run(
        "[FORMDETAIL]\n"
        "[REPEATON PATIENT:CLIENT]\n"
        "[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n"
        "[ENDREPEAT]\n"
        "[\"next \"+PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n"
        "[END]\n");
    EXPECT_EQ(CellTexts(r->print()), (QStringList{"Smith", "Jones", "next Brown"}));
    EXPECT_FALSE(r->data.ended);

    // Filtered-out records of the key are passed over; the last group ends the file.
    auto last = run("[FORMDETAIL]\n[REPEATON PATIENT:CLIENT]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]\n[END]",
                    "P3");
    // The filter drops P4 from G2, so only Brown prints. P5 still follows, so ended stays false.
    last->data.filter = [this] { return patients->asString("CODE") != "P4"; };
    EXPECT_EQ(CellTexts(last->print()), QStringList{"Brown"});
    EXPECT_FALSE(last->data.ended);
    // P5 is the only G3 record and the last in the file: the block sets ended and leaves the
    // cursor on P5.
    auto tail = run("[FORMDETAIL]\n[REPEATON PATIENT:CLIENT]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]\n[END]",
                    "P5");
    EXPECT_EQ(CellTexts(tail->print()), QStringList{"White"});
    EXPECT_TRUE(tail->data.ended);
    EXPECT_EQ(patients->asString("CODE"), "P5");
}

// Every patient has CLIENTTYPE P. The inner limit of 2 lets the outer block print "--" before each
// pair: 2 + 2 + 1 records. At the top level the same limit is ignored and all five print.
TEST_F(TemplateReaderTest, ANestedRepeatLimitCountsButATopLevelOneIsIgnored) {
    const QString nested =
        "[FORMDETAIL]\n"
        "[REPEATON PATIENT:CLIENTTYPE]\n"
        "[\"--\",0,0,0,LEFT,Font 1];\n"
        "[REPEATON PATIENT:CLIENTTYPE, 2]\n"
        "[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n"
        "[END]\n"
        "[END]\n"
        "[END]\n";
    EXPECT_EQ(texts(nested), (QStringList{"--", "Smith", "Jones", "--", "Brown", "Green", "--", "White"}));
    EXPECT_EQ(texts("[FORMDETAIL]\n[REPEATON PATIENT:CLIENTTYPE,2]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]\n[END]"),
              (QStringList{"Smith", "Jones", "Brown", "Green", "White"}));
}

// The expected list shows the heading only after the breaks inside the repeat block. Its page
// number counts every page so far, including the break before "Page 2".
TEST_F(TemplateReaderTest, PageNumbersFollowThePagesTheReaderSees) {
    auto r = run(
        "[FORMHEADING]\n[\"Heading \"+{PAGE},0,0,0,LEFT,Font 1];\n[END]\n"
        "[FORMDETAIL]\n[{PAGE},0,0,0,LEFT,Font 1];\n[PAGEBREAK]\n[{Page},0,0,0,LEFT,Font 1];\n"
        "[REPEATON PATIENT:CLIENT]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[PAGEBREAK]\n[END]\n[END]\n");
    EXPECT_EQ(CellTexts(r->print()),
              (QStringList{"Page 1", "Page 2", "Smith", "Heading Page 3", "Jones", "Heading Page 4"}));
}

// Dates read month first: DAY of 2/1/2026 is "01" and MONTH is "02". DOLLARS and CENTS split an
// amount, so 0.01 gives "0" and "01", and -125.40 gives "-125" and "40". A function of text, or of
// a token with no amount, gives nothing.
TEST_F(TemplateReaderTest, FunctionsReadDatesAndAmountsAsEachReaderWants) {
    // P1 was first seen on 2/1/2026 and owes 0.01; P2 has a credit of 5. Tokens carry amounts
    // of their own.
    const QString items =
        "[FORMDETAIL]\n"
        "[\"On \"+DAY(PATIENT:FIRST_DATE)+\"/\"+month( PATIENT:FIRST_DATE )+\"/\"+YEAR(PATIENT:FIRST_DATE)+\" \"+YY(PATIENT:FIRST_DATE),0,0,0,LEFT,Font 1];\n"
        "[\"Due \"+DOLLARS(PATIENT:BALANCE)+\".\"+CENTS(PATIENT:BALANCE),0,0,0,LEFT,Font 1];\n"
        "[\"Paid \"+DOLLARS({PAID})+\" \"+CENTS({PAID})+\" \"+CENTS({HALF})+\" \"+DAY({PAID})+\" \"+CENTS({NONE}),0,0,0,LEFT,Font 1];\n"
        "[\"Seen \"+DAY(PATIENT:LASTNAME)+DAY(PATIENT:FIRST_DATE),0,0,0,LEFT,Font 1];\n"
        "[END]\n";
    const struct {
        const char* name;
        TemplateProfile profile;
        const char* patient;
        QStringList printed;
    } cases[] = {
        // Claims add the value; CENTS is of the amount's size.
        {"claim", ClaimTemplateProfile(), "P1",
         {"On 01/02/2026 26", "Due 0.01", "Paid -125 40 12  ", "Seen 01"}},
        {"claim credit", ClaimTemplateProfile(), "P2",
         {"On // ", "Due -5.00", "Paid -125 40 12  ", "Seen "}},
        // Statements replace the item's text with the value and keep the sign of the cents.
        {"statement", StatementTemplateProfile(), "P1", {"26", "01", "01"}},
        {"statement credit", StatementTemplateProfile(), "P2", {"00"}},
        // The custom reader has no functions: such a term names no file it knows, and a token
        // in one ends the item's terms.
        {"custom", CustomTemplateProfile(), "P1", {"On // ", "Due .", "Paid ", "Seen "}},
    };
    for (const auto& c : cases) {
        auto r = run(items, c.patient, c.profile);
        // {NONE} is left out on purpose, so tokenAmount returns no value for it.
        r->data.tokenAmounts = {{"{PAID}", -125.40}, {"{HALF}", 0.125}};
        EXPECT_EQ(CellTexts(r->print()), c.printed) << c.name;
    }
    // A negative amount's cents keep their sign in statements only.
    for (auto [profile, cents] : {std::pair{ClaimTemplateProfile(), "34"},
                                  std::pair{StatementTemplateProfile(), "-34"}}) {
        auto r = run("[FORMDETAIL]\n[CENTS({X}),0,0,0,LEFT,Font 1];\n[END]\n", "P1", profile);
        r->data.tokenAmounts = {{"{X}", -12.34}};
        EXPECT_EQ(CellTexts(r->print()), QStringList{cents});
    }
}

TEST_F(TemplateReaderTest, FontsMapTemplateNumbersAndFallBackToFontZero) {
    QString fonts = "[FONTS]\n";
    for (int n = 1; n <= 40; ++n) fonts += QStringLiteral("Font %1 = Arial, %2, Normal, Black\n").arg(n * 2).arg(n + 5);
    fonts += "[ENDFONT]\n[FORMDETAIL]\n[\"a\",0,0,0,LEFT,Font 6][\"b\",1,0,0,LEFT,Font 3][\"c\",2,0,0,LEFT,Font 62];\n[END]";
    auto r = run(fonts);
    const QList<SpoolRow> rows = r->print();
    EXPECT_EQ(r->writer.FontCount, 31);
    EXPECT_EQ(r->writer.Fonts[2].Size, 8);
    EXPECT_EQ(r->reader->writerFont(6), 2);
    EXPECT_EQ(r->reader->writerFont(3), 0);
    EXPECT_EQ(r->reader->writerFont(62), 30);
    EXPECT_EQ(r->reader->writerFont(64), 0);  // the 32nd line is not read
    const QStringList cells = TextCells(rows);
    EXPECT_TRUE(cells.contains("0,0,0,0,2:a"));
    EXPECT_TRUE(cells.contains("72,0,0,0,0:b"));

    // No fonts at all: the writer's default font is font 0.
    auto plain = run("[FORMDETAIL]\n[\"a\",0,0,0,LEFT,Font 4];\n[END]");
    EXPECT_EQ(CellTexts(plain->print()), QStringList{"a"});
    EXPECT_EQ(plain->writer.FontCount, 1);
    EXPECT_EQ(plain->writer.Fonts[0].Name, ReportFont{}.Name);
}

// The item is at column 1 with width 2 inches, 144 points. Its wrapped note lines continue at the
// same column on rows after the line end, and "x" shares the first row at 4 inches, 288.
TEST_F(TemplateReaderTest, MemoFieldsWrapOntoLinesAfterTheLineEnd) {
    auto r = run(
        "[FORMDETAIL]\n[\"Notes: \"+PATIENT:NOTES,1,0,2,LEFT,Font 1][\"x\",4,0,0,LEFT,Font 1];\n"
        "[\"done\",0,0,0,LEFT,Font 1];\n[END]");
    const QList<SpoolRow> rows = r->print();
    // 96 * 144 / 72.0 * 0.9 is 172.8, truncated to 172.
    const QStringList wrapped = WrapToWidth(
        "The patient prefers morning visits and asks for a reminder call.", r->writer.Fonts[0],
        int(96 * 144 / 72.0 * 0.9));
    ASSERT_GE(wrapped.size(), 2);
    QStringList expected{QStringLiteral("72,0,144,0,0:") + wrapped[0], "288,0,0,0,0:x"};
    int row = 11;  // Arial 9 lines advance 11 points
    for (int i = 1; i < wrapped.size(); ++i, row += 11)
        expected << QStringLiteral("72,%1,144,0,0:%2").arg(row).arg(wrapped[i]);
    expected << QStringLiteral("0,%1,0,0,0:done").arg(row);
    QStringList cells;
    // Cells ending in ':' are the empty line-end cells, left out of this comparison.
    for (const QString& cell : TextCells(rows))
        if (!cell.endsWith(':')) cells << cell;
    EXPECT_EQ(cells, expected);
}

TEST_F(TemplateReaderTest, BoxesAndImageFilesGoToTheWriter) {
    QTemporaryDir program;
    // The program folder is pointed at a temporary directory so logo.png is found there; it is
    // restored right after printing.
    const QString saved = ProgramDir();
    SetProgramDir(program.path());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(program.filePath("logo.png")));
    auto r = run(
        "[FORMDETAIL]\n"
        "[\"top\",0,0,0,LEFT,Font 1];\n"
        "[{Box, 1, 0.5, 2, 0, -3, Red, Blue}]\n"
        "[{BOX,1}]\n"
        "[{Box, 0, 1, 1, 1, 99999999999999999999, Black, Black}]\n"
        "[{Box, 0, 1, 1, 1, -99999999999999999999, Black, Black}]\n"
        "[{Image, logo.png, 1, 1, 2}]\n"
        "[{Image, logo.png, 1, 1}]\n"
        "[{Image, missing.png, 1, 1, 2}]\n"
        "[END]");
    const QString dump = DumpSpool(r->print());
    SetProgramDir(saved);
    // Inches become points (1 becomes 72, 0.5 becomes 36, 2 becomes 144); the pen width and the
    // two colors pass through.
    EXPECT_TRUE(dump.contains("box x=72 y=36 w=144 h=0 pen=-3 prn=#ff0000 pre=#0000ff")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("box x=72 y=11 w=0 h=0 pen=0")) << dump.toStdString();
    // A pen wider than any page is held at a page's height (in 1/300 inch), dashed or not.
    EXPECT_TRUE(dump.contains("box x=0 y=72 w=72 h=72 pen=3300 ")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("box x=0 y=72 w=72 h=72 pen=-3300 ")) << dump.toStdString();
    // Only the image with a width prints: the one without a width and the missing file add no
    // picture.
    EXPECT_EQ(dump.count("picture "), 1) << dump.toStdString();
    EXPECT_TRUE(dump.contains("picture x=72 y=72 w=144 40x20")) << dump.toStdString();
}

TEST_F(TemplateReaderTest, PictureFieldsPrintTheChartOrTheStoredPicture) {
    ASSERT_TRUE(test::moveTo(*patients, "CODE", "P1"));
    ASSERT_TRUE(patients->edit());
    // Forty '1' characters stored as the permanent chart give the chart something to draw.
    ASSERT_TRUE(patients->setMemoText("CHART_PERM", std::string(40, '1')));
    QImage photo(30, 60, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "PNG"));
    ASSERT_TRUE(patients->setMemoBytes("PICTURE", png.toStdString()));
    ASSERT_TRUE(patients->post());
    const QString text =
        "[FORMDETAIL]\n[\"x\",0,0,0,LEFT,Font 1];\n[PATIENT:CHART,1,1,3,LEFT,Font 1];\n"
        "[\"Photo \"+PATIENT:PICTURE,1,4,1,LEFT,Font 1];\n[PATIENT:PERIO,1,6,3,LEFT,Font 1];\n[END]";
    const QString dump = DumpSpool(run(text, "P1")->print());
    // Both charts print at 491x266, 3 inches (216) wide. The photo keeps its own 30x60 pixels at 1
    // inch, 72. Rows 1, 4 and 6 inches become y 72, 288 and 432.
    EXPECT_TRUE(dump.contains("picture x=72 y=72 w=216 491x266")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("picture x=72 y=288 w=72 30x60")) << dump.toStdString();
    // No periodontal chart stored: it prints unmarked, as the chart page shows it.
    EXPECT_TRUE(dump.contains("picture x=72 y=432 w=216 491x266")) << dump.toStdString();
    EXPECT_EQ(dump.count("picture "), 3) << dump.toStdString();
    // No photo stored: none printed; the two charts print unmarked.
    const QString none = DumpSpool(run(text, "P2")->print());
    EXPECT_EQ(none.count("picture "), 2) << none.toStdString();
    EXPECT_EQ(none.count("491x266"), 2) << none.toStdString();
}

TEST_F(TemplateReaderTest, MarginsBandHeightAndListModeComeFromTheMarginSection) {
    // An empty LEFT keeps its default of 1.0, a value in parentheses is negative, Bottom keeps
    // 1.0, and the bare "Detail" line turns on list mode.
    auto r = run("[MARGIN]\nTop = 0.25\nLEFT=\nRight=(0.5)\nBANDHEIGHT=0.5\n Detail\n[END]\n");
    EXPECT_DOUBLE_EQ(r->writer.MarginTop, 0.25);
    EXPECT_DOUBLE_EQ(r->writer.MarginLeft, 1.0);
    EXPECT_DOUBLE_EQ(r->writer.MarginRight, -0.5);
    EXPECT_DOUBLE_EQ(r->writer.MarginBottom, 1.0);
    EXPECT_DOUBLE_EQ(r->reader->bandHeight(), 0.5);
    EXPECT_TRUE(r->reader->listMode());
    // Without a MARGIN section the top margin is 0.5 and list mode is off.
    auto plain = run("[FORMDETAIL]\n[END]");
    EXPECT_DOUBLE_EQ(plain->writer.MarginTop, 0.5);
    EXPECT_FALSE(plain->reader->listMode());
}

TEST_F(TemplateReaderTest, OverlongPendingTextIsCut) {
    // Pending text is 5000 'a' characters, and the expected single cell holds only kReportCellText
    // of them; the 'b' line does not show.
    auto r = run("[FORMDETAIL]\n" + QString(5000, 'a') + "\n" + QString(100, 'b') + ";\n[END]");
    const QStringList cells = CellTexts(r->print());
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0], QString(kReportCellText, 'a'));
}

}  // namespace
}  // namespace tolvenix
