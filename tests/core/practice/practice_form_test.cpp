// The practice settings window over a real practice: OPTIONS, the shell settings applied at
// once, custom-field definitions and the release of the windows that show them, the logo.

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/kit/enter_key_rule.h"
#include "core/shell/file_dialogs.h"
#include "core/ui/practice/practice_commands.h"
#include "core/ui/practice/practice_form.h"
#include "core/ui/shell/child_form.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "accessible_actions.h"
#include "file_form_test_util.h"
#include "platform/line_devices.h"
#include "test_app.h"

namespace tolvenix::test {
namespace {

using ui::TPracticeForm;

// Offers twelve device names, more than one digit can index, so the saving test can show that the
// modem box lists only the first ten.
class TwelveDevices : public LineDevices {
public:
    // Names run "Modem 0" to "Modem 11", so the box's index matches the number in the name.
    QStringList deviceNames() const override {
        QStringList names;
        for (int i = 0; i < 12; ++i) names << QStringLiteral("Modem %1").arg(i);
        return names;
    }
};

// A kept child window that may refuse to close (its record cannot be saved).
class StubbornWindow : public ui::TChildForm {
public:
    // While true, closeEvent ignores every close, so the window stays created. The custom-field
    // test sets it to keep the employee window open, then clears it before the test ends.
    bool refuse = false;
    StubbornWindow() : TChildForm(Lifetime::Kept) {}

protected:
    // An ignored event leaves the window open. Otherwise the base class closes it as any kept
    // child window.
    void closeEvent(QCloseEvent* event) override {
        if (refuse) {
            event->ignore();
            return;
        }
        TChildForm::closeEvent(event);
    }
};

class PracticeFormTest : public PracticeTest {
protected:
    // The device list is installed before any window exists, so the practice window's modem box is
    // filled from these twelve names. The commands are installed last, on a shown main window over
    // files that started without failure.
    void SetUp() override {
        PracticeTest::SetUp();
        if (IsSkipped()) return;
        EnsureTestApplication();
        LineDevices::install(&m_devices);
        createPractice();
        m_files = open();
        ASSERT_FALSE(m_files->StartupFailed);
        m_main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        new ui::TDefaultForm(m_main->mdiArea());
        m_main->resize(1000, 760);
        m_main->show();
        ui::InstallPracticeCommands(*m_main, *m_files);
    }
    // The main window and its windows go first, then the files they were given. The device list is
    // uninstalled before the fixture's m_devices is destroyed.
    void TearDown() override {
        m_main.reset();
        m_files.reset();
        LineDevices::install(nullptr);
        PracticeTest::TearDown();
    }
    // Runs the menu command as a user would, then looks the window up by its form number. The
    // result is null if the command made no window.
    TPracticeForm* openForm() {
        EXPECT_TRUE(m_main->menuAction(ui::Command::PracticeInformation)->isEnabled());
        m_main->runCommand(ui::Command::PracticeInformation);
        return qobject_cast<TPracticeForm*>(m_main->factory().form(TPracticeForm::FormNumber));
    }
    // Sets the stored practice record's OPTIONS before the window opens.
    void storeOptions(const QString& options) {
        // Goes through the shared Firm cursor of the open files, so the window reads these options
        // when it opens.
        ASSERT_TRUE(m_files->Firm->edit());
        ASSERT_TRUE(m_files->Firm->setString("OPTIONS", options.toStdString()));
        ASSERT_TRUE(m_files->Firm->post());
    }
    // Reads through a cursor of its own on the Firm table file, so the result is what is stored on
    // disk, not the shared record. It is empty if the cursor cannot open.
    QString storedOptions() {
        auto firm = cursor(tablePath(TableNo::Firm));
        return firm ? QString::fromStdString(firm->asString("OPTIONS")) : QString();
    }
    // Selecting all first makes the typed text replace the field's content instead of being added
    // to it. The test fails if the field is not a line edit.
    static void typeInto(TPracticeForm* form, const char* field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(form->control(QString::fromLatin1(field)));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void choose(QComboBox* box, int index) {
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice.
        // Emitting it by hand reproduces what the form reacts to.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    TwelveDevices m_devices;
    std::unique_ptr<TFileForm> m_files;
    std::unique_ptr<ui::TMainForm> m_main;
};

// The window stands on the workspace colour; its labels and tab captions are drawn in the
// ordinary text colour on the pages, never in the light colour that contrasts the workspace.
TEST_F(PracticeFormTest, LabelsAndTabCaptionsAreReadable) {
    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // The window is grown before its colours and column widths are checked.
    form->resize(form->size() + QSize(200, 120));
    auto* tabs = form->findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    const QColor text = tabs->palette().color(QPalette::WindowText);
    // The tab bar's caption colour must be the page's ordinary text colour.
    EXPECT_EQ(tabs->palette().color(tabs->tabBar()->foregroundRole()), text);
    int labels = 0;
    for (QLabel* label : tabs->currentWidget()->findChildren<QLabel*>()) {
        EXPECT_EQ(label->palette().color(label->foregroundRole()), text)
            << label->text().toStdString();
        ++labels;
    }
    // At least six labels must be checked, so a page with no labels cannot pass by checking
    // nothing.
    EXPECT_GT(labels, 5);

    // The custom-field grids show their whole column titles ("Data Type", "Decimals").
    for (QTableView* grid : form->findChildren<QTableView*>()) {
        // Only the custom-field grids are checked, and column 0 is skipped.
        if (!grid->objectName().startsWith("DBGrid")) continue;
        for (int c = 1; c < grid->model()->columnCount(); ++c)
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
                << grid->objectName().toStdString() << " column " << c;
    }
}

TEST_F(PracticeFormTest, SavingWritesOnlyTheOwnedOptionPositionsAndAppliesTheShellSettings) {
    QString before;
    // Seventy letters, a to z repeated, are stored. The stored text is shorter than the 80
    // positions a save fills.
    for (int i = 0; i < 70; ++i) before += QChar(u'a' + i % 26);  // short: padded to 80
    storeOptions(before);
    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // Twelve devices are installed, but only indexes 0 to 9 are offered.
    EXPECT_EQ(form->ComboBoxModem->count(), 10);  // one digit: the first ten devices
    EXPECT_EQ(form->ComboBoxModem->currentIndex(), 0);
    EXPECT_EQ(form->ComboBoxSchedule->currentText(), ui::kLockByDay);

    choose(form->ComboBoxModem, 7);
    choose(form->ComboBoxSchedule, 1);
    typeInto(form, "NAME", QStringLiteral("Maple Street Dental"));
    typeInto(form, "LOG_OFF", QStringLiteral("15"));
    auto* trap = form->control(QStringLiteral("TRAP_CR"));
    ASSERT_NE(trap, nullptr);
    SetTrapEnter(true);
    // SetTrapEnter(true) matches the new practice's ticked box, so this click turns the setting
    // off.
    static_cast<QAbstractButton*>(trap)->click();  // the new practice has it on: now off
    form->BitBtnOK->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();

    // Both sides are padded to 80, so trailing spaces the read may drop do not count. Only two
    // positions differ from what was stored.
    const QString after = storedOptions().leftJustified(80, u' ');
    QString expected = before.leftJustified(80, u' ');
    // Index 50 is position 51, which holds the modem digit: choice 7 gives '7'. Index 53 is
    // position 54: the second schedule choice gives 'A'.
    expected[50] = u'7';
    expected[53] = u'A';
    EXPECT_EQ(after, expected);
    // At once, without a restart: the caption, TrapEnter, and the shared record.
    EXPECT_EQ(m_main->windowTitle(), ui::kMainCaption + " - Maple Street Dental");
    EXPECT_FALSE(TrapEnter());
    // The shared Firm record in the open files holds the new options and idle limit too, not only
    // the file on disk.
    EXPECT_EQ(QString::fromStdString(m_files->Firm->asString("OPTIONS")).leftJustified(80, u' '), after);
    EXPECT_EQ(m_files->Firm->asNumber("LOG_OFF"), 15);

    // Reopened, the window shows what was saved.
    form = openForm();
    EXPECT_EQ(form->ComboBoxModem->currentIndex(), 7);
    // The reopened window reads positions 51 and 54 back into the two boxes.
    EXPECT_EQ(form->ComboBoxSchedule->currentText(), ui::kLockByAppointment);
    form->BitBtnCancel->click();
    // Cancel writes nothing, so the stored options still match the save.
    EXPECT_EQ(storedOptions().leftJustified(80, u' '), after);
}

// A number typed into a setting is stored as meant, or refused with a message naming it: OK then
// keeps the window open and stores nothing.
TEST_F(PracticeFormTest, ASettingTypedAsNoNumberIsRefusedAndNothingIsSaved) {
    const double logOff = m_files->Firm->asNumber("LOG_OFF");
    // Each typed value is refused: a letter O for a zero, trailing text, no digits, an exponent,
    // two points, and a fraction.
    for (const char* typed : {"4O", "2x", "abc", "1e3", "12.3.4", "2.5"}) {
        SCOPED_TRACE(typed);
        TPracticeForm* form = openForm();
        ASSERT_NE(form, nullptr);
        typeInto(form, "NAME", QStringLiteral("Not saved"));
        typeInto(form, "LOG_OFF", QString::fromLatin1(typed));
        m_messages.clear();
        form->BitBtnOK->click();
        ASSERT_FALSE(m_messages.shown().isEmpty());
        // The message must quote what was typed, so the user sees which value was refused.
        EXPECT_TRUE(m_messages.lastText().contains(QString::fromLatin1(typed)))
            << m_messages.lastText().toStdString();
        EXPECT_TRUE(form->isVisible()) << "OK stops";
        auto firm = cursor(tablePath(TableNo::Firm));
        ASSERT_TRUE(firm);
        // The valid name typed beside the refused number is not stored either, so nothing is
        // written in part.
        EXPECT_NE(firm->asString("NAME"), "Not saved");
        EXPECT_EQ(firm->asNumber("LOG_OFF"), logOff);
        form->BitBtnCancel->click();
        EXPECT_FALSE(form->isVisible());
    }
    // A valid number afterwards is accepted, so a refusal does not block later saves.
    TPracticeForm* form = openForm();
    typeInto(form, "LOG_OFF", QStringLiteral("15"));
    m_messages.clear();
    form->BitBtnOK->click();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    EXPECT_EQ(m_files->Firm->asNumber("LOG_OFF"), 15);
}

// A screen reader's toggle action ticks a box as a click does, and OK stores it.
TEST_F(PracticeFormTest, BoxTickedByAScreenReaderIsStored) {
    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    // The value before comes from the shared record, and the result is read from disk, so the
    // toggle must reach the stored row.
    const bool before = m_files->Firm->asBool("MULTI_BILL");
    toggleAccessibly(form->control(QStringLiteral("MULTI_BILL")));
    form->BitBtnOK->click();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
    auto firm = cursor(tablePath(TableNo::Firm));
    ASSERT_TRUE(firm);
    EXPECT_EQ(firm->asBool("MULTI_BILL"), !before);
}

// Every field has a name a screen reader reads, the minutes of "Log Off After" too.
TEST_F(PracticeFormTest, EveryFieldIsNamedForAScreenReader) {
    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(unnamedFields(form).join(", ").toStdString(), "");
    // The minutes field must carry its caption's name, not an empty or generic one.
    EXPECT_EQ(accessibleNameOf(form->control(QStringLiteral("LOG_OFF"))), "Log Off After");
}

TEST_F(PracticeFormTest, CustomFieldTypesAreNormalisedAndTheirWindowsReleased) {
    int made = 0;
    StubbornWindow* employeeWindow = nullptr;
    // Counts creations of form 69, so a second creation after the release shows as made == 2.
    m_main->factory().setCreator(69, [&] {
        ++made;
        auto* w = new ui::TChildForm(ui::TChildForm::Lifetime::Kept);
        w->setWidget(new QLineEdit);
        m_main->mdiArea()->addSubWindow(w);
        return w;
    });
    m_main->factory().setCreator(6, [&] {
        employeeWindow = new StubbornWindow;
        employeeWindow->setWidget(new QLineEdit);
        m_main->mdiArea()->addSubWindow(employeeWindow);
        return employeeWindow;
    });
    m_main->EnsureForm(69)->show();
    m_main->EnsureForm(6)->show();
    // Set after the window is shown, so only the later release by the practice window meets the
    // refusal.
    employeeWindow->refuse = true;  // its record cannot be saved just now

    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentIndex(TPracticeForm::PagePatient);
    QTableView* grid = form->customGrid(TPracticeForm::PagePatient);
    ASSERT_NE(grid, nullptr);
    auto* model = grid->model();
    ASSERT_EQ(model->rowCount(), 20);
    // Each typed type is stored by its first letter: "dollars" as Date, "n" as Number, "TEXT" as
    // Text, and "x" as an empty type.
    const std::pair<const char*, const char*> types[] = {
        {"dollars", "Date"}, {"n", "Number"}, {"TEXT", "Text"}, {"x", ""}};
    for (int row = 0; row < 4; ++row) {
        // The row is made current before its cells are set, as a user's typing follows the current
        // row.
        grid->setCurrentIndex(model->index(row, 0));  // the user goes to the row and types
        EXPECT_TRUE(model->setData(model->index(row, 0), QStringLiteral("Label %1").arg(row)));
        EXPECT_TRUE(model->setData(model->index(row, 1), QString::fromLatin1(types[row].first)));
    }
    // Leaving row 3 for row 5 saves row 3. Rows 0 to 2 were saved as the current row moved past
    // them.
    grid->setCurrentIndex(model->index(5, 0));  // the move saves the last row
    QCoreApplication::processEvents();
    auto custom = cursor(tablePath(TableNo::CustomFields));
    ASSERT_NE(custom, nullptr);
    ASSERT_TRUE(custom->setIndex("ITEM"));
    for (int row = 0; row < 4; ++row) {
        // The ITEM key is "PATIENT" padded to ten characters, then the row number right-justified
        // in three. Row 0 gives "PATIENT" plus three spaces plus "  1".
        ASSERT_TRUE(custom->seek(db::IndexKey::text("PATIENT   " + QString::number(row + 1).rightJustified(3).toStdString())).ok());
        EXPECT_EQ(custom->asString("TYPE"), types[row].second) << row;
        EXPECT_EQ(custom->asString("DESC"), QStringLiteral("Label %1").arg(row).toStdString());
    }
    // The patient window was released; the employee window that would not close was kept.
    EXPECT_FALSE(m_main->factory().FormCreated(69));
    EXPECT_TRUE(m_main->factory().FormCreated(6));
    // The released window is made afresh, which is its second creation.
    m_main->EnsureForm(69);
    EXPECT_EQ(made, 2);

    form->PageControl1->setCurrentIndex(TPracticeForm::PageContact);
    model = form->customGrid(TPracticeForm::PageContact)->model();
    ASSERT_EQ(model->rowCount(), 20);
    // The contact page's grid does not show the patient rows just saved: its first description is
    // empty.
    EXPECT_EQ(model->index(0, 0).data().toString(), QString());
    // The employee window may close again, so it does not stay open past the test.
    employeeWindow->refuse = false;
    form->close();
}

TEST_F(PracticeFormTest, LogoIsLoadedFittedSavedAndCleared) {
    ScriptedFileDialogs dialogs;
    const QString portrait = dataFile("portrait.png");
    // A red 100×300 portrait picture, written as PNG although the dialog asks for BMP.
    QImage tall(100, 300, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(portrait));
    TPracticeForm* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ImageLogo->pixmap().isNull());

    dialogs.answer(portrait);
    form->BitBtnLoadLogo->click();
    EXPECT_EQ(dialogs.lastSuffix(), QStringLiteral("bmp"));
    // A portrait keeps the height 180. The width is 100 × 180 / 300 = 60.
    EXPECT_EQ(form->ImageLogo->pixmap().size(), QSize(60, 180));
    // All of it shows: the frame stands around the picture, not over its edge.
    const QImage shown = form->ImageLogo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) red += shown.pixel(x, y) == qRgb(255, 0, 0);
    // Every pixel of the 60×180 picture is red in the grabbed label, so no frame is drawn over the
    // picture's edge.
    EXPECT_EQ(red, 60 * 180);
    const QString saved = dataFile("saved.bmp");
    dialogs.answer(saved);
    form->BitBtnSaveLogo->click();
    QImage back(saved, "BMP");
    // The saved file keeps the picture's own 100×300 size, not the fitted display size.
    EXPECT_EQ(back.size(), QSize(100, 300));

