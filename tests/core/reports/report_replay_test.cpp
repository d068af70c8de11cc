/*
 * Checks that spooled and directly printed reports come out the same on paper as in the preview.
 * The tests use PDF files written by PdfReportPrinter and read back with the poppler tools
 * pdfinfo, pdftotext and pdftoppm. WriteReport builds a fixed report with a heading, body text, a
 * box, silver text and a two-line footer, and SpooledReport runs it in spool mode and returns the
 * ReportDocument. PrintFromPreview then replays that document to the installed printer, either
 * whole or for a page range. Pixels are checked at positions worked out from points: the page has
 * one-inch (72-point) margins, and pdftoppm renders at 36 dpi, so every point coordinate is
 * halved. Other tests cover empty runs, stopped runs, margins set late, font name mapping and
 * cancelled dialogs.
 */
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>

#include "core/reports/report_printer.h"
#include "core/reports/report_replay.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "report_test_support.h"

namespace tolvenix {
namespace {

using test::ReportTest;
using test::RunTool;

// The rendered sheets are expected to show RGB (0, 0, 128) where this colour is printed.
constexpr int kNavy = 0x800000;  // Windows colour value of "Navy"

class ReportReplayTest : public ReportTest {
protected:
    void TearDown() override {
        ReportPrinterDialogs::install(nullptr);
        ReportTest::TearDown();
    }

    // A report of `pages` pages: heading with the page number, a Navy box, a Silver word, a footer.
    void WriteReport(TReportForm& w, int pages) {
        // Slot 1 is a 14-point bold black Arial and slot 2 a 36-point silver Arial, the face the
        // "SILVER" cell uses.
        w.Fonts[1] = ReportFont{"Arial", 14, kFontBold, kColorBlack};
        w.Fonts[2] = ReportFont{"Arial", 36, 0, kColorSilver};
        w.FooterLine1 = "Print Date: March 9, 2026";
        w.FooterLine2 = "Confidential patient data";
        w.FooterRule = true;
        w.FooterFont = ReportFont{"Arial", 8, 0, kColorBlack};
        ASSERT_TRUE(w.BeginReport());
        w.SetHeading(2, 0, 468, "Practice Analysis", 1, 1);
        w.SetHeading(2, 0, 468, "{PAGE}", 2, 0);
        w.HeadingNewLine();
        for (int p = 1; p <= pages; ++p) {
            w.SetColumnPos(0, 0, QStringLiteral("Body of sheet %1").arg(p), 0, 0);
            w.NewLine();
            w.DrawBox(0, 100, 144, 72, 0, kNavy, kColorSilver);
            w.SetColumnPos(0, 0, "SILVER", 0, 2);
            w.NewLine();
            // A page break goes between pages but not after the last one, so a call with 5 pages
            // produces exactly 5 pages.
            if (p < pages) w.PageBreak();
        }
    }

    std::shared_ptr<ReportDocument> SpooledReport(int pages) {
        TReportForm w;
        w.SpoolMode = true;
        WriteReport(w, pages);
        EXPECT_TRUE(w.EndReport());
        return w.Document();
    }

    // At 36 dpi one pixel covers two points. With -singlefile the output is base.png, with no page
    // suffix. Turning antialiasing off keeps edge pixels at their exact colours, so exact colour
    // counts can be compared.
    QImage RenderPdfPage(const QString& pdf, int page, bool antialias = true) {
        QString base = path(QStringLiteral("render%1").arg(page));
        QStringList args = {
            "-r",   "36",         "-f", QString::number(page), "-l", QString::number(page),
            "-png", "-singlefile"};
        if (!antialias) args += {"-aa", "no", "-aaVector", "no"};
        RunTool("pdftoppm", args + QStringList{pdf, base});
        return QImage(base + ".png");
    }

    // Reads the page count from pdfinfo's "Pages:" line. If that line is missing the capture is
    // empty and the result is 0.
    static int PdfPages(const QString& pdf) {
        QRegularExpression pages("Pages:\\s+(\\d+)");
        return pages.match(QString::fromUtf8(RunTool("pdfinfo", {pdf}))).captured(1).toInt();
    }

