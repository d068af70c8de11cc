/*
 * Tests for the custom print window, each driving it inside an MDI area the way a user would.
 * Loading a report code fills the filter rows. Preview runs the report, even with the filter box
 * hidden, and closes the window when the run succeeds. A refused filter keeps the window open with
 * focus on the control to fix. Label reports ask the label options question before any progress
 * window appears. A work-table report prints its table and then removes it. Every custom report
 * menu command opens the window. CapturedPreview keeps the finished document instead of showing
 * it, and settle flushes deferred deletes so a closed window's QPointer reads null.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/reports/report_process_form.h"
#include "core/ui/shell/main_menu.h"
#include "report_practice.h"
#include "schedule/day_print_table.h"
#include "templates/ui/custom_print_form.h"
#include "templates/ui/custom_report_commands.h"
#include "tolvenix/db/table_files.h"
#include "templates/ui/label_options_form.h"

namespace tolvenix {
namespace {

using test::ReportPracticeTest;

// Keeps the document of a finished preview.
class CapturedPreview : public ReportPreviewHost {
public:
    // Registers this object through install for as long as it lives and clears the registration
    // with nullptr when destroyed, so each test body gets its own host.
    CapturedPreview() { install(this); }
    ~CapturedPreview() override { install(nullptr); }
    // A run that shows nothing leaves this null, which the tests read through bool(preview.last).
    void showPreview(std::shared_ptr<ReportDocument> document) override { last = std::move(document); }
    std::shared_ptr<ReportDocument> last;
};

class CustomPrintFormTest : public ReportPracticeTest {
protected:
    // Defines PATLIST with two stored filters: CITY equal to Boston with no operator stored, and
    // FIRST_DATE with operator code "2" and value " {today} ". ACodeLoadsItsFilters shows these as
    // "less than" and the report date.
    void SetUp() override {
        ReportPracticeTest::SetUp();
        define({{"CODE", "PATLIST"}, {"TYPE", "F"}, {"DESC", "Patient list"}, {"PRI_FILE", "Patient"},
                {"PRI_KEY", "CODE"}, {"FLTR_FILE1", "Patient"}, {"FLTR_FLD1", "CITY"},
                {"FLTR_VAL1", "Boston"}, {"FLTR_FILE2", "Patient"}, {"FLTR_FLD2", "FIRST_DATE"},
                {"FLTR_OP2", "2"}, {"FLTR_VAL2", " {today} "}},
               "[MARGIN]\nDETAIL\n[END]\n[FORMDETAIL]\n[PATIENT:LASTNAME,0,0,0,LEFT,Font 1];\n[END]");
        // The area is shown so the isVisible checks on the form and its group box can pass; a
        // hidden parent makes every child report not visible.
        area.resize(900, 700);
        area.show();
        // The MDI area owns the form as a subwindow, and the QPointer lets tests see when closing
        // it deletes it.
        form = new ui::TCustomPrintForm(practice.files);
        area.addSubWindow(form);
        form->FormSetup();
    }
    // Dispatches only DeferredDelete events, so a window closed through deleteLater is destroyed
    // here and its QPointer turns null; other posted events stay queued.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The application comes before the window area that is made with the fixture.
    QApplication* app = test::EnsureTestApplication();
    QMdiArea area;
    QPointer<ui::TCustomPrintForm> form;
};

TEST_F(CustomPrintFormTest, ACodeLoadsItsFilters) {
    LoadFieldNames();
    EXPECT_FALSE(form->GroupBoxFilters->isVisible());
    EXPECT_FALSE(form->BitBtnPrint->isEnabled());
    // The code is typed in lower case and shown in upper case; loading it checks CheckBox1, shows
    // the filter box and enables Preview.
    form->SetReportCode("patlist");
    EXPECT_EQ(form->MaskEditReport->text(), "PATLIST");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->GroupBoxFilters->isVisible());
    EXPECT_TRUE(form->BitBtnPreview->isEnabled());
    EXPECT_EQ(form->ComboBoxFile[0]->currentText(), "Patient");
    EXPECT_EQ(form->ComboBoxField[0]->currentData().toString(), "CITY");
    EXPECT_EQ(form->ComboBoxField[0]->currentText(), "City");  // shown by its description
    EXPECT_EQ(form->ComboBoxOperator[0]->currentText(), "equal to");  // none stored: equal to
    EXPECT_EQ(form->EditData[0]->text(), "Boston");
    EXPECT_EQ(form->ComboBoxOperator[1]->currentText(), "less than");
    EXPECT_EQ(form->EditData[1]->text(), "03/09/2026");  // the report date
    // The third row has no stored filter, so no operator is selected.
    EXPECT_EQ(form->ComboBoxOperator[2]->currentIndex(), -1);
    // The file combo holds a single entry here.
    EXPECT_EQ(form->ComboBoxFile[0]->count(), 1);
    // Unchecking only hides the box.
    form->CheckBox1->setChecked(false);
    EXPECT_FALSE(form->GroupBoxFilters->isVisible());
}

// The stored Boston row still applies with the box hidden, and the second row is dropped by
// emptying its file. The run lists Smith, Brown and Adams, shows no message, and the window goes
// away.
TEST_F(CustomPrintFormTest, PreviewRunsTheFiltersEvenWhenHiddenAndTheWindowGoes) {
    CapturedPreview preview;
    form->SetReportCode("PATLIST");
    form->CheckBox1->setChecked(false);
    form->ComboBoxFile[1]->setCurrentText(QString());  // a row without a file is no filter
    form->BitBtnPreview->click();
    settle();
    EXPECT_TRUE(form.isNull());
    ASSERT_TRUE(preview.last);
    EXPECT_EQ(test::CellTexts(preview.last->rows()), (QStringList{"Smith", "Brown", "Adams"}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The "Label Options" question comes before the progress window, over the print window; its
// Cancel prints nothing.
TEST_F(CustomPrintFormTest, TheLabelOptionsQuestionComesFirstAndItsCancelPrintsNothing) {
    // The same LABEL=T report is run twice, first cancelled and then accepted.
    define({{"CODE", "PATLABEL"}, {"TYPE", "F"}, {"PRI_FILE", "Patient"}, {"PRI_KEY", "CODE"}, {"LABEL", "T"}},
           "[LABELSHEET]\nLABELSACCROSS=3\nLABELSDOWN=10\n[END]\n"
           "[FORMDETAIL]\n[PATIENT:LASTNAME,0,0,2,LEFT,Font 1];\n[END]\n");
    for (const bool ok : {false, true}) {
        CapturedPreview preview;
        // A cancelled pass can leave the window gone, so the accepted pass recreates it whenever
        // the QPointer is null.
        if (!form) {
            form = new ui::TCustomPrintForm(practice.files);
            area.addSubWindow(form);
            form->FormSetup();
        }
        form->SetReportCode("PATLABEL");
        bool asked = false;
        // Hooks the next modal label options dialog. While it is open, no progress window may be
        // visible and the print window must still be shown.
        test::onNextModal<ui::TLabelOptionsForm>([&](ui::TLabelOptionsForm* options) {
            asked = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<ui::TReportProcessForm*>(w) && w->isVisible());
            EXPECT_TRUE(form && form->isVisible());
            // Each Alt key of the dialog reaches one control (OK's is not taken by a label).
            EXPECT_TRUE(test::RepeatedKeys(test::ShownAltKeys(options)).isEmpty())
                << test::ShownAltKeys(options).join(' ').toStdString();
            if (ok) options->accept();
            else options->reject();
        });
        form->BitBtnPreview->click();
        settle();
        EXPECT_TRUE(asked) << ok;
        // A document reaches the preview host only when the dialog was accepted.
        EXPECT_EQ(bool(preview.last), ok);
        if (ok) {
            EXPECT_TRUE(test::CellTexts(preview.last->rows()).contains("Smith"));
        }
    }
}

// A filter the run refuses keeps the window, on the row to mend, and prints nothing.
TEST_F(CustomPrintFormTest, ARefusedFilterKeepsTheWindowOnItsRow) {
    // The third row gets BIRTHDATE with an impossible month and day; the run refuses it and keeps
    // the window with focus on that row's value.
    CapturedPreview preview;
    form->SetReportCode("PATLIST");
    form->CheckBox1->setChecked(false);
    form->ComboBoxFile[2]->setCurrentText("Patient");
    form->ComboBoxField[2]->setCurrentIndex(form->ComboBoxField[2]->findData("BIRTHDATE"));
    form->ComboBoxOperator[2]->setCurrentIndex(0);
    form->EditData[2]->setText("13/45/2026");
    // Queues the OK answer for the message box the refusal shows, so the click returns.
    messages.answer(MessageAnswer::Ok);
    form->BitBtnPreview->click();
    settle();
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(messages.lastText(), "'13/45/2026' is not a valid date");
    EXPECT_FALSE(preview.last);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->GroupBoxFilters->isVisible());
    EXPECT_EQ(form->focusWidget(), form->EditData[2]);

    // A row without an operator is refused too, on its operator.
    form->EditData[2]->setText("12/25/2004");
    form->ComboBoxOperator[2]->setCurrentIndex(-1);
    messages.answer(MessageAnswer::Ok);
    form->BitBtnPreview->click();
    settle();
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(messages.lastText(), "Choose an operator for filter 3.");
    EXPECT_EQ(form->focusWidget(), form->ComboBoxOperator[2]);

    // With every row valid the run goes through: the hidden stored rows still apply along with the
    // third, and only Smith passes them all.
    form->ComboBoxOperator[2]->setCurrentIndex(0);
    form->BitBtnPreview->click();
    settle();
    EXPECT_TRUE(form.isNull());
    ASSERT_TRUE(preview.last);
    EXPECT_EQ(test::CellTexts(preview.last->rows()), (QStringList{"Smith"}));
}

// Printing an unknown code shows kInvalidReportMessage and leaves the window open, so the test
// closes it itself.
TEST_F(CustomPrintFormTest, AnInvalidCodeKeepsTheWindowOpen) {
    form->SetReportCode("NOSUCH");
    form->BitBtnPrint->click();
    settle();
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(messages.lastText(), kInvalidReportMessage);
    EXPECT_TRUE(form->isVisible());
    form->close();
}

// Installs the program's forms from the binary directory, builds a SCHED03 work table with two
// rows written out of time order and a MASTER tag on TIME, and opens it as the SCHEDULE report for
// one day. Preview prints the dated heading and rows in tag order, then removes the table's files.
TEST_F(CustomPrintFormTest, TheDayListPrintsItsWorkTableThroughTheScheduleReportAndDropsIt) {
    // The program directory is restored right after AddNewForms, so only that call reads from the
    // binary directory.
    const QString savedProgram = ProgramDir();
    SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR));
    ASSERT_TRUE(practice.files.AddNewForms());
    SetProgramDir(savedProgram);
    auto fields = db::parseFieldList(kDayPrintFields);
    ASSERT_TRUE(fields.ok());
    const QString dayPath = path("SCHED03.dbf");
    ASSERT_TRUE(db::createTable(QFile::encodeName(dayPath).toStdString(), *fields));
    {
        auto day = db::Cursor::open(QFile::encodeName(dayPath).toStdString(), db::AccessMode::Exclusive);
        ASSERT_TRUE(day.ok());
        ASSERT_TRUE(test::addRow(**day, {{"TIME", "1330"}, {"TIME_STR", "1:30 pm"}, {"PATIENT", "P1"},
                                         {"DESC", "Crown fitting"}}));
        ASSERT_TRUE(test::addRow(**day, {{"TIME", "900"}, {"TIME_STR", "9:00 am"}, {"PATIENT", "P2"},
                                         {"DESC", "Cleaning"}}));
        ASSERT_TRUE((*day)->table().addIndexTag("MASTER", "TIME", false));
    }
    CapturedPreview preview;
    QPointer<ui::TCustomPrintForm> day = ui::OpenWorkTableReport(
        area, practice.files,
        {"SCHEDULE", dayPath, "MASTER", QDate(2026, 2, 14), &CustomRunSettings::DayListTable});
    ASSERT_FALSE(day.isNull());
    EXPECT_EQ(day->MaskEditReport->text(), "SCHEDULE");
    EXPECT_TRUE(day->isVisible());
    day->BitBtnPreview->click();
    settle();
    EXPECT_TRUE(day.isNull());
    ASSERT_TRUE(preview.last);
    const QStringList cells = test::CellTexts(preview.last->rows());
    EXPECT_TRUE(cells.contains("Appointment Schedule for February 14, 2026")) << cells.join('|').toStdString();
    // By time, not by the order the rows were written.
    EXPECT_LT(cells.indexOf("Cleaning"), cells.indexOf("Crown fitting"));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // The run removes the work table once it has printed, so no SCHED03 file remains.
    EXPECT_TRUE(dataFiles("SCHED03.*").isEmpty());
}

// SCHED09 was never created. Opening it shows exactly one message and returns nullptr, so no
// window is made.
TEST_F(CustomPrintFormTest, AWorkTableThatCannotBeOpenedIsToldAndOpensNoWindow) {
    EXPECT_EQ(ui::OpenWorkTableReport(area, practice.files,
                                      {"SCHEDULE", path("SCHED09.dbf"), "MASTER", QDate(2026, 2, 14),
                                       &CustomRunSettings::DayListTable}),
              nullptr);
    EXPECT_EQ(messages.shown().size(), 1);
}

// Each command is run on a main form that has the custom report commands installed. Each must open
// exactly one print window preset with its code; the first two open it with no code.
TEST_F(CustomPrintFormTest, EveryCustomReportMenuItemOpensThePrintWindow) {
    ui::TMainForm main(ui::MainFormSeams{});
    ui::InstallCustomReportCommands(main, practice.files);
    using C = ui::Command;
    const struct {
        C command;
        const char* code;
    } items[] = {{C::PrintCustomReports, ""}, {C::PrintReminders, ""}, {C::ReportListPatients, "PATIENTS"},
                 {C::ReportListBillingCodes, "BILLCODES"}, {C::LabelsContacts, "ADDLABEL"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.code);
        ASSERT_NE(main.menuAction(item.command), nullptr);
        EXPECT_TRUE(main.menuAction(item.command)->isEnabled());
        main.runCommand(item.command);
        auto forms = main.mdiArea()->findChildren<ui::TCustomPrintForm*>();
        ASSERT_EQ(forms.size(), 1);
        EXPECT_EQ(forms.front()->MaskEditReport->text(), item.code);
        // Closing and settling removes the window, so the next command's count starts from zero.
        forms.front()->close();
        settle();
    }
}

// A typed row is read as its number, and an empty column reads as 0.
TEST(LabelOptionsForm, GivesTheTypedRowAndColumn) {
    test::EnsureTestApplication();
    ui::TLabelOptionsForm dialog;
    EXPECT_TRUE(dialog.MaskEditRow->text().isEmpty());
    dialog.MaskEditRow->setText("2");
    dialog.MaskEditCol->setText("");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.row(), 2);
    EXPECT_EQ(dialog.column(), 0);
}

// A row or column that is no number from 0 to 999 is told, and OK leaves the dialog open.
TEST(LabelOptionsForm, RefusesARowOrColumnThatIsNoCount) {
    test::EnsureTestApplication();
    ScriptedMessages messages;
    // Each value is either not a whole number or falls outside 0 to 999: "1e3" and "1.5" are not
    // whole numbers, and "-1" is below the range. Each one gives one message that quotes it.
    for (const char* typed : {"2x", "abc", "1e3", "1.5", "-1"}) {
        SCOPED_TRACE(typed);
        ui::TLabelOptionsForm dialog;
        dialog.MaskEditRow->setText("1");
        dialog.MaskEditCol->setText(typed);
        messages.clear();
        dialog.accept();
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
    }
}

}  // namespace
}  // namespace tolvenix
