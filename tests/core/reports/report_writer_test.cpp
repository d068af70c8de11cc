#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/reports/report_spool.h"
#include "core/reports/report_text_file.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "report_test_support.h"

namespace tolvenix {
namespace {

using test::ReportTest;

// Font 0 Arial 9, 1 Arial 12 bold, 2 Arial 10 bold; columns 72, 216 and 100 points wide.
void SetUpColumns(TReportForm& w) {
    w.Fonts[1] = ReportFont{"Arial", 12, kFontBold, kColorBlack};
    w.Fonts[2] = ReportFont{"Arial", 10, kFontBold, kColorBlack};
    w.ColumnWidths[0] = 72;
    w.ColumnWidths[1] = 216;
    w.ColumnWidths[2] = 100;
}

void AddStandardHeading(TReportForm& w) {
    w.SetHeading(2, 0, 468, "{NAME}", 1, 1);
    w.HeadingNewLine();
    w.SetHeading(1, 0, 0, "Code", 0, 2);
    w.SetHeading(1, 1, 0, "Description", 0, 2);
    w.SetHeading(1, 2, 0, "{PAGE}", 2, 2);
    w.HeadingNewLine();
}

QList<SpoolRow> Rows(TReportForm& w) {
    return w.Document()->rows();
}

QList<SpoolRow> TextRows(const QList<SpoolRow>& rows, int page = 0) {
    QList<SpoolRow> out;
    for (const SpoolRow& r : rows) {
        if (r.Code == kSpoolText && (page == 0 || r.Page == page)) out.append(r);
    }
    return out;
}

TEST_F(ReportTest, HundredTwentyLinesPaginateByTheLineArithmetic) {
    TReportForm w;
    SetUpColumns(w);
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    AddStandardHeading(w);
    for (int i = 1; i <= 120; ++i) {
        w.SetColumn(0, QString::asprintf("%05d", i), 0, 0);
        w.SetColumn(1, QStringLiteral("Line %1").arg(i), 0, 0);
        w.SetColumn(2, QString::asprintf("%.2f", i * 1.25), 2, 0);
        w.NewLine();
    }
    ASSERT_TRUE(w.EndReport());

    // Printable height 648 points; heading lines of 12 and 10 points advance 14 and 12, so body
    // lines (9 points, 11 apart) start at 26 and fit while row + 9 <= 648: rows 26 to 631, 56
    // lines a page, and 8 lines on page 3.
    QList<SpoolRow> rows = Rows(w);
    EXPECT_EQ(w.Document()->pageCount(), 3);
    EXPECT_EQ(w.PageCount, 3);
    auto bodyRows = [&](int page) {
        QList<double> out;
        for (const SpoolRow& r : TextRows(rows, page)) {
            if (r.Col == 0 && r.Type == 1 && r.Font == 0) out.append(r.Row);
        }
        return out;
    };
    ASSERT_EQ(bodyRows(1).size(), 56);
    EXPECT_EQ(bodyRows(1).front(), 26);
    EXPECT_EQ(bodyRows(1).back(), 631);
    EXPECT_EQ(bodyRows(2).size(), 56);
    EXPECT_EQ(bodyRows(3).size(), 8);
    test::ExpectGolden("report_120_lines.spool", DumpSpool(rows).toUtf8());
}

// A body font larger than the base: a line fits while its row plus its own font's size stays
// within the page. The cell that starts a page counted its size before the heading cleared it,
// so the first line of each page advances by the base size (11 points, to row 37) and the
// others by their own (17): rows 26, 37, 54 ... 632, 37 to a page.
TEST_F(ReportTest, LargerBodyFontsBreakThePageByTheirOwnSize) {
    TReportForm w;
    SetUpColumns(w);
    w.Fonts[3] = ReportFont{"Arial", 14, 0, kColorBlack};
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    AddStandardHeading(w);
    for (int i = 1; i <= 120; ++i) {
        w.SetColumn(0, QString::asprintf("%05d", i), 0, 3);
        w.NewLine();
    }
    ASSERT_TRUE(w.EndReport());
    const QList<SpoolRow> rows = Rows(w);
    EXPECT_EQ(w.Document()->pageCount(), 4);
    for (int page = 1; page <= 4; ++page) {
        QList<double> body;
        for (const SpoolRow& r : TextRows(rows, page))
            if (r.Font == 3) body.append(r.Row);
        ASSERT_EQ(body.size(), page < 4 ? 37 : 9) << page;
        EXPECT_EQ(body[0], 26) << page;
        EXPECT_EQ(body[1], 37) << page;
        EXPECT_EQ(body[2], 54) << page;
        if (page < 4) {
            EXPECT_EQ(body.back(), 632) << page;
        }
    }
}

// A one-line heading in 10 points ends at row 12; the body's first line of 10 points advances
// by the base 9 points (11) and the next ones by their own (12), unless a second cell of the
// first line counts its size again.
TEST_F(ReportTest, TheFirstLineOfAPageAdvancesByTheBaseSizeUnlessALaterCellCounts) {
    for (const bool twoCells : {false, true}) {
        TReportForm w;
        SetUpColumns(w);
        w.SpoolMode = true;
        ASSERT_TRUE(w.BeginReport());
        w.SetHeading(1, 0, 0, "Code", 0, 2);
        w.HeadingNewLine();
        for (int i = 1; i <= 3; ++i) {
            w.SetColumn(0, QString::number(i), 0, 2);
            if (twoCells) w.SetColumn(1, QStringLiteral("x"), 0, 2);
            w.NewLine();
        }
        ASSERT_TRUE(w.EndReport());
        QList<double> body;
        for (const SpoolRow& r : TextRows(Rows(w)))
            if (r.Col == 0 && r.Text != "Code") body.append(r.Row);
        EXPECT_EQ(body, twoCells ? (QList<double>{12, 24, 36}) : (QList<double>{12, 23, 35})) << twoCells;
    }
}

TEST_F(ReportTest, LineAdvanceFollowsTheTallestFontOrTheFixedHeight) {
    struct Case {
        const char* name;
        bool textFile;
        QList<int> sizes;  // fonts placed on the line; empty: no cell
        double lineHeight;
        int advance;
    } cases[] = {
        {"empty line", false, {}, 0, 11},
        {"empty line in text-file mode", true, {}, 0, 14},
        {"12 and 8 on one line", false, {12, 8}, 0, 14},
        {"fixed height", false, {12}, 1.0 / 6, 12},
    };
    for (const Case& c : cases) {
        TReportForm w;
        w.TextFileMode = c.textFile;
        w.Setup();
        w.TextFileMode = c.textFile;
        w.MarginSet(1, 1, 1, 1);
        w.SpoolMode = true;
        w.LineHeight = c.lineHeight;
        ASSERT_TRUE(w.BeginReport());
        w.SetColumnPos(0, 0, "start", 0, 0);  // starts page 1, row 0
        w.NewLine();
        int font = 1;
        for (int size : c.sizes) {
            w.Fonts[font] = ReportFont{"Arial", size, 0, 0};
            w.SetColumnPos(0, 0, "x", 0, font++);
        }
        int before = w.Row;
        w.NewLine();
        EXPECT_EQ(w.Row - before, c.advance) << c.name;
    }
}

TEST_F(ReportTest, PageBreakThenNewLineStartsExactlyOnePage) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(0, 0, "first", 0, 0);
    w.NewLine();
    w.PageBreak();
    w.NewLine();
    w.SetColumnPos(0, 0, "second", 0, 0);
    ASSERT_TRUE(w.EndReport());
    EXPECT_EQ(w.Document()->pageCount(), 2);
    QList<SpoolRow> text = TextRows(Rows(w));
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text[1].Page, 2);
    EXPECT_EQ(text[1].Row, 0);
}

