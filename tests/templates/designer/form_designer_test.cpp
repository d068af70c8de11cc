/*
 * Tests the form designer window on the stock statement. The fixture stores the statement under
 * STATEMENT and opens a TFormDesigner on a cursor of its own. The tests move items with synthetic
 * mouse drags on the canvas viewport, place items with palette tools, and run menu actions and
 * property dialogs. The dialogs are scripted with onNextModal before the call that opens them.
 * Results are read from the in-memory design, the undo stack, and the FORMDATA text read back
 * through a fresh cursor.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "core/shell/file_dialogs.h"
#include "core/other_workstation.h"
#include "core/test_app.h"
#include "core/ui/kit/spin_button.h"
#include "report_practice.h"
#include "templates/designer/report_formdata.h"
#include "templates/designer/template_design.h"
#include "templates/ui/definitions/definition_editor_parts.h"
#include "templates/ui/designer/design_canvas.h"
#include "templates/ui/designer/design_graphic.h"
#include "templates/ui/designer/form_box.h"
#include "templates/ui/designer/form_designer.h"
#include "templates/ui/designer/form_image.h"
#include "templates/ui/designer/form_palette.h"
#include "templates/ui/designer/form_text.h"

namespace tolvenix {
namespace {

using ui::DesignCanvas;
using ui::TFormDesigner;

// Returns the text after the file's "[FORMDATA]" marker line, or an empty string when the file
// cannot be opened; tests compare saved text against it to show a design round-trips unchanged.
QString StockStatement() {
    QFile file(QStringLiteral(TOLVENIX_SOURCE_DIR "/resources/forms/STATEMENT.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    return text.mid(text.indexOf(QLatin1String("[FORMDATA]\n")) + 11);
}

class FormDesignerTest : public test::ReportPracticeTest {
protected:
    void SetUp() override {
        ReportPracticeTest::SetUp();
        test::EnsureTestApplication();
        // The stored definition is the stock statement text, so any save that changes nothing
        // writes back exactly StockStatement().
        define({{"CODE", "STATEMENT"}, {"TYPE", "S"}, {"DESC", "Patient Statement"}}, StockStatement());
        open();
    }

    // Replaces any designer already open, so a test can open the definition again after closing
    // one.
    void open() {
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        auto text = ReadFormData(**c, "STATEMENT");
        ASSERT_TRUE(text.ok());
        designer = std::make_unique<TFormDesigner>(practice.files, std::move(*c), "STATEMENT", *text);
        designer->resize(1000, 800);
        designer->show();
    }

    // Reads the saved form text through a new cursor, so it shows what was posted rather than the
    // designer's unsaved state.
    QString stored() {
        auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
        return ReadFormData(**c, "STATEMENT").value();
    }

    // Records a failure and returns 0 when no item shows the caption, so a missing item fails the
    // test without stopping it here.
    int itemShowing(const QString& caption) {
        for (int id : designer->design().itemIds())
            if (designer->design().caption(id) == caption) return id;
        ADD_FAILURE() << caption.toStdString();
        return 0;
    }

    // A press, a move with the button held and a release on the page's viewport.
    void drag(QPointF fromScene, QPointF toScene) {
        // The press, two moves (halfway, then at the end) with the button held, and the release
        // are sent to the viewport, where the graphics view takes its mouse input.
        DesignCanvas* canvas = designer->canvas();
        QWidget* port = canvas->viewport();
        const QPoint from = canvas->mapFromScene(fromScene), to = canvas->mapFromScene(toScene);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // A click is a drag that does not move.
    void click(QPointF scene) { drag(scene, scene); }

    ScriptedMessages messages;
    std::unique_ptr<TFormDesigner> designer;
};

// Drags the practice name, undoes and redoes the move, then saves and compares the whole stored
// text with the stock one in which only that item's line has changed.
TEST_F(FormDesignerTest, DraggingAnItemIsUndoneRedoneAndSaved) {
    const int name = itemShowing("[PRACTICE:NAME]");
    ui::DesignGraphic* g = designer->canvas()->graphic(name);
    ASSERT_NE(g, nullptr);
    const QPointF grip = g->mapToScene(QPointF(20, 6));
    // An inch to the right, snapped to the grid; the item still follows its line.
    drag(grip, grip + QPointF(DesignCanvas::kDpi + 2, 1));
    // kDpi + 2 units right snaps to exactly one inch; one unit down is too little to leave the
    // item's line, so it keeps its default top. The drag is one undo entry.
    const DesignItem* moved = designer->design().item(name);
    EXPECT_DOUBLE_EQ(moved->x, 1.0);
    EXPECT_TRUE(moved->defaultTop);
    EXPECT_EQ(designer->undoStack().count(), 1);

    // Undo restores both the item's stored x and its graphic's position on the page.
    designer->undoStack().undo();
    EXPECT_DOUBLE_EQ(designer->design().item(name)->x, 0.0);
    EXPECT_DOUBLE_EQ(g->pos().x(), designer->canvas()->toPage(0, 0).x());
    designer->undoStack().redo();
    EXPECT_DOUBLE_EQ(designer->design().item(name)->x, 1.0);

    // Down by half an inch: a place of its own.
    drag(g->mapToScene(QPointF(20, 6)), g->mapToScene(QPointF(20, 6 + DesignCanvas::kDpi / 2)));
    // Half an inch down gives the item a top of its own.
    EXPECT_FALSE(designer->design().item(name)->defaultTop);

    ASSERT_TRUE(designer->SaveForm());
    QString expected = StockStatement();
    const QString y = QString::asprintf("%.3f", designer->design().item(name)->y);
    // Once saved, the moved item is written with three decimals; its y is formatted the same way
    // to build the expected line.
    expected.replace("[PRACTICE:NAME,0,0,4.5,LEFT,Font 2]", "[PRACTICE:NAME,1.000," + y + ",4.500,LEFT,Font 2]");
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(designer->undoStack().isClean());
}

// Only a box taller than 0.4 inch qualifies; the last one found is used.
TEST_F(FormDesignerTest, TheCornerHandleResizesOnTheGridAndLockFixesTheTop) {
    int box = 0;
    for (int id : designer->design().itemIds())
        if (designer->design().item(id)->kind == DesignItem::Box && designer->design().item(id)->height > 0.4) box = id;
    ASSERT_NE(box, 0);
    designer->canvas()->select(box);
    ui::DesignGraphic* g = designer->canvas()->graphic(box);
    const QPointF corner = g->mapToScene(QPointF(g->size().width(), g->size().height()));
    // The corner is dragged half an inch left and a quarter inch down, one unit past each; the
    // grid snaps the box to 7.0 by 0.7 while its left edge stays at 0.
    drag(corner, corner + QPointF(-DesignCanvas::kDpi / 2 - 1, DesignCanvas::kDpi / 4 + 1));
    EXPECT_DOUBLE_EQ(designer->design().item(box)->width, 7.0);
    EXPECT_DOUBLE_EQ(designer->design().item(box)->height, 0.7);
    EXPECT_DOUBLE_EQ(designer->design().item(box)->x, 0.0) << "the corner moves, not the box";
    designer->undoStack().undo();
    EXPECT_DOUBLE_EQ(designer->design().item(box)->width, 7.5);

    // Lock keeps the phone item where it is shown but gives it a y of its own; Unlock returns it
    // to its default top at the same height, and it is saved with y 0.000.
    const int phone = itemShowing("[PRACTICE:PHONE]");
    designer->canvas()->select(phone);
    const double shownAt = designer->design().item(phone)->top();
    designer->findChild<QAction*>("MenuLock")->trigger();
    EXPECT_FALSE(designer->design().item(phone)->defaultTop);
    EXPECT_DOUBLE_EQ(designer->design().item(phone)->y, shownAt);
    designer->findChild<QAction*>("MenuUnlock")->trigger();
    EXPECT_TRUE(designer->design().item(phone)->defaultTop);
    EXPECT_DOUBLE_EQ(designer->design().item(phone)->top(), shownAt);
    EXPECT_TRUE(designer->design().save().contains("[PRACTICE:PHONE,0.000,0.000,4.500,LEFT,Font 1];"));
}

// The palette stands at the screen's right edge, clear of a scroll bar, 6 pixels below the
// page's top. A window manager maximises the designer after it showed: the palette follows,
// until the user has moved it.
TEST_F(FormDesignerTest, ThePaletteStandsAtTheScreensRightEdgeBesideThePageTop) {
    // The palette's right edge is 6 pixels plus the scroll bar width in from the screen's usable
    // right edge, and its top is 6 pixels below the page viewport's top on screen.
    ui::TFormPalette* palette = designer->palette();
    const auto expectPlaced = [&] {
        const QRect screen = designer->screen()->availableGeometry();
        const int bar = designer->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        EXPECT_EQ(palette->x() + palette->width(), screen.right() - 6 - bar);
        EXPECT_EQ(palette->y(), designer->canvas()->viewport()->mapToGlobal(QPoint(0, 0)).y() + 6);
    };
    expectPlaced();
    // Moving the designer and letting events run must bring the palette along.
    designer->move(designer->pos() + QPoint(0, 40));
    QApplication::processEvents();
    expectPlaced();
    // After the user has moved the palette, a designer move leaves it where the user put it.
    const QPoint own(20, 30);
    palette->move(own);
    designer->move(designer->pos() - QPoint(0, 40));
    QApplication::processEvents();
    EXPECT_EQ(palette->pos(), own);
}

// A screen reader meets the palette as a window of its own, by its title.
TEST_F(FormDesignerTest, ThePaletteIsAWindowNamedComponentsToAScreenReader) {
    // Qt's accessibility layer must report the palette with the Window role and the name
    // "Components".
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(designer->palette());
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->role(), QAccessible::Window);
    EXPECT_EQ(said->text(QAccessible::Name), "Components");
}

// Checks the palette's tools, one placing click, and that undo removes the placed item.
TEST_F(FormDesignerTest, APaletteToolPlacesOneItemInTheSectionClicked) {
    ui::TFormPalette* palette = designer->palette();
    EXPECT_TRUE(palette->isVisible());
    const auto& sections = designer->design().sections();
    const DesignSection& messages = sections[size_t(designer->design().sectionNames().indexOf("Messages"))];
    // Two inches across, and 0.05 inch below the Messages band's strip, so that the click falls
    // inside that section.
    const QPointF inBand = designer->canvas()->toPage(2, messages.Top + kDesignBandStrip + 0.05);

    // Checking Text unchecks Box: the palette keeps one tool down at most.
    palette->SpeedButtonBox->setChecked(true);
    palette->SpeedButtonText->setChecked(true);
    EXPECT_FALSE(palette->SpeedButtonBox->isChecked()) << "one tool at a time";
    const size_t before = designer->design().itemIds().size();
    click(inBand);
    // After placing, no tool stays down, exactly one item is added and selected, and it is
    // captioned "Text" in the Messages section at x 2.0.
    EXPECT_EQ(palette->down(), nullptr) << "the tool pops up";
    ASSERT_EQ(designer->design().itemIds().size(), before + 1);
    const int added = designer->canvas()->selectedIds().front();
    const DesignItem* item = designer->design().item(added);
    EXPECT_EQ(designer->design().caption(added), "Text");
    EXPECT_EQ(designer->design().sectionNames().value(item->section), "Messages");
    EXPECT_DOUBLE_EQ(item->x, 2.0);

    // A click with every tool up only selects.
    click(inBand);
    // The second click, with no tool down, adds nothing.
    EXPECT_EQ(designer->design().itemIds().size(), before + 1);
    // One undo removes the placed item, and the design then saves to exactly the stock text.
    designer->undoStack().undo();
    EXPECT_EQ(designer->design().itemIds().size(), before);
    EXPECT_EQ(designer->design().save(), StockStatement());
}

TEST_F(FormDesignerTest, CommandsWithNothingSelectedSaySo) {
    for (const char* name : {"MenuProperties", "MenuLock", "MenuUnlock"}) {
        // Messages are cleared before each action, so the last message belongs to that action
        // alone.
        messages.clear();
        designer->findChild<QAction*>(name)->trigger();
        EXPECT_EQ(messages.lastText(), ui::kNoItemSelectedMessage) << name;
    }
}

TEST_F(FormDesignerTest, TheTextDialogOpensADataFieldAndWritesTheFontAndPosition) {
    // Field names are loaded so that the text dialog can fill its field list for the practice
    // file.
    LoadFieldNames();
    const int name = itemShowing("[PRACTICE:NAME]");
    designer->canvas()->select(name);
    // The practice name item opens as a data field; each field's description is kept under
    // Qt::UserRole + 1, and the row index is the one FieldDictionary uses for the firm table.
    test::onNextModal<ui::TFormText>([](ui::TFormText* d) {
        EXPECT_TRUE(d->CheckBoxData->isChecked());
        EXPECT_EQ(d->ComboBoxFile->currentText(), "PRACTICE");
        EXPECT_EQ(d->ComboBoxField->currentText(), "NAME");
        EXPECT_GT(d->ComboBoxField->count(), 3) << "the practice file's fields";
        const int name = d->ComboBoxField->findText("NAME");
        EXPECT_EQ(d->ComboBoxField->itemData(name, Qt::UserRole + 1).toString(),
                  FieldDictionary().description(TableNo::Firm, name));
        EXPECT_FALSE(FieldDictionary().description(TableNo::Firm, name).isEmpty());
        EXPECT_EQ(d->ComboBoxSection->currentText(), "First Page Title");
        EXPECT_EQ(d->EditTop->text(), "") << "it follows its line";
        EXPECT_EQ(d->EditFontStyle->text(), "Bold");
        // Typed in lower case, the field is saved as CITY; align index 2 is saved as RIGHT, and
        // the new font becomes Font 5 after the existing Font 4.
        d->ComboBoxField->setCurrentText("city");
        d->EditLeft->setText("0.75");
        d->ComboBoxAlign->setCurrentIndex(2);
        d->Font.Name = "Courier New";
        d->Font.Size = 11;
        d->Font.Style = 0;
        d->findChild<QPushButton*>("Button1")->click();
    });
    // The dialog handler registered above runs when Properties opens the dialog for the selected
    // item.
    designer->Properties();
    ASSERT_TRUE(designer->SaveForm());
    const QString text = stored();
    EXPECT_TRUE(text.contains("[PRACTICE:CITY,0.750,0.000,4.500,RIGHT,Font 5][\"STATEMENT\",4.5,0,3,RIGHT,Font 2];"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Font 4 = Arial, 12, Bold, Black\nFont 5 = Courier New, 11, Normal, Black\n[ENDFONT]"));
}

// The font dialog names Arial by the face that prints it; an unchanged font keeps its name and
// adds no font line, a changed one takes the chosen family.
TEST_F(FormDesignerTest, TheFontDialogKeepsAnUnchangedFontsName) {
    // Two rounds through the font button of the text dialog. Each round records the dialog's font
    // name and the name shown in its edit, then saves.
    const int name = itemShowing("[PRACTICE:NAME]");
    QString chosen = QStringLiteral("Liberation Sans");
    // The chooser hook answers without a dialog: the family in chosen, at the starting size and
    // boldness.
    ui::DefinitionFontChooser() = [&chosen](QWidget*, const QFont& start) -> std::optional<QFont> {
        QFont f(chosen, start.pointSize());
        f.setBold(start.bold());
        return f;
    };
    QStringList names;
    // In round 0 the chooser returns Liberation Sans for Arial; the dialog keeps the name Arial,
    // and nothing with "Liberation" is saved. Round 1 returns Liberation Serif, which is taken and
    // saved.
    for (int round = 0; round < 2; ++round) {
        designer->canvas()->select(name);
        test::onNextModal<ui::TFormText>([&names](ui::TFormText* d) {
            d->SpeedButtonFont->click();
            names << d->Font.Name << d->EditFontName->text();
            d->findChild<QPushButton*>("Button1")->click();
        });
        designer->Properties();
        ASSERT_TRUE(designer->SaveForm());
        if (round == 0) {
            EXPECT_FALSE(stored().contains("Liberation")) << stored().toStdString();
            chosen = QStringLiteral("Liberation Serif");
        }
    }
    // The hook is reset so that later tests get the normal chooser.
    ui::DefinitionFontChooser() = nullptr;
    EXPECT_EQ(names, QStringList({"Arial", "Arial", "Liberation Serif", "Liberation Serif"}));
    EXPECT_TRUE(stored().contains("= Liberation Serif, 16, Bold, Black")) << stored().toStdString();
}

TEST_F(FormDesignerTest, TheTextDialogRefusesALiteralItCannotStore) {
    ui::TFormText dialog(&practice.files);
    dialog.show();
    // Literal text with a double quote or a "]" is refused with a message; joined field terms and
    // text with a semicolon are accepted without one.
    struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"Say \"hi\"", false}, {"a ] b", false}, {"[PRACTICE:CITY+\", \"+PRACTICE:STATE]", true},
                 {"Thank you; come again", true}};
    for (const auto& c : cases) {
        messages.clear();
        // The dialog is shown again each time, because accepting closes it.
        dialog.show();
        dialog.Memo1->setText(c.typed);
        dialog.findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(dialog.ResultCode() == ui::ResultDialog::kAccept, c.accepted) << c.typed;
        EXPECT_EQ(messages.lastText().isEmpty(), c.accepted) << c.typed;
    }
    // Terms too long for one field open as text in brackets.
    const int city = itemShowing("[PRACTICE:CITY+\", \"+PRACTICE:STATE+\" \"+PRACTICE:ZIP]");
    // This item's terms do not fit one data field, so the dialog opens it as bracketed text with
    // the data box unchecked and no file chosen.
    designer->canvas()->select(city);
    bool shown = false;
    test::onNextModal<ui::TFormText>([&shown](ui::TFormText* d) {
        shown = true;
        EXPECT_FALSE(d->CheckBoxData->isChecked());
        EXPECT_TRUE(d->ComboBoxFile->currentText().isEmpty());
        EXPECT_EQ(d->Memo1->text(), "[PRACTICE:CITY+\", \"+PRACTICE:STATE+\" \"+PRACTICE:ZIP]");
    });
    designer->Properties();
    EXPECT_TRUE(shown);
}

TEST_F(FormDesignerTest, TheBoxDialogSetsPenAndColours) {
    ui::TFormBox spin;
    spin.show();
    // A width that is no number is told and left as typed, never stepped from 0.
    struct {
        // Each step sets a starting width, clicks up and down as many times as given, and expects
        // the resulting text and whether a message was shown. For example, "3" stepped down gives
        // "2", "1" stepped down stays "1", and an empty box stepped up gives "1".
        const char* start;
        int up, down;
        const char* result;
        bool told;
    } steps[] = {{"1", 0, 1, "1", false}, {"3", 0, 1, "2", false}, {"", 1, 0, "1", false},
                 {"2", 2, 0, "4", false},  {"x", 1, 0, "x", true},   {"2x", 0, 1, "2x", true}};
    for (const auto& s : steps) {
        spin.EditLineWidth->setText(s.start);
        messages.clear();
        for (int i = 0; i < s.up; ++i) emit spin.UpDown1->upClick();
        for (int i = 0; i < s.down; ++i) emit spin.UpDown1->downClick();
        EXPECT_EQ(spin.EditLineWidth->text(), s.result) << s.start;
        EXPECT_EQ(messages.shown().size(), s.told ? 1 : 0) << s.start;
    }

    // The box 1.5 inches wide is the one edited; its dialog opens with a solid line of width 1 and
    // height 0.000.
    int box = 0;
    for (int id : designer->design().itemIds())
        if (designer->design().item(id)->kind == DesignItem::Box && designer->design().item(id)->width == 1.5) box = id;
    designer->canvas()->select(box);
    test::onNextModal<ui::TFormBox>([](ui::TFormBox* d) {
        EXPECT_TRUE(d->RadioButtonSolid->isChecked());
        EXPECT_EQ(d->EditLineWidth->text(), "1");
        EXPECT_EQ(d->EditHeight->text(), "0.000");
        d->EditLineWidth->setText("3");
        d->RadioButtonDash->setChecked(true);
        d->ColorBoxPrint->setCurrentText("Navy");
        d->findChild<QPushButton*>("BitBtnOK")->click();
    });
    designer->Properties();
    // The saved box entry carries the new pen value beside the print colour Navy.
    EXPECT_TRUE(designer->design().save().contains("[{Box,6.000,0.000,1.500,0.000,-3,Navy,Black}]"));
}

TEST_F(FormDesignerTest, AnImageChosenFromAFolderIsWrittenWithItsFullPath) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = path("logo.bmp");
    ASSERT_TRUE(picture.save(file));
    // The file dialog is scripted to answer with the bitmap's path, and the image tool places an
    // image at 1 inch across, 0.5 down.
    ScriptedFileDialogs dialogs;
    dialogs.answer(file);
    designer->palette()->SpeedButtonImage->setChecked(true);
    click(designer->canvas()->toPage(1, 0.5));
    const int image = designer->canvas()->selectedIds().front();
    test::onNextModal<ui::TFormImage>([](ui::TFormImage* d) {
        d->BitBtnLoad->click();
        EXPECT_FALSE(d->Image1->pixmap().isNull());
        // The loaded 40 by 20 picture is shown scaled into the preview square, 150 pixels wide.
        EXPECT_EQ(d->Image1->pixmap().width(), 150) << "fitted into the square";
        d->EditWidth->setText("2");
        d->findChild<QPushButton*>("BitBtnOK")->click();
    });
    designer->Properties();
    EXPECT_EQ(designer->design().item(image)->imageFile, file);
    ASSERT_TRUE(designer->SaveForm());
    // The saved entry keeps the file's full path, then the position and the width of 2 inches.
    EXPECT_TRUE(stored().contains("[{Image," + file + ",1.000,0.500,2.000}]\n[END]")) << stored().toStdString();
}

TEST_F(FormDesignerTest, SavingWaitsForAnotherWorkstationsLockAndKeepsItsOtherChanges) {
    const int name = itemShowing("[PRACTICE:NAME]");
    DesignItem moved = *designer->design().item(name);
    moved.x = 1;
    // changeItem makes the same change a drag would, without mouse events.
    designer->canvas()->changeItem(name, moved, "Move");
    test::OtherWorkstation other;
    const std::string file = practice.path(TableNo::ReportHeader);
    // Another workstation changes DESC on record 1, the STATEMENT definition, and keeps that
    // record locked.
    ASSERT_TRUE(other.post(file, 1, "DESC", "Renamed elsewhere"));
    ASSERT_TRUE(other.hold(file, 1));
    // While the lock is held, saving fails with the in-use message and the stored form text is
    // unchanged.
    EXPECT_FALSE(designer->SaveForm());
    EXPECT_EQ(messages.lastText(), ui::kDefinitionInUseMessage);
    EXPECT_EQ(stored(), StockStatement());
    // Once the lock is released, the save succeeds, and the description written elsewhere survives
    // it.
    other.releaseAll();
    ASSERT_TRUE(designer->SaveForm());
    EXPECT_TRUE(stored().contains("[PRACTICE:NAME,1.000,0.000,4.500,LEFT,Font 2]"));
    auto c = db::Cursor::open(file, db::AccessMode::Shared);
    ASSERT_TRUE(FindReportDefinition(**c, "STATEMENT").value());
    EXPECT_EQ(QString::fromStdString((*c)->asString("DESC")).trimmed(), "Renamed elsewhere");
}

TEST_F(FormDesignerTest, ClosingAsksWhetherToSave) {
    const int name = itemShowing("[PRACTICE:NAME]");
    designer->canvas()->select(name);
    designer->findChild<QAction*>("MenuDelete")->trigger();
    // Closing with changes asks whether to save: Cancel keeps the window open, and No closes it
    // without writing.
    messages.answer(MessageAnswer::Cancel);
    designer->close();
    EXPECT_TRUE(designer->isVisible());
    EXPECT_EQ(messages.lastText(), ui::kSaveChangesQuestion);
    messages.answer(MessageAnswer::No);
    designer->close();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_EQ(stored(), StockStatement());
    // Opened again, the same deletion answered Yes is saved on closing.
    open();
    designer->canvas()->select(itemShowing("[PRACTICE:NAME]"));
    designer->findChild<QAction*>("MenuDelete")->trigger();
    messages.answer(MessageAnswer::Yes);
    designer->close();
    EXPECT_FALSE(stored().contains("PRACTICE:NAME,"));
}

TEST_F(FormDesignerTest, ShowFormDetailSavesClosesWithoutAskingAndNamesTheSelectedLine) {
    const int name = itemShowing("[PRACTICE:NAME]");
    // lineOf counts form text lines from 0; the test shows that the line found holds the practice
    // name in the stock text.
    const int line = designer->design().lineOf(name);
    ASSERT_GE(line, 0);
    EXPECT_TRUE(StockStatement().split(QLatin1Char('\n')).value(line).contains("PRACTICE:NAME"));
    ui::DesignGraphic* g = designer->canvas()->graphic(name);
    const QPointF grip = g->mapToScene(QPointF(20, 6));
    drag(grip, grip + QPointF(DesignCanvas::kDpi + 2, 1));
    designer->canvas()->select(name);
    messages.clear();
    // The detail command saves without asking, closes, and sets DetailLine to the selected item's
    // line counted from 1.
    designer->findChild<QAction*>("MenuDetail")->trigger();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());  // no "Save Changes to Form?"
    EXPECT_EQ(designer->DetailLine, line + 1);
    EXPECT_NE(stored(), StockStatement());
}

}  // namespace
}  // namespace tolvenix
