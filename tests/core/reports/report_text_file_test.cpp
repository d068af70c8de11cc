/*
 * Checks the byte-exact text-file output of a spooled report written in TextFileMode. WriteSample
 * writes a fixed two-page layout of cells that are truncated, widened, right-aligned, off the line
 * or non-Latin. Its options set characters per inch, left offset, form feeds and whether an
 * existing file may be added to. Positions are in points, and 72 points make one inch, so at 10
 * CPI that is 10 columns. Two tests compare the result with golden files, and the rest check
 * appending, relative paths, an unwritable path and a file long enough to be written in several
 * pieces. After every run no REPORT*.ADT spool may remain in the data folder.
 */
#include <QDir>
#include <QFile>

#include "core/reports/report_text_file.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "report_test_support.h"

namespace tolvenix {
namespace {

using test::ReportTest;

// Returns an empty array when the file cannot be opened.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT returns from this void helper early when the file cannot be created.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ReportTextFileTest : public ReportTest {
protected:
    // Clears the append question, which some tests install with lambdas that capture locals.
    void TearDown() override {
        SetAppendQuestion(nullptr);
        ReportTest::TearDown();
    }

    // A claim-like report: two pages, cells of every kind of fitting.
    bool WriteSample(const QString& file, int cpi, int leftOffset, bool askAppend) {
        TReportForm w;
        w.SpoolMode = true;
        w.TextFileMode = true;
        w.TextFileName = file;
        w.CPI = cpi;
        w.LeftOffset = leftOffset;
        w.FormFeeds = true;
        w.AskAppend = askAppend;
        // The test expects column 1 to begin at 72 points, the width given to column 0.
        w.ColumnWidths[0] = 72;
        w.ColumnWidths[1] = 144;
        if (!w.BeginReport()) return false;
        w.SetColumnPos(72, 0, "Start", 0, 0);
        w.NewLine();
        w.SetColumnPos(0, 72, "12.50", 2, 0);
        w.SetColumnPos(144, 36, "Truncated text", 0, 0);
        w.SetColumnPos(216, 36, "United Concordia Companies", 0, 0);
        w.NewLine();
        w.NewLine();
        // 7200 points at 10 CPI is column 1000, past the end of the line, so the cell is dropped.
        w.SetColumnPos(7200, 36, "beyond the line", 0, 0);
        w.SetColumnPos(0, 0, "  Caf\u00e9 \u20ac5  ", 1, 0);
        w.SetColumn(1, "Col 1", 2, 0);
        w.NewLine();
        w.SetColumnPos(36, 72, "before feed", 0, 0);
        w.PageFeed();
        w.PrintHeading();
        w.SetColumnPos(0, 0, "last cell", 0, 0);
        return w.EndReport();
    }
};

TEST_F(ReportTextFileTest, FixedPitchLinesAreByteExact) {
    ASSERT_TRUE(WriteSample(path("claims.txt"), 10, 5, false));
    QByteArray bytes = ReadFile(path("claims.txt"));
    test::ExpectGolden("report_text_cpi10_offset5.txt", bytes);
    QList<QByteArray> lines = bytes.split('\n');
    // With offset 5, point 72 lands at column 15.
    EXPECT_EQ(lines[0], QByteArray(15, ' ') + "Start\r");  // 72 points = column 10, +5
    EXPECT_TRUE(lines[1].startsWith("          12.50"));   // five blanks, then 12.50
    // The cell at 144 points with width 36 gets 5 columns at 10 CPI, so "Truncated text" is cut to
    // "Trunc".
    EXPECT_TRUE(lines[1].contains("Trunc     United Concordia Companies\r"));  // UNITED uncut
    EXPECT_EQ(lines[2], "\r");  // a line with no cells
    EXPECT_TRUE(
        lines[3].startsWith("     Caf\xe9 \x80"
                            "5"));                              // Windows-1252 bytes
    // 7200 points at 10 CPI is column 1000.
    EXPECT_EQ(lines[3].indexOf("beyond"), -1);                  // past column 1000
    EXPECT_EQ(lines[3].right(6), "Col 1\r");                    // column 1 at 72 points
    // Starting at 36 points, 10 columns of width hold "before fee". The cell's position plus the
    // offset of 5 give the ten leading blanks.
    EXPECT_EQ(lines[4], QByteArray(10, ' ') + "before fee\r");  // kept before the feed
    EXPECT_EQ(lines[5], "\r");
    EXPECT_EQ(lines[6], "\f     last cell\r");  // written at the end
    EXPECT_EQ(lines[7], "\f\r");
    // The final line end leaves an empty ninth piece after the split.
    EXPECT_EQ(lines.size(), 9);
    EXPECT_TRUE(QDir(path("")).entryList({"REPORT*.ADT"}).isEmpty());  // spool removed
}

TEST_F(ReportTextFileTest, ClaimFilesKeepTrailingBlanksAndWidenedCells) {
    ASSERT_TRUE(WriteSample(path("claims.txt"), 12, 0, true));
    QByteArray bytes = ReadFile(path("claims.txt"));
    test::ExpectGolden("report_text_cpi12_claims.txt", bytes);
    QList<QByteArray> lines = bytes.split('\n');
    // 0 to 12 "12.50", 24 to 30 "Trunca", then the UNITED cell at 36 in its full length.
    EXPECT_EQ(lines[1],
              QByteArray("       12.50            Trunca      United Concordia Companies\r"));
    // Here the 12-column width is padded with a trailing blank instead of being trimmed.
    EXPECT_EQ(lines[4], QByteArray(6, ' ') + "before feed \r");  // its stated 12 columns kept
}

TEST_F(ReportTextFileTest, ExistingFileIsAddedToOrReplaced) {
    struct Case {
        const char* name;
        bool askAppend;
        int answer;  // -1 no question installed, 0 replace, 1 add to
        bool expectAppended;
        int expectQuestions;
    } cases[] = {
        {"claim file, add to", true, 1, true, 1},
        {"claim file, replace", true, 0, false, 1},
        {"claim file without a question window", true, -1, false, 0},
        {"ordinary output is replaced without asking", false, 1, false, 0},
    };
    for (const Case& c : cases) {
        QString file = path("out.txt");
        WriteFile(file, "OLD LINE\r\n");
        int asked = 0;
        if (c.answer >= 0) {
            // The question receives the full file path; answering true adds to the file and false
            // replaces it.
            SetAppendQuestion([&](const QString& name) {
                ++asked;
                EXPECT_EQ(name, file);
                return c.answer == 1;
            });
        } else {
            SetAppendQuestion(nullptr);
        }
        ASSERT_TRUE(WriteSample(file, 10, 0, c.askAppend)) << c.name;
        QByteArray bytes = ReadFile(file);
        EXPECT_EQ(bytes.startsWith("OLD LINE\r\n"), c.expectAppended) << c.name;
        // Whether the file was replaced or added to, the new output ends the same way.
        EXPECT_TRUE(bytes.endsWith("last cell\r\n\f\r\n")) << c.name;
        EXPECT_EQ(asked, c.expectQuestions) << c.name;
    }
}

TEST_F(ReportTextFileTest, RelativeNamesAreTakenInTheDataFolder) {
    // ReportTest::SetUp sets the data folder to the temporary directory, so the relative name
    // resolves there.
    ASSERT_TRUE(WriteSample("relative.txt", 10, 0, false));
    EXPECT_TRUE(QFile::exists(path("relative.txt")));
}

TEST_F(ReportTextFileTest, UnwritableFileShowsAnErrorAndLeavesNoSpool) {
    ScriptedMessages messages;
    // The missing folder makes the open fail, so EndReport returns false.
    EXPECT_FALSE(WriteSample(path("missing/folder/out.txt"), 10, 0, false));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("missing/folder/out.txt"));
    EXPECT_TRUE(QDir(path("")).entryList({"REPORT*.ADT"}).isEmpty());
}