TEST_F(ReportTest, HeadingTokensAndCellTokens) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.SetHeading(2, 0, 200, " {NAME}", 0, 0);
    w.SetHeading(2, 200, 200, " {date}", 0, 0);
    w.SetHeading(2, 400, 60, "{NAME}", 0, 0);
    w.HeadingNewLine();
    w.SetColumnPos(0, 0, "[date]", 0, 0);
    w.SetColumnPos(100, 0, "[ClientPage]", 0, 0);
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> text = TextRows(Rows(w));
    ASSERT_EQ(text.size(), 5);
    EXPECT_EQ(text[0].Text, " {NAME}");
    EXPECT_EQ(text[1].Text, "March 9, 2026");
    EXPECT_EQ(text[2].Text, "Maple Street Dental");
    EXPECT_EQ(text[3].Text, "Monday, March 9, 2026");
    EXPECT_EQ(text[4].Text, "Page 1");
    EXPECT_EQ(w.Headings[0].Text, " {NAME}");  // the stored item keeps its token
}

TEST_F(ReportTest, PageTokenInACellThatStartsAPageShowsTheNewPage) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(0, 0, "[Page]", 0, 0);
    w.PageBreak();
    w.SetColumnPos(0, 0, "[Page]", 0, 0);
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> text = TextRows(Rows(w));
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text[0].Text, "Page 1");
    EXPECT_EQ(text[1].Text, "Page 2");
}