    // Counts only pixels whose colour matches exactly; antialiased edge shades are not counted.
    static int CountPixels(const QImage& image, QColor color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == color;
        }
        return n;
    }
};

TEST_F(ReportReplayTest, PrintingPagesTwoToFourGivesThoseSheetsWithHeadingsAndFooters) {
    std::shared_ptr<ReportDocument> doc = SpooledReport(5);
    ASSERT_EQ(doc->pageCount(), 5);
    QString pdf = path("pages.pdf");
    // Printing pages 2 to 4 of 5 gives three sheets, and sheet n carries report page n + 1.
    PdfReportPrinter printer(pdf, 2, 4);
    ReportPrinterDialogs::install(&printer);
    ASSERT_TRUE(PrintFromPreview(*doc));

    QByteArray info = RunTool("pdfinfo", {pdf});
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(info.contains("612 x 792 pts (letter)")) << info.data();
    for (int sheet = 1; sheet <= 3; ++sheet) {
        QString text = QString::fromUtf8(RunTool(
            "pdftotext", {"-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"}));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(sheet + 1)));
        EXPECT_TRUE(text.contains(QStringLiteral("Body of sheet %1").arg(sheet + 1)));
        EXPECT_TRUE(text.contains("Practice Analysis"));
        EXPECT_TRUE(text.contains("Print Date: March 9, 2026"));
        EXPECT_TRUE(text.contains("Confidential patient data"));
    }
    // The box: 144 x 72 points at (0, 100) inside 1-inch margins, printed in its paper colour.
    QImage sheet = RenderPdfPage(pdf, 2);
    ASSERT_FALSE(sheet.isNull());
    // The box spans points 72 to 216 across and 172 to 244 down. At 36 dpi, pixel (72, 104) is
    // point (144, 208), inside the box. Pixel (111, 104) is point 222 across, just right of the
    // box, so it is white.
    EXPECT_EQ(sheet.pixelColor((72 + 72) / 2, (72 + 100 + 36) / 2), QColor(0, 0, 128));
    EXPECT_EQ(sheet.pixelColor((72 + 150) / 2, (72 + 100 + 36) / 2), QColor(Qt::white));
}

TEST_F(ReportReplayTest, SilverTextPrintsBlackButStaysSilverInThePreview) {
    std::shared_ptr<ReportDocument> doc = SpooledReport(1);
    // At 96 dpi a letter page is 8.5 × 96 = 816 by 11 × 96 = 1056 pixels.
    QImage preview = doc->renderPage(1, 96);
    EXPECT_EQ(preview.size(), QSize(816, 1056));
    EXPECT_GT(CountPixels(preview, QColor(192, 192, 192)), 100);

    QString pdf = path("one.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    ASSERT_TRUE(PrintFromPreview(*doc));
    EXPECT_EQ(PdfPages(pdf), 1);  // no empty sheet
    QImage sheet = RenderPdfPage(pdf, 1, false);
    // Antialiasing is off, so any silver pixel would be printed silver; there are none, because
    // the text prints black.
    EXPECT_EQ(CountPixels(sheet, QColor(192, 192, 192)), 0);
    // Pixel (72, 104) at 36 dpi is point (144, 208), inside the box.
    EXPECT_EQ(sheet.pixelColor(72, 104), QColor(0, 0, 128));
    // The preview shows the box in its preview colour and no footer.
    EXPECT_EQ(preview.pixelColor((72 + 72) * 96 / 72, (72 + 136) * 96 / 72), QColor(192, 192, 192));
    // The bottom inch of the preview, 96 rows, is all white because the preview draws no footer.
    QImage footerBand = preview.copy(0, 1056 - 96, 816, 96);
    EXPECT_EQ(CountPixels(footerBand, Qt::white), 816 * 96);
}

TEST_F(ReportReplayTest, DirectPrintingPutsFootersOnEverySheet) {
    QString pdf = path("direct.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    {
        TReportForm w;
        WriteReport(w, 2);
        // With no SpoolMode the writer prints as it goes. While the PDF printer is active it
        // reports 300 pixels per inch.
        EXPECT_TRUE(w.Printing);
        EXPECT_EQ(w.PixelsPerInchX(), 300);
        ASSERT_TRUE(w.EndReport());
    }
    EXPECT_EQ(PdfPages(pdf), 2);
    for (int sheet = 1; sheet <= 2; ++sheet) {
        QString text = QString::fromUtf8(RunTool(
            "pdftotext", {"-f", QString::number(sheet), "-l", QString::number(sheet), pdf, "-"}));
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(sheet))) << text.toStdString();
        EXPECT_TRUE(text.contains("Confidential patient data")) << text.toStdString();
    }
    EXPECT_EQ(RenderPdfPage(pdf, 2).pixelColor(72, 104), QColor(0, 0, 128));
}

