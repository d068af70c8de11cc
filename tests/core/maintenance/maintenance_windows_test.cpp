// The maintenance windows in the main window: the menu items they answer, the rebuild list, and
// a run that keeps everything else out while it works.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/shell/messages.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/maintenance/rebuild_form.h"
#include "core/ui/maintenance/reindex_form.h"
#include "core/ui/shell/main_form.h"
#include "maintenance_test_support.h"
#include "saved_folders.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

TEST(MaintenanceWindows, TheMenuItemsAndNumberedWindowsAreWired) {
    tolvenix::test::EnsureTestApplication();
    ui::TMainForm main{ui::MainFormSeams{}};
    TFileForm files;
    using ui::Command;
    for (Command c : {Command::RebuildIndexes, Command::RebuildData, Command::PackData,
                      Command::ResetBalances, Command::OpenPractice, Command::DefaultSystemDate,
                      Command::AddNewForms, Command::AddNewCdtCodes}) {
        EXPECT_FALSE(main.menuAction(c)->isEnabled());
    }
    ui::InstallMaintenanceCommands(main, files);
    for (Command c : {Command::RebuildIndexes, Command::RebuildData, Command::PackData,
                      Command::ResetBalances, Command::OpenPractice, Command::DefaultSystemDate,
                      Command::AddNewForms, Command::AddNewCdtCodes}) {
        EXPECT_TRUE(main.menuAction(c)->isEnabled());
    }
    auto* list = qobject_cast<ui::TRebuildForm*>(main.EnsureForm(95));
    ASSERT_TRUE(list);
    EXPECT_EQ(main.EnsureForm(95), list) << "the list stays once made";
    ASSERT_EQ(list->CheckListBox1()->count(), 26);
    EXPECT_EQ(list->CheckListBox1()->item(0)->text(), "Practice Information");
    EXPECT_EQ(list->CheckListBox1()->item(2)->text(), "Provider ID");
    EXPECT_EQ(list->CheckListBox1()->item(25)->text(), "Audit");
    EXPECT_TRUE(qobject_cast<ui::TReindexForm*>(main.EnsureForm(3)));
    EXPECT_TRUE(Maintenance().repairTable && Maintenance().updateData &&
                Maintenance().convertFromDBase);
    Maintenance() = MaintenanceSeams{};  // they point at this test's data module
}

// The run window's message loop runs between records, yet no second run can start meanwhile.
TEST(MaintenanceWindows, NothingElseStartsWhileARunWorks) {
    tolvenix::test::EnsureTestApplication();
    TestPractice practice;
    practice.createAll();
    for (int i = 0; i < 3; ++i) practice.addRow(TableNo::Recall, {{"DESC", "r"}});
    practice.openAll();

    class Probe : public ui::TReindexForm {
    public:
        Probe(TestPractice& p) : m_practice(p) {}
        void pump() override {
            ui::TReindexForm::pump();
            ++pumps;
            MaintenanceProgress none;
            MaintenanceRun second(m_practice, none);
            TableTicks ticks{};
            ticks[TableNo::Recall - 1] = true;
            secondRefused += !second.Process(MaintenanceMode::Pack, ticks);
            modal = windowModality() == Qt::ApplicationModal;
        }
        TestPractice& m_practice;
        int pumps = 0;
        int secondRefused = 0;
        bool modal = false;
    } window(practice);

    ScriptedMessages messages;
    window.show();
    MaintenanceRun run(practice, window);
    TableTicks ticks{};
    ticks[TableNo::Recall - 1] = true;
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, ticks));
    EXPECT_GT(window.pumps, 0);
    EXPECT_EQ(window.secondRefused, window.pumps);
    EXPECT_TRUE(window.modal);
    EXPECT_FALSE(MaintenanceRunActive());
    EXPECT_EQ(window.windowTitle(), MaintenanceText::kRebuildFiles);
    EXPECT_EQ(window.fileLabel()->text(), "DATA17.DBF");
    EXPECT_EQ(window.recordLabel()->text(), "3 of 3");
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The kept window shows each run's own texts: nothing of the previous run stays, the file line
// names what the run does, and file names are written one way.
TEST(MaintenanceWindows, EachRunShowsItsOwnTexts) {
    tolvenix::test::EnsureTestApplication();
    ui::TReindexForm window;
    window.show();
    window.setCaption(MaintenanceText::kResettingBalances);
    window.showFile("/data/Demo11.dbf", "Billing");
    window.showStep(MaintenanceText::kProcessingTotals);
    EXPECT_EQ(window.fileCaptionLabel()->text(), "Processing File:");
    EXPECT_EQ(window.fileLabel()->text(), "DEMO11.DBF");
    window.hide();

    window.show();
    EXPECT_EQ(window.stepLabel()->text(), ui::kPleaseWait);
    EXPECT_TRUE(window.fileLabel()->text().isEmpty());
    window.setCaption(MaintenanceText::kPackData);
    EXPECT_EQ(window.fileCaptionLabel()->text(), "Packing File:");
    window.setCaption(MaintenanceText::kRebuildFiles);
    EXPECT_EQ(window.fileCaptionLabel()->text(), "Rebuilding File:");
}

// A practice with every table, and a main window with the maintenance items.
struct MaintenanceMenu {
    MaintenanceMenu() {
        practice.createAll();
        practice.openAll();
        ui::InstallMaintenanceCommands(main, practice.module());
    }
    ~MaintenanceMenu() { Maintenance() = MaintenanceSeams{}; }