TEST_F(ReportTest, NumbersFromTemplatesAreBoundsChecked) {
    TReportForm w;
    w.SpoolMode = true;
    w.Fonts[0].Size = 10;
    ASSERT_TRUE(w.BeginReport());
    QString* last = nullptr;
    for (int i = 0; i < kReportHeadings + 5; ++i) last = w.SetHeading(2, 0, 0, "h", 0, 0);
    EXPECT_EQ(w.HeadingCount, kReportHeadings);
    *last = "ignored";  // a scratch slot, not an item
    w.SetColumnPos(0, 0, "font", 0, 99);
    w.SetColumnPos(0, 0, "negative", 0, -1);
    w.SetColumn(77, "column", 0, 0);
    w.NewLine();
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> text = TextRows(Rows(w));
    EXPECT_EQ(text.last().Text, "column");
    EXPECT_EQ(text[text.size() - 2].Font, 0);
    EXPECT_EQ(text[text.size() - 3].Font, 0);
    // The replay of the out-of-range column draws in column 0 rather than failing.
    EXPECT_FALSE(w.Document()->renderPage(1, 50).isNull());
}

TEST_F(ReportTest, HeadingTextSlotChangesLaterPages) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    QString* title = w.SetHeading(2, 0, 0, "Patient A", 0, 0);
    w.HeadingNewLine();
    w.SetColumnPos(0, 0, "a", 0, 0);
    *title = "Patient B";
    w.PageBreak();
    w.SetColumnPos(0, 0, "b", 0, 0);
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> page2 = TextRows(Rows(w), 2);
    ASSERT_FALSE(page2.isEmpty());
    EXPECT_EQ(page2.front().Text, "Patient B");
}

TEST_F(ReportTest, LongTextsKeep255CharactersAndStripCharsGo) {
    TReportForm w;
    w.SpoolMode = true;
    w.StripText = "-";
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(0, 0, QString(300, 'x'), 0, 0);
    w.SetColumnPos(0, 0, "555-1234", 0, 0);
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> text = TextRows(Rows(w));
    EXPECT_EQ(text[0].Text.size(), 255);
    EXPECT_EQ(text[1].Text, "5551234");
}

TEST_F(ReportTest, HeadingTallerThanThePageDoesNotLoop) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.Fonts[1].Size = 72;
    for (int i = 0; i < 10; ++i) {  // 10 lines of 86 points
        w.SetHeading(2, 0, 0, "h", 0, 1);
        w.HeadingNewLine();
    }
    w.SetColumnPos(0, 0, "body", 0, 0);
    w.SetColumnPos(0, 0, "more", 0, 0);
    ASSERT_TRUE(w.EndReport());
    // Each body cell then starts a page of its own, but the heading never recurses.
    EXPECT_EQ(w.Document()->pageCount(), 2);
}