    const QString wide = dataFile("wide.bmp");
    ASSERT_TRUE(QImage(400, 100, QImage::Format_RGB32).save(wide));
    dialogs.answer(wide);
    form->BitBtnLoadLogo->click();
    // A landscape keeps the width 180. The height is 100 × 180 / 400 = 45.
    EXPECT_EQ(form->ImageLogo->pixmap().size(), QSize(180, 45));

    const QString notAPicture = dataFile("notes.txt");
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    dialogs.answer(notAPicture);
    form->BitBtnLoadLogo->click();
    // A file that is not a picture gets a message naming its path.
    EXPECT_TRUE(m_messages.lastText().contains(notAPicture));
    EXPECT_EQ(form->ImageLogo->pixmap().size(), QSize(180, 45));  // unchanged

    // Answering No keeps the logo. Only Yes clears it.
    m_messages.answer(MessageAnswer::No);
    form->BitBtnClearLogo->click();
    EXPECT_FALSE(form->ImageLogo->pixmap().isNull());
    m_messages.answer(MessageAnswer::Yes);
    form->BitBtnClearLogo->click();
    EXPECT_EQ(m_messages.lastText(), ui::kDeleteImageQuestion);
    EXPECT_TRUE(form->ImageLogo->pixmap().isNull());
    form->BitBtnOK->click();
    auto firm = cursor(tablePath(TableNo::Firm));
    ASSERT_NE(firm, nullptr);
    // After OK, the stored PICTURE memo is empty, not just the window's picture.
    EXPECT_TRUE(firm->memoBytes("PICTURE")->empty());
}

TEST_F(PracticeFormTest, SqlWindowOpensFromTheMenuAndAsksTheUtilitiesRight) {
    ASSERT_TRUE(m_main->menuAction(ui::Command::SqlQueries)->isEnabled());
    // The command is allowed by right 44 alone.
    EXPECT_EQ(ui::CommandRights(ui::Command::SqlQueries), QList<int>{44});
    const int before = int(m_main->mdiArea()->subWindowList().size());
    m_main->runCommand(ui::Command::SqlQueries);
    m_main->runCommand(ui::Command::SqlQueries);  // a new window for each use
    // Each run adds a window instead of bringing back the first, so two runs add two.
    EXPECT_EQ(int(m_main->mdiArea()->subWindowList().size()), before + 2);
}

}  // namespace
}  // namespace tolvenix::test
