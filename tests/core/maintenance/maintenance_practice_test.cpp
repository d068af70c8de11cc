// Choosing a practice: the list of the data folder, new practice codes, and opening another
// practice (a failed opening never leaves the program half open).
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

#include "core/data/paths.h"
#include "core/data/startup_rules.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/practice_selection.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/maintenance/practice_list_form.h"
#include "core/ui/maintenance/select_practice_form.h"
#include "core/ui/maintenance/system_date_form.h"
#include "maintenance_test_support.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

// Makes a one-row table holding NAME and VERSION. The list shows a practice by this row's NAME,
// and a VERSION of 0 is one of the cases expected to keep a file off the list. The table is opened
// Shared so the row is posted while other handles could exist.
void firstTable(const QString& path, double version, const QString& name) {
    auto fields = db::parseFieldList("NAME,Char,40;VERSION,Numeric,6,0;");
    ASSERT_TRUE(db::createTable(path.toStdString(), *fields).ok());
    auto c = db::Cursor::open(path.toStdString(), db::AccessMode::Shared);
    ASSERT_TRUE(c.ok() && (*c)->append().ok());
    ASSERT_TRUE((*c)->setString("NAME", name.toStdString()).ok());
    ASSERT_TRUE((*c)->setNumber("VERSION", version).ok() && (*c)->post().ok());
}

// Reduces the entries to sorted "CODE:name" strings, so the comparison does not depend on the
// order in which ListPractices returns the folder's files.
QStringList codes(const QList<PracticeEntry>& practices) {
    QStringList out;
    for (const PracticeEntry& p : practices) out << p.code + ":" + p.name;
    std::sort(out.begin(), out.end());
    return out;
}

// Of the nine files, the list is expected to show only DATA and SMITH when the second argument is
// false, and DCDEMO, DEMO and SMITH when it is true (DATA drops out then). REPORT and NSF are left
// out both times, as are the zero version, the unreadable file and the file with no prefix. The
// codes come out upper case whatever the case of the file name or its extension.
TEST(PracticeList, ListsThePracticesOfTheFolderByTheSkipRules) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    firstTable(d + "DATA01.dbf", 5004, "Main Street");
    firstTable(d + "demo01.DBF", 5004, "Sample");
    firstTable(d + "DCDEMO01.dbf", 5004, "Sample 2");
    firstTable(d + "Smith01.Dbf", 3005, "Smith Dental");
    firstTable(d + "REPORT01.dbf", 5004, "work file");
    firstTable(d + "NSF01.dbf", 5004, "work file");
    firstTable(d + "ZERO01.dbf", 0, "never set up");
    // BAD01.dbf holds bytes that are no table at all; the list must pass over it rather than fail
    // as a whole.
    QFile bad(d + "BAD01.dbf");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table");
    bad.close();
    // The file name has nothing before the 01, so there is no code to list it under.
    firstTable(d + "01.dbf", 5004, "no prefix");

    EXPECT_EQ(codes(ListPractices(d, false)),
              QStringList({"DATA:Main Street", "SMITH:Smith Dental"}));
    EXPECT_EQ(codes(ListPractices(d, true)),
              QStringList({"DCDEMO:Sample 2", "DEMO:Sample", "SMITH:Smith Dental"}));
}