// A run that wrote nothing (its selection was empty) sends no page to the printer, shows no
// preview and writes no file, and says so; a single cell is output enough.
TEST_F(ReportReplayTest, ARunThatWritesNothingPrintsNothingAndSaysSo) {
    // Counts showPreview calls instead of opening a window. The host that was installed before is
    // put back at the end of the test.
    struct Previews : ReportPreviewHost {
        int shown = 0;
        void showPreview(std::shared_ptr<ReportDocument>) override { ++shown; }
    } previews;
    ReportPreviewHost* const before = ReportPreviewHost::instance();
    ReportPreviewHost::install(&previews);
    const QString pdf = path("run.pdf"), text = path("run.txt");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    enum class To { Printer, Preview, TextFile };
    for (const To to : {To::Printer, To::Preview, To::TextFile}) {
        for (const bool anything : {false, true}) {
            SCOPED_TRACE(std::to_string(int(to)) + (anything ? ", one cell" : ", nothing"));
            QFile::remove(pdf);
            QFile::remove(text);
            previews.shown = 0;
            ScriptedMessages messages;
            {
                TReportForm w;
                w.SpoolMode = to != To::Printer;
                w.TextFileMode = to == To::TextFile;
                w.TextFileName = text;
                ASSERT_TRUE(w.BeginReport());
                // A blank line alone does not count as output; the single cell is what makes the
                // run print.
                w.NewLine();
                if (anything) w.SetColumnPos(0, 0, QStringLiteral("BAKER00004"), 0, 0);
                EXPECT_EQ(w.EndReport(), anything);
            }
            const bool out = to == To::Printer   ? QFile::exists(pdf)
                             : to == To::Preview ? previews.shown == 1
                                                 : QFile::exists(text);
            EXPECT_EQ(out, anything);
            // An empty run shows kNothingToPrintMessage. A run that printed shows no message, so
            // lastText is empty.
            EXPECT_EQ(messages.lastText(), anything ? QString() : kNothingToPrintMessage);
        }
    }
    ReportPreviewHost::install(before);
}

// A run that stops on a failure ends its report itself, never its writer's destruction: the
// printer's job ends with the pages it was given (the file is there while the writer lives),
// and a spooled run shows no preview.
TEST_F(ReportReplayTest, ARunStoppedOnAFailureEndsItsReportItself) {
    struct Previews : ReportPreviewHost {
        int shown = 0;
        void showPreview(std::shared_ptr<ReportDocument>) override { ++shown; }
    } previews;
    ReportPreviewHost* const before = ReportPreviewHost::instance();
    ReportPreviewHost::install(&previews);
    const QString pdf = path("stopped.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    for (const bool spooled : {false, true}) {
        SCOPED_TRACE(spooled ? "preview" : "printer");
        ScriptedMessages messages;
        TReportForm w;
        w.SpoolMode = spooled;
        w.PreviewMode = spooled;
        WriteReport(w, 2);
        // StopReport reports success and leaves Printing false. The checks below run while w is
        // still alive.
        EXPECT_TRUE(w.StopReport());
        EXPECT_FALSE(w.Printing);
        if (spooled) {
            EXPECT_EQ(previews.shown, 0);
            EXPECT_EQ(w.Document(), nullptr);
        } else {
            EXPECT_EQ(PdfPages(pdf), 2);
        }
        // Stopping the run shows no message, including the nothing-to-print message.
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    }
    ReportPreviewHost::install(before);
}

// Reports set their own margins once the printer has begun (the column and form runs do): the
// printed page follows them, as the preview does, rather than the margins the writer began with.
TEST_F(ReportReplayTest, MarginsSetAfterThePrinterBeganPlaceTheCells) {
    QString pdf = path("margins.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    {
        TReportForm w;
        w.Fonts[0] = ReportFont{QStringLiteral("Arial"), 10, 0, kColorBlack};
        ASSERT_TRUE(w.BeginReport());
        // Half-inch margins on every side, set after BeginReport has started the printer.
        w.MarginSet(0.5, 0.5, 0.5, 0.5);
        w.SetColumnPos(0, 0, QStringLiteral("Leftmost"), 0, 0);
        // A cell at the full width between the limits with alignment 2 ends at the right margin,
        // which the test expects at 612 - 36 = 576 points.
        w.SetColumnPos(0, w.RightLimit - w.LeftLimit, QStringLiteral("Rightmost"), 2, 0);
        w.NewLine();
        ASSERT_TRUE(w.EndReport());
    }
    const QString boxes = QString::fromUtf8(RunTool("pdftotext", {"-bbox", pdf, "-"}));
    const auto edge = [&boxes](const QString& word, const char* side) {
        // Finds the word in pdftotext's bounding-box output. "left" gives xMin, "top" gives yMin
        // and any other side gives xMax; the result is -1 when the word is absent.
        const QRegularExpression re(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>%1<").arg(word));
        const QRegularExpressionMatch m = re.match(boxes);
        return m.hasMatch() ? m.captured(QString(side) == QLatin1String("left") ? 1 : QString(side) == QLatin1String("top") ? 2 : 3).toDouble() : -1.0;
    };
    EXPECT_NEAR(edge("Leftmost", "left"), 36, 1.5);
    EXPECT_NEAR(edge("Rightmost", "right"), 612 - 36, 1.5);
    // A top below 72 points shows that the half-inch top margin was used instead of a one-inch
    // one.
    EXPECT_LT(edge("Leftmost", "top"), 72);
}

TEST_F(ReportReplayTest, FontNamesMapToTheMetricCompatibleFonts) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"times new roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"}};
    for (const Case& c : cases) {
        // QFontInfo reports the family actually resolved, not the name that was asked for.
        EXPECT_EQ(QFontInfo(MakeReportFont(c.name, 10, kFontBold)).family(), c.family) << c.name;
    }
}