TEST_F(ReportTextFileTest, AReportLongerThanThePiecesItIsReadInKeepsEveryLineWhole) {
    // Enough rows that the spool is read, and the file written, in several pieces.
    constexpr int kLines = 40000;
    TReportForm w;
    w.SpoolMode = true;
    w.TextFileMode = true;
    w.TextFileName = path("long.txt");
    ASSERT_TRUE(w.BeginReport());
    for (int n = 0; n < kLines; ++n) {
        w.SetColumnPos(0, 0, QString::asprintf("Line %05d", n), 0, 0);
        w.SetColumnPos(144, 0, QStringLiteral("Caf\u00e9 \u20ac%1").arg(n % 7), 0, 0);
        w.NewLine();
    }
    ASSERT_TRUE(w.EndReport());
    const QByteArray bytes = ReadFile(path("long.txt"));
    // Over one MiB of output.
    EXPECT_GT(bytes.size(), 1 << 20);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), kLines + 1);  // the last line end leaves an empty piece
    auto expected = [](int n) {
        // "Line nnnnn" is 10 characters, so 10 blanks bring the second cell to column 20, which is
        // point 144 at 10 characters per inch. é and € become the Windows-1252 bytes 0xE9 and
        // 0x80.
        return QString::asprintf("Line %05d          Caf", n).toLatin1() + "\xe9 \x80" +
               QByteArray::number(n % 7) + "\r";
    };
    // Checks every 997th line and the last line, which together cover lines near each piece
    // boundary.
    for (int n = 0; n < kLines; n += 997) EXPECT_EQ(lines[n], expected(n)) << n;
    EXPECT_EQ(lines[kLines - 1], expected(kLines - 1));
}

}  // namespace
}  // namespace tolvenix
