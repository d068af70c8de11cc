/*
 * Checks that a statement changed in the designer prints with the changes. The fixture stores the
 * stock statement form under code STATEMENT. The test prints it once to find where the practice
 * name lands, then drives the designer with synthetic mouse events: it moves the name two inches
 * right, places a box, and places an image loaded through a scripted file dialog. It saves the
 * design and prints again. Printing goes through PrintStatements into a spooling TReportForm with
 * a fixed clock, and the spool rows are compared in points.
 */
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "core/shell/file_dialogs.h"
#include "core/test_app.h"
#include "statements/statement_practice.h"
#include "templates/designer/report_formdata.h"
#include "templates/designer/template_design.h"
#include "templates/statements/statement_print.h"
#include "templates/ui/designer/design_canvas.h"
#include "templates/ui/designer/design_graphic.h"
#include "templates/ui/designer/form_designer.h"
#include "templates/ui/designer/form_image.h"
#include "templates/ui/designer/form_palette.h"

namespace tolvenix {
namespace {

// What the designer saves is what the statement prints: the stock statement with its practice
// name moved, a box and a picture added.
class DesignerStatementTest : public test::StatementPracticeTest {
protected:
    void SetUp() override {
        StatementPracticeTest::SetUp();
        test::EnsureTestApplication();
        // The form text in the resource file follows a "[FORMDATA]" line; the 11 skipped
        // characters are that marker and its newline.
        QFile file(QStringLiteral(TOLVENIX_SOURCE_DIR "/resources/forms/STATEMENT.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE(test::addRow(**c, {{"CODE", "STATEMENT"}, {"TYPE", "S"}, {"DESC", "Statement"}}));
        // Edit, memo write and post are chained with &&, so a failing step stops the rest and
        // fails the assertion.
        ASSERT_TRUE((*c)->edit() &&
                    (*c)->setMemoText("FORMDATA", text.mid(text.indexOf("[FORMDATA]\n") + 11).toStdString()) &&
                    (*c)->post());
    }

    // Sends a press at the first point, a move with the button held to the second, and a release
    // there; equal points make a click, different ones a drag. Qt's graphics view takes mouse
    // input on its viewport, so the events go there.
    void click(ui::DesignCanvas* canvas, QPointF scene, QPointF to) {
        QWidget* port = canvas->viewport();
        const QPoint a = canvas->mapFromScene(scene), b = canvas->mapFromScene(to);
        for (auto [type, at, buttons] : {std::tuple{QEvent::MouseButtonPress, a, Qt::MouseButtons(Qt::LeftButton)},
                                         std::tuple{QEvent::MouseMove, b, Qt::MouseButtons(Qt::LeftButton)},
                                         std::tuple{QEvent::MouseButtonRelease, b, Qt::MouseButtons()}}) {
            QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        }
    }

    // Designs the statement through the window and saves it.
    void design(const QString& picture) {
        // The designer is given its own cursor by move and saves through it; the shared cursor is
        // not used.
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        const QString text = ReadFormData(**c, "STATEMENT").value();
        ui::TFormDesigner designer(practice.files, std::move(*c), "STATEMENT", text);
        designer.resize(1100, 900);
        designer.show();
        ui::DesignCanvas* canvas = designer.canvas();
        // The practice name item is found by its caption; 0 is left if none matches.
        int name = 0;
        for (int id : designer.design().itemIds())
            if (designer.design().caption(id) == "[PRACTICE:NAME]") name = id;
        // A point 20 by 6 units inside the name item, so that the press lands on the item itself.
        const QPointF grip = canvas->graphic(name)->mapToScene(QPointF(20, 6));
        // Dragging 2 × kDpi scene units moves the item two inches.
        click(canvas, grip, grip + QPointF(2 * ui::DesignCanvas::kDpi, 0));

        designer.palette()->SpeedButtonBox->setChecked(true);
        // toPage takes inches across and down the page; a click with the box tool places a box
        // there.
        const QPointF boxAt = canvas->toPage(0, 0.75);
        click(canvas, boxAt, boxAt);

        designer.palette()->SpeedButtonImage->setChecked(true);
        const QPointF imageAt = canvas->toPage(5.5, 0.75);
        click(canvas, imageAt, imageAt);
        // The file dialog is scripted to answer with the picture's path, and the image dialog is
        // handled when Properties opens it for the image just placed and selected.
        ScriptedFileDialogs dialogs;
        dialogs.answer(picture);
        test::onNextModal<ui::TFormImage>([](ui::TFormImage* d) {
            d->BitBtnLoad->click();
            d->findChild<QPushButton*>("BitBtnOK")->click();
        });
        designer.Properties();
        ASSERT_TRUE(designer.SaveForm());
    }

    QList<SpoolRow> print() {
        StatementOptions o = Options();
        o.FormCode = "STATEMENT";
        // The fixed Now makes both print runs take the same date.
        o.Patients = {"P3", "P3"};
        TReportForm writer;
        writer.SpoolMode = true;
        StatementPrintSettings settings;
        settings.Preview = true;
        settings.Now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        EXPECT_EQ(PrintStatements(practice.files, o, writer, settings), StatementRunResult::Done);
        // An empty list is returned when the writer holds no document.
        return writer.Document() ? writer.Document()->rows() : QList<SpoolRow>{};
    }
};

TEST_F(DesignerStatementTest, TheDesignedStatementPrintsTheChange) {
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString picture = path("logo.bmp");
    ASSERT_TRUE(logo.save(picture));
    // Column of the practice name in the stock statement, or -1 when it does not print.
    const double nameBefore = [&] {
        for (const SpoolRow& r : print())
            if (r.Code == kSpoolText && r.Text == "Maple Street Dental") return r.Col;
        return -1.0;
    }();
    ASSERT_GE(nameBefore, 0);

    design(picture);
    const QList<SpoolRow> rows = print();
    bool name = false, box = false, image = false;
    for (const SpoolRow& r : rows) {
        if (r.Code == kSpoolText && r.Text == "Maple Street Dental") {
            name = true;
            // Two inches at 72 points an inch puts the moved name 144 further right.
            EXPECT_DOUBLE_EQ(r.Col, nameBefore + 144);
        }
        // The placed box prints 72 wide and 36 high, one inch by half an inch, at 0.75 inch down;
        // the image prints at 5.5 inches across with its picture loaded.
        if (r.Code == kSpoolBox && r.Width == 72 && r.Height == 36) {
            box = true;
            EXPECT_DOUBLE_EQ(r.Row, 0.75 * 72);
        }
        if (r.Code == kSpoolPicture) {
            image = true;
            EXPECT_DOUBLE_EQ(r.Col, 5.5 * 72);
            EXPECT_FALSE(r.Picture.isNull());
        }
    }
    EXPECT_TRUE(name && box && image);
}

}  // namespace
}  // namespace tolvenix