// A practice without a name is listed by its code and folder, never as a blank line; the new
// practice box names its field.
TEST(PracticeWindows, EveryLineAndFieldIsNamed) {
    tolvenix::test::EnsureTestApplication();
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    firstTable(d + "DATA01.dbf", 5004, "Main Street");
    // A name of spaces alone counts as no name, so this line must fall back to its code and
    // folder.
    firstTable(d + "NEW01.dbf", 5004, "  ");
    // The list takes its rows while DataDir points at the temporary folder. The old folder is put
    // back right after show(), so a failed expectation cannot leave later tests reading this one.
    const QString saved = DataDir();
    SetDataDir(d);
    ui::TPracticeList list(PracticeSwitch{});
    list.show();
    SetDataDir(saved);
    ASSERT_EQ(list.StringGrid1()->rowCount(), 2);
    QStringList names;
    // Column 1 holds the name. Sorting makes the check independent of the grid's row order.
    for (int row = 0; row < 2; ++row) names << list.StringGrid1()->item(row, 1)->text();
    names.sort();
    EXPECT_EQ(names[0], "(no name) practice NEW in " + QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(names[1], "Main Street");

    ui::TSelectPracticeForm form(PracticeSwitch{});
    auto* label = form.findChild<QLabel*>();
    ASSERT_TRUE(label);
    // The label's buddy is the code edit, which is how the new-practice box gives its field a
    // name.
    EXPECT_EQ(label->buddy(), form.MaskEdit1());
}

TEST(PracticeList, NewCodesAreOneToFiveLettersOrDigitsAndNoWorkFilePrefix) {
    struct Case {
        const char* code;
        bool valid;
    };
    // The rejected codes cover empty, six characters, punctuation, a space, and work-file
    // prefixes. "dep" is refused in lower case, so the prefix check does not depend on case.
    for (const Case& c :
         {Case{"A", true}, Case{"ABCDE", true}, Case{"DR2", true}, Case{"", false},
          Case{"ABCDEF", false}, Case{"A-B", false}, Case{"A B", false}, Case{"SCHED", false},
          Case{"dep", false}, Case{"LABEL", false}, Case{"\xC3\x84RZT", false}}) {
        EXPECT_EQ(ValidPracticeCode(QString::fromUtf8(c.code)), c.valid) << c.code;
    }
    EXPECT_TRUE(IsDemoPractice("DCDEMO"));
    EXPECT_FALSE(IsDemoPractice("DATA"));
}

TEST(PracticeList, AFailedOpeningIsReportedAndLeavesNoPracticeOpen) {
    for (bool opens : {true, false}) {
        // Program end is reset at the start of each pass and again after the loop, so the request
        // made by the failing pass reaches neither the next pass nor other tests.
        ResetProgramEnd();
        ScriptedMessages messages;
        QStringList steps;
        PracticeSwitch with;
        // Each hook appends its step. The comma expression records the step and then returns the
        // value the switch goes on with.
        with.suspendAppointmentBook = [&] { return steps << "suspend", true; };
        with.closeAllTables = [&] { steps << "close"; };
        with.setDataPrefix = [&](const QString& p) { steps << "prefix " + p; };
        with.setDemoMode = [&](bool on) { steps << QString("demo %1").arg(on); };
        with.openPractice = [&] { return steps << "open", opens; };
        with.resumeAppointmentBook = [&] { steps << "resume"; };
        EXPECT_EQ(SwitchPractice("SMDEMO", with), opens);
        if (opens) {
            EXPECT_EQ(steps, QStringList({"suspend", "close", "prefix SMDEMO", "open", "demo 1",
                                          "resume"}));
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_FALSE(ProgramEndRequested());
        } else {
            // On a failed open the tables are closed a second time, and demo mode and the resume
            // of the appointment book never run. A message names the code, and program end is
            // requested, so nothing stays half open.
            EXPECT_EQ(steps, QStringList({"suspend", "close", "prefix SMDEMO", "open", "close"}));
            EXPECT_EQ(messages.lastText(), MaintenanceText::PracticeOpenFailed("SMDEMO"));
            EXPECT_TRUE(ProgramEndRequested());
        }
    }
    ResetProgramEnd();
}

TEST(PracticeWindows, OkWithNothingListedAndInvalidCodesDoNothing) {
    tolvenix::test::EnsureTestApplication();
    ScriptedMessages messages;
    int opened = 0;
    PracticeSwitch with;
    with.openPractice = [&] { return ++opened, true; };

    ui::TPracticeList list(with);
    // With the grid emptied there is nothing to choose. ok() must open nothing and leave the
    // result code at 0.
    list.StringGrid1()->setRowCount(0);
    list.ok();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(list.ResultCode(), 0);

    ui::TSelectPracticeForm form(with);
    form.show();
    // The empty code and the work-file prefixes in either case each show the invalid-code message
    // and keep the dialog open without opening anything.
    for (const char* code : {"", "SCHED", "nsf"}) {
        form.MaskEdit1()->setText(code);
        form.ok();
        EXPECT_EQ(messages.lastText(), MaintenanceText::kInvalidPracticeCode) << code;
    }
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(form.isVisible()) << "the dialog stays";
    // A valid code typed in lower case is taken. It opens exactly once and the form's result code
    // becomes 13.
    form.MaskEdit1()->setText("dr2");
    form.ok();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(form.ResultCode(), 13);
}

// The date typed becomes the working date (at midnight); a text that is no date leaves it.
TEST(PracticeWindows, TheSystemDateIsTheDateTyped) {
    tolvenix::test::EnsureTestApplication();
    ScriptedMessages messages;
    // SetSystemDate changes the global startup state, so the state is saved here and restored at
    // the end.
    const StartupEnvironment saved = CurrentStartup();
    SetSystemDate(QDate(2026, 1, 5));
    ui::TSystemDateForm form;
    form.show();
    // The shown text pads month and day to two places with a space.
    EXPECT_EQ(form.MaskEditDate()->dateText(), " 1/ 5/2026");
    form.MaskEditDate()->setDateText("3/4/2026");
    form.ok();
    EXPECT_EQ(SystemDate(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    EXPECT_TRUE(messages.shown().isEmpty());

    form.show();
    // Month 13 and day 45 make no date. One message is shown, the dialog stays, and the working
    // date keeps 4 March from the first entry.
    form.MaskEditDate()->setDateText("13/45/2026");
    form.ok();
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(form.isVisible()) << "the dialog stays";
    EXPECT_EQ(SystemDate().date(), QDate(2026, 3, 4));
    SetCurrentStartup(saved);
}

}  // namespace
