/*
 * Exercises the report preview window and the progress window through their public accessors, with
 * a real widget shown on screen. Each preview test spools a three-page report with ThreePages and
 * then opens it in one of three ways: directly in a TReportPreviewForm, through a
 * ReportPreviewHost that EndReport calls, or inside an MDI work area. Key presses are sent to the
 * zoom-in button, which holds focus when the form opens. Printing goes to a PdfReportPrinter
 * installed as the printer dialogs, and pdfinfo counts the pages it wrote. Closing a form and then
 * flushing deferred deletes checks that the form is destroyed and its spool file removed.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "core/reports/report_printer.h"
#include "core/ui/reports/report_preview_form.h"
#include "core/ui/reports/report_process_form.h"
#include "report_test_support.h"

namespace tolvenix {
namespace {

using test::ReportTest;
using ui::TReportPreviewForm;
using ui::TReportProcessForm;

// TearDown uninstalls the printer dialogs and preview host, because tests install locals that are
// destroyed when the test ends.
class ReportPreviewFormTest : public ReportTest {
protected:
    void TearDown() override {
        ReportPrinterDialogs::install(nullptr);
        ReportPreviewHost::install(nullptr);
        ReportTest::TearDown();
    }

    // One heading line carrying the page number plus 150 body lines fill three pages; the first
    // test asserts a PageCount of 3.
    std::shared_ptr<ReportDocument> ThreePages() {
        TReportForm w;
        w.SpoolMode = true;
        EXPECT_TRUE(w.BeginReport());
        w.SetHeading(2, 0, 0, "{PAGE}", 0, 0);
        w.HeadingNewLine();
        for (int i = 0; i < 150; ++i) {
            w.SetColumnPos(0, 0, QStringLiteral("Line %1").arg(i), 0, 0);
            w.NewLine();
        }
        EXPECT_TRUE(w.EndReport());
        return w.Document();
    }

    // Sends only the key press, with no release, synchronously to the given widget.
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &press);
    }
};

TEST_F(ReportPreviewFormTest, OpensOnPageOneAndPagesWithButtonsAndKeys) {
    auto* form = new TReportPreviewForm(ThreePages());
    // The QPointer shows whether the form has deleted itself, since the test creates it with new
    // and never deletes it.
    QPointer<TReportPreviewForm> guard(form);
    form->resize(1000, 700);
    form->show();
    EXPECT_EQ(form->PageCount(), 3);
    EXPECT_EQ(form->PageLabelText(), "Page: 1 of 3");
    double d = form->ScreenDpi();
    // The page image is the letter sheet at screen resolution; at 96 dpi that is 816 by 1056
    // pixels.
    EXPECT_EQ(form->PageImage().size(), QSize(std::lround(d * 8.5), std::lround(d * 11)));
    EXPECT_EQ(form->focusWidget(), form->ZoomInButton());

    QWidget* focus = form->ZoomInButton();  // keys reach the preview from its buttons
    Key(focus, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->PageNo(), 2);
    Key(focus, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->PageLabelText(), "Page: 3 of 3");
    Key(focus, Qt::Key_PageDown, Qt::ControlModifier);  // no page after the last
    EXPECT_EQ(form->PageNo(), 3);
    Key(focus, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->PageNo(), 1);

    // Page Down scrolls through a page taller than the box before it turns the page.
    Key(focus, Qt::Key_Down);
    // One Down press moves the scroll position from 0 to 9.
    EXPECT_EQ(form->VerticalScroll(), 9);
    Key(focus, Qt::Key_PageDown);
    EXPECT_GT(form->VerticalScroll(), 9);
    EXPECT_EQ(form->PageNo(), 1);
    // Stops after ten presses so that a broken page turn fails the test instead of looping
    // forever.
    for (int i = 0; i < 10 && form->PageNo() == 1; ++i) Key(focus, Qt::Key_PageDown);
    EXPECT_EQ(form->PageNo(), 2);
    EXPECT_EQ(form->VerticalScroll(), 0);
    Key(focus, Qt::Key_PageUp);  // at the top: the previous page, from its bottom
    EXPECT_EQ(form->PageNo(), 1);
    EXPECT_GT(form->VerticalScroll(), 0);
    form->close();
}

// ZoomState 0 is actual size and 1 is whole page, which fits the box. 2 is page width. ZoomIn is
// disabled at the largest state for the current box, so which state that is depends on the window
// size.
TEST_F(ReportPreviewFormTest, ZoomStatesFollowTheOrderBySize) {
    auto* form = new TReportPreviewForm(ThreePages());
    form->resize(600, 500);  // actual size is wider than the box: order whole page, width, actual
    form->show();
    ASSERT_EQ(form->ZoomState(), 0);
    EXPECT_FALSE(form->ZoomInButton()->isEnabled());
    form->ZoomOut();
    EXPECT_EQ(form->ZoomState(), 2);
    form->ZoomOut();
    EXPECT_EQ(form->ZoomState(), 1);
    EXPECT_FALSE(form->ZoomOutButton()->isEnabled());
    EXPECT_LE(form->PageImage().height(), 500);  // the whole page fits the box
    form->ZoomIn();
    form->ZoomIn();
    EXPECT_EQ(form->ZoomState(), 0);

    form->resize(1400, 900);  // now the actual size is narrower: whole page, actual, width
    // In the wide box, page width is larger than actual size, so ZoomIn from 0 reaches 2 and stops
    // there.
    form->ZoomIn();
    EXPECT_EQ(form->ZoomState(), 2);
    EXPECT_FALSE(form->ZoomInButton()->isEnabled());
    EXPECT_GT(form->PageImage().width(), std::lround(form->ScreenDpi() * 8.5));
    form->ZoomOut();
    form->ZoomOut();
    EXPECT_EQ(form->ZoomState(), 1);
    form->close();
}

TEST_F(ReportPreviewFormTest, PrintsTheChosenRangeAndClosingRemovesTheSpool) {
    std::shared_ptr<ReportDocument> doc = ThreePages();
    QString spool = doc->spoolPath();
    auto* form = new TReportPreviewForm(doc);
    // Dropping the test's reference leaves the form holding the document, so closing the form is
    // what removes the spool.
    doc.reset();
    QPointer<TReportPreviewForm> guard(form);
    form->show();

    QString pdf = path("preview.pdf");
    // Prints pages 2 to 3 of the preview, so the PDF is expected to have two pages.
    PdfReportPrinter printer(pdf, 2, 3);
    ReportPrinterDialogs::install(&printer);
    form->Print();
    QString info = QString::fromUtf8(test::RunTool("pdfinfo", {pdf}));
    EXPECT_EQ(QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1), "2");
    EXPECT_EQ(form->PageNo(), 1);  // the preview is unchanged

    EXPECT_TRUE(QFile::exists(spool));
    form->close();
    // close schedules deletion; flushing DeferredDelete events destroys the form before the checks
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(QFile::exists(spool));
}

TEST_F(ReportPreviewFormTest, EndReportOpensThePreviewThroughTheHost) {
    ui::ReportPreviewWindows host;
    ReportPreviewHost::install(&host);
    // In spool mode EndReport gives the document to the installed host, which shows it as a
    // visible top-level preview form.
    ThreePages();
    TReportPreviewForm* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<TReportPreviewForm*>(w); f && f->isVisible()) shown = f;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->PageLabelText(), "Page: 1 of 3");
    shown->close();
}

TEST_F(ReportPreviewFormTest, PreviewInTheWorkAreaClosesWithItsSubWindow) {
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    // Given the MDI area, the host opens the preview as a sub window of that area rather than as a
    // top-level window.
    ui::ReportPreviewWindows host(&area);
    ReportPreviewHost::install(&host);
    ThreePages();
    ASSERT_EQ(area.subWindowList().size(), 1);
    auto* form = qobject_cast<TReportPreviewForm*>(area.subWindowList().front()->widget());
    ASSERT_NE(form, nullptr);
    form->CloseButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // Closing the sub window leaves no REPORT*.ADT spool file in the data folder.
    EXPECT_TRUE(QDir(path("")).entryList({"REPORT*.ADT"}).isEmpty());
}

// Cancel and Escape both set the flag. Cancel also hides the window, and show clears the flag
// again.
TEST_F(ReportPreviewFormTest, ProgressWindowCancelFlag) {
    TReportProcessForm progress;
    progress.setWindowTitle("Patient Statements");
    progress.show();
    EXPECT_FALSE(progress.Cancelled());
    progress.CancelButton()->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.isVisible());

    progress.show();  // showing clears the flag
    EXPECT_FALSE(progress.Cancelled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&progress, &escape);
    EXPECT_TRUE(progress.Cancelled());

    QSize designed = progress.size();
    progress.show();
    progress.resize(designed * 2);
    // The progress window keeps its designed size and ignores a resize.
    EXPECT_EQ(progress.size(), designed);
    progress.close();
}

// Losing activation to another program puts the progress window out of the way; losing it to
// one of the program's own windows (a prompt of the run) must not, since a window manager may
// take the whole program down with it.
TEST_F(ReportPreviewFormTest, TheProgressWindowStaysUpForTheProgramsOwnPrompt) {
    QWidget main;
    main.show();
    TReportProcessForm progress(&main);
    // Started is called first so that the window reacts to losing activation as it does during a
    // run.
    progress.Started();
    QApplication::setActiveWindow(&progress);
    QDialog prompt(&main);
    prompt.setModal(true);
    prompt.show();
    QApplication::setActiveWindow(&prompt);
    EXPECT_FALSE(progress.isMinimized());
    EXPECT_TRUE(progress.isVisible());

    prompt.close();
    QApplication::setActiveWindow(&progress);
    QApplication::setActiveWindow(&main);  // the main window of the program: stays up too
    EXPECT_FALSE(progress.isMinimized());

    QApplication::setActiveWindow(&progress);
    QApplication::setActiveWindow(nullptr);  // another program
    EXPECT_TRUE(progress.isMinimized());
    progress.close();
}

}  // namespace
}  // namespace tolvenix