TEST_F(ReportReplayTest, AFontChoiceKeepsTheStoredNameOfTheFaceThatPrintsIt) {
    const struct {
        const char* stored;
        const char* chosen;
        const char* kept;
    } cases[] = {{"Arial", "Liberation Sans", "Arial"},
                 {"times new roman", "Liberation Serif", "times new roman"},
                 {"Courier New", "liberation mono", "Courier New"},
                 {"Arial", "Arial", "Arial"},
                 {"Arial", "Liberation Serif", "Liberation Serif"},
                 {"", "Liberation Sans", "Liberation Sans"}};
    // The stored name is kept when the chosen face is the one it maps to, compared without regard
    // to case. Otherwise the chosen name is kept, and it is also kept when nothing was stored.
    for (const auto& c : cases)
        EXPECT_EQ(KeptFontFamily(c.stored, c.chosen), c.kept) << c.stored << " " << c.chosen;
}

TEST_F(ReportReplayTest, MonochromePicturesAreSilverInThePreviewOnly) {
    QImage mono(10, 10, QImage::Format_Mono);
    mono.fill(0);  // black
    std::shared_ptr<ReportDocument> doc;
    {
        TReportForm w;
        w.SpoolMode = true;
        ASSERT_TRUE(w.BeginReport());
        w.PrintImage(mono, 0, 72, 72);  // one inch square, one inch below the top margin
        ASSERT_TRUE(w.EndReport());
        doc = w.Document();
    }
    // The picture covers points 72 to 144 across and 144 to 216 down, so at 72 dpi pixel (108,
    // 180) is its centre.
    EXPECT_EQ(doc->renderPage(1, 72).pixelColor(108, 180), QColor(192, 192, 192));
    QString pdf = path("mono.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    ASSERT_TRUE(PrintFromPreview(*doc));
    // The same centre at 36 dpi is pixel (54, 90).
    EXPECT_EQ(RenderPdfPage(pdf, 1, false).pixelColor(54, 90), QColor(Qt::black));
}

TEST_F(ReportReplayTest, CancelledDialogsPrintNothing) {
    TReportForm w;  // no printer dialogs installed: the set-up dialog counts as cancelled
    EXPECT_FALSE(w.BeginReport());
    EXPECT_FALSE(w.Printing);
    std::shared_ptr<ReportDocument> doc = SpooledReport(2);
    // Without installed dialogs, replaying a spooled document also reports failure.
    EXPECT_FALSE(PrintFromPreview(*doc));
}

TEST_F(ReportReplayTest, PageWithoutRowsIsBlankInThePreviewAndOnPaper) {
    std::shared_ptr<ReportDocument> doc;
    {
        TReportForm w;
        w.SpoolMode = true;
        ASSERT_TRUE(w.BeginReport());
        w.SetColumnPos(0, 0, "only page", 0, 0);
        w.NewLine();
        w.PageFeed();  // the caller ends the page itself: page 2 holds nothing
        ASSERT_TRUE(w.EndReport());
        doc = w.Document();
    }
    ASSERT_EQ(doc->pageCount(), 2);
    QImage blank = doc->renderPage(2, 30);
    // Every pixel of the empty second page is white.
    EXPECT_EQ(CountPixels(blank, Qt::white), blank.width() * blank.height());

    QString pdf = path("blank.pdf");
    // Printing only page 2 gives one sheet that contains no text.
    PdfReportPrinter printer(pdf, 2, 2);
    ReportPrinterDialogs::install(&printer);
    ASSERT_TRUE(PrintFromPreview(*doc));
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(RunTool("pdftotext", {pdf, "-"}).trimmed().isEmpty());
}

}  // namespace
}  // namespace tolvenix