TEST_F(ReportTest, CancelledRunEndsWithTheCancelLine) {
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(0, 0, "row", 0, 0);
    w.WriteCancelled();
    ASSERT_TRUE(w.EndReport());
    QString dump = DumpSpool(Rows(w));
    EXPECT_TRUE(
        dump.endsWith("P1 eol\nP1 eol\nP1 text t2 c=0 r=22 w=288 f=0 j=0 "
                      "\"** PRINTING CANCELLED **\"\n"))
        << dump.toStdString();
}

TEST_F(ReportTest, SpoolTakesTheFirstFreeNumberAndIsRemovedWithItsDocument) {
    QFile(path("REPORT00.ADT")).open(QIODevice::WriteOnly);  // left by another workstation
    auto a = std::make_unique<TReportForm>();
    a->SpoolMode = true;
    ASSERT_TRUE(a->BeginReport());
    auto b = std::make_unique<TReportForm>();
    b->SpoolMode = true;
    ASSERT_TRUE(b->BeginReport());
    b->SetColumnPos(0, 0, "b", 0, 0);
    a->SetColumnPos(0, 0, "a", 0, 0);
    ASSERT_TRUE(a->EndReport());
    ASSERT_TRUE(b->EndReport());
    EXPECT_EQ(QFileInfo(a->Document()->spoolPath()).fileName(), "REPORT01.ADT");
    EXPECT_EQ(QFileInfo(b->Document()->spoolPath()).fileName(), "REPORT02.ADT");
    EXPECT_EQ(TextRows(b->Document()->rows()).front().Text, "b");

    std::shared_ptr<ReportDocument> doc = a->Document();
    a.reset();
    EXPECT_TRUE(QFile::exists(path("REPORT01.ADT")));  // the preview still holds it
    doc.reset();
    EXPECT_FALSE(QFile::exists(path("REPORT01.ADT")));
    EXPECT_TRUE(QFile::exists(path("REPORT00.ADT")));
}

// At start the spools a crashed program left are removed; one a program still holds stays.
TEST_F(ReportTest, LeftoverSpoolsGoAndSpoolsInUseStay) {
    for (const char* name : {"REPORT00.ADT", "REPORT07.ADT"})
        QFile(path(name)).open(QIODevice::WriteOnly);
    QFile(path("REPORT.TXT")).open(QIODevice::WriteOnly);
    TReportForm live;
    live.SpoolMode = true;
    ASSERT_TRUE(live.BeginReport());
    const QString held = QStringLiteral("REPORT01.ADT");  // the first free number
    ASSERT_TRUE(QFile::exists(path(held)));

    EXPECT_EQ(RemoveLeftoverReportSpools(DataDir()), 2);
    EXPECT_FALSE(QFile::exists(path("REPORT00.ADT")));
    EXPECT_FALSE(QFile::exists(path("REPORT07.ADT")));
    EXPECT_TRUE(QFile::exists(path(held)));
    EXPECT_TRUE(QFile::exists(path("REPORT.TXT")));
    live.SetColumnPos(0, 0, "still here", 0, 0);
    ASSERT_TRUE(live.EndReport());
    EXPECT_EQ(TextRows(live.Document()->rows()).front().Text, "still here");
}

TEST_F(ReportTest, AllHundredSpoolNamesTakenIsAClearError) {
    for (int n = 0; n < 100; ++n) {
        QFile(path(QString::asprintf("REPORT%2.2d.ADT", n))).open(QIODevice::WriteOnly);
    }
    ScriptedMessages messages;
    TReportForm w;
    w.SpoolMode = true;
    EXPECT_FALSE(w.BeginReport());
    EXPECT_TRUE(messages.lastText().contains("REPORT00.ADT to REPORT99.ADT"))
        << messages.lastText().toStdString();
}

TEST_F(ReportTest, BoxesAndPicturesSurviveTheSpoolFile) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TReportForm w;
    w.SpoolMode = true;
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(0, 0, "tab\there", 0, 0);
    w.DrawBox(10, 0, 100, 50, -3, 0x800000, 0xC0C0C0);
    w.PrintImage(picture, 20.5, 30.25, 144);
    ASSERT_TRUE(w.EndReport());
    QList<SpoolRow> rows = Rows(w);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Text, "tab\there");
    EXPECT_EQ(DumpSpool(rows.mid(1)),
              "P1 box x=10 y=0 w=100 h=50 pen=-3 prn=#000080 pre=#c0c0c0\n"
              "P1 picture x=20.5 y=30.25 w=144 40x20\n");
    EXPECT_EQ(rows[2].Picture.pixelColor(5, 5), QColor(Qt::red));
}