    bool app = (tolvenix::test::EnsureTestApplication(), true);
    TestPractice practice;
    ui::TMainForm main{ui::MainFormSeams{}};
};

// A run from the menu ends by saying that it finished.
TEST(MaintenanceWindows, AMenuRunSaysItFinished) {
    MaintenanceMenu menu;
    ui::TMainForm& main = menu.main;
    ScriptedMessages messages;
    tolvenix::test::onNextModal<ui::TRebuildForm>([](ui::TRebuildForm* list) {
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text() == "&OK") b->click();
    });
    main.runCommand(ui::Command::PackData);
    EXPECT_EQ(messages.lastText(), MaintenanceText::RunFinishedMessage(MaintenanceText::kPackData));
    EXPECT_EQ(messages.shown().last().kind, MessageKind::Information);
}

// Damage met while the practice is open: from the event loop (the window that met it is still
// in its handler when it asks), the windows close, the rebuild list comes with only the damaged
// table ticked, and the tables open again after the repair.
TEST(MaintenanceWindows, ARepairAskedWhileThePracticeIsOpenRunsFromTheEventLoop) {
    tolvenix::test::EnsureTestApplication();
    TestPractice practice;
    practice.createAll();
    for (int i = 0; i < 3; ++i) practice.addRow(TableNo::Recall, {{"DESC", "r"}});
    practice.openAll();
    ui::TMainForm main{ui::MainFormSeams{}};
    ui::InstallMaintenanceCommands(main, practice.module());
    ScriptedMessages messages;
    QList<bool> ticked;
    tolvenix::test::onNextModal<ui::TRebuildForm>([&](ui::TRebuildForm* list) {
        for (int i = 0; i < list->CheckListBox1()->count(); ++i)
            ticked << (list->CheckListBox1()->item(i)->checkState() == Qt::Checked);
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text() == "&OK") b->click();
    });
    ASSERT_TRUE(Maintenance().repairWhileOpen);
    Maintenance().repairWhileOpen(TableNo::Recall);
    EXPECT_TRUE(ticked.isEmpty()) << "nothing runs inside the caller";
    ASSERT_TRUE(QTest::qWaitFor([&ticked] { return !ticked.isEmpty(); }, 5000));
    ASSERT_EQ(ticked.size(), TableNo::Count);
    for (int t = 1; t <= TableNo::Count; ++t) EXPECT_EQ(ticked[t - 1], t == TableNo::Recall) << t;
    EXPECT_TRUE(practice.module().isOpen(TableNo::Recall));
    EXPECT_TRUE(practice.module().isOpen(TableNo::Patient));
    EXPECT_EQ(practice.rows(TableNo::Recall).size(), 3);
    Maintenance() = MaintenanceSeams{};
}

// The utilities' merges say what they added, and why nothing when nothing was: no program
// ships a code list, so Add New CDT Codes must not claim an update.
TEST(MaintenanceWindows, MasterMergesSayWhatTheyAdded) {
    tolvenix::test::SavedFolders saved;
    QTemporaryDir program;
    SetProgramDir(program.path() + QLatin1Char('/'));
    MaintenanceMenu menu;
    ui::TMainForm& main = menu.main;
    TestPractice& practice = menu.practice;
    ScriptedMessages messages;
    const auto run = [&](ui::Command command) {
        messages.clear();
        messages.answer(MessageAnswer::Ok);  // the question before the merge
        main.runCommand(command);
        return messages.lastText();
    };
    EXPECT_EQ(run(ui::Command::AddNewCdtCodes), ui::kNoCodesMasterMessage);
    EXPECT_EQ(run(ui::Command::AddNewForms), ui::kNoFormsMasterMessage);
    EXPECT_EQ(practice.rows(TableNo::Code).size(), 0);

    auto fields = db::parseFieldList("CODE,Char,10;DESC,Char,40;");
    ASSERT_TRUE(fields.ok());
    const std::string master = QFile::encodeName(program.filePath("Codes.dbf")).toStdString();
    ASSERT_TRUE(db::createTable(master, *fields).ok());
    {
        auto codes = db::Cursor::open(master, db::AccessMode::Shared);
        ASSERT_TRUE(codes.ok());
        for (const char* code : {"D0120", "D1110"}) {
            ASSERT_TRUE((*codes)->append().ok());
            ASSERT_TRUE((*codes)->setString("CODE", code).ok());
            ASSERT_TRUE((*codes)->setString("DESC", "Exam").ok());
            ASSERT_TRUE((*codes)->post().ok());
        }
    }
    EXPECT_EQ(run(ui::Command::AddNewCdtCodes), ui::kCodesAddedMessage + "\n\nAdded: 2.");
    EXPECT_EQ(run(ui::Command::AddNewCdtCodes), ui::kNoNewCodesMessage);
    EXPECT_EQ(practice.rows(TableNo::Code).size(), 2);

    SetProgramDir(QStringLiteral(TOLVENIX_BINARY_DIR "/"));
    EXPECT_TRUE(run(ui::Command::AddNewForms).startsWith(ui::kFormsAddedMessage + "\n\nAdded: "));
    EXPECT_EQ(run(ui::Command::AddNewForms), ui::kNoNewFormsMessage);
}

}  // namespace