// A statement-style writer: its own heading, started by the writer's page overflow.
class StatementWriter : public TReportForm {
public:
    void PrintHeading() override {
        ++PageNo;
        Row = 0;
        SetColumnPos(0, 0, QStringLiteral("Statement page %1").arg(PageNo), 0, 0);
        NewLine();
    }
};

TEST_F(ReportTest, OverriddenHeadingsAndTheHeadingHandlerStartPages) {
    StatementWriter s;
    s.SpoolMode = true;
    ASSERT_TRUE(s.BeginReport());
    s.SetColumnPos(0, 0, "body", 0, 0);
    s.PageBreak();
    s.SetColumnPos(0, 0, "body", 0, 0);
    ASSERT_TRUE(s.EndReport());
    QList<SpoolRow> text = TextRows(s.Document()->rows());
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(text[2].Text, "Statement page 2");
    EXPECT_EQ(text[3].Row, 11);

    TReportForm w;
    w.SpoolMode = true;
    int calls = 0;
    w.OnHeading = [&] { ++calls; };
    ASSERT_TRUE(w.BeginReport());
    w.SetHeading(2, 0, 0, "never printed", 0, 0);
    w.SetColumnPos(0, 0, "body", 0, 0);
    ASSERT_TRUE(w.EndReport());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TextRows(w.Document()->rows()).size(), 1);
}

// The line whose cell started the page advances by the base size (its own size was counted
// before the heading cleared it), the next ones by their own, whether the heading is the
// writer's or a derived writer's own, on the first page as on later ones: with a 9-point heading
// line and a 10-point body, body lines stand at 11, 22, 34.
TEST_F(ReportTest, BodyLinesAfterAHeadingAdvanceByTheBaseSizeFirst) {
    auto bodyRows = [](TReportForm& w, bool headingItems) {
        w.Fonts[1] = ReportFont{"Arial", 10, 0, kColorBlack};
        w.SpoolMode = true;
        EXPECT_TRUE(w.BeginReport());
        if (headingItems) {
            w.SetHeading(2, 0, 0, "Heading", 0, 0);
            w.HeadingNewLine();
        }
        for (int page = 0; page < 2; ++page) {
            for (int i = 0; i < 3; ++i) {
                w.SetColumnPos(0, 0, QStringLiteral("body"), 0, 1);
                w.NewLine();
            }
            w.PageBreak();
        }
        EXPECT_TRUE(w.EndReport());
        QList<double> rows;
        for (const SpoolRow& r : TextRows(w.Document()->rows()))
            if (r.Text == "body") rows << r.Row;
        return rows;
    };
    const QList<double> expected{11, 22, 34, 11, 22, 34};
    TReportForm own;
    EXPECT_EQ(bodyRows(own, true), expected);
    StatementWriter derived;
    EXPECT_EQ(bodyRows(derived, false), expected);
}

TEST_F(ReportTest, OffsetsMoveTheHeadingAndTheCells) {
    TReportForm w;
    w.SpoolMode = true;
    w.HeadingTopOffset = 0.5;
    w.HorizontalOffset = 1.25;
    ASSERT_TRUE(w.BeginReport());
    w.SetColumnPos(36, 0, "label", 0, 0);
    ASSERT_TRUE(w.EndReport());
    EXPECT_EQ(DumpSpool(w.Document()->rows()), "P1 text t2 c=36 r=36 w=0 f=0 j=0 o=90 \"label\"\n");
    // In a text file the offset moves the cell too: (36 + 90) points at 10 per inch = column 18.
    TextFileOptions options;
    EXPECT_EQ(RenderReportText(w.Document()->rows(), w, options),
              QByteArray(18, ' ') + "label\r\n");
}

}  // namespace
}  // namespace tolvenix
