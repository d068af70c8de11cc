/*
 * Drives the main window through MainFormSeams. Shell replaces rights, employee presence, startup
 * failure, sign-on and help with fields the test sets, and registerChild puts a child-window
 * creator in the window factory under a number. A command, run by runCommand or by triggering its
 * menu action, can be stopped before its handler by an employee check, a clearance check, an
 * open-child check or a question. ScriptedMessages answers those questions and records every box.
 * Other tests check how the factory makes, reuses and remakes windows, and check the menus, speed
 * buttons, caption and printed headings.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/startup_rules.h"
#include "core/kit/enter_key_rule.h"
#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/shell/about_form.h"
#include "core/ui/shell/child_form.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/main_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

// A main window over a practice whose rights and employees the test decides.
struct Shell {
    QList<int> granted;  // empty: every right
    // Every right the form asked about, in the order asked and with repeats, so tests can compare
    // the whole sequence.
    QList<int> asked;
    bool employees = true;
    bool failed = false;
    int signOns = 0;
    int helps = 0;
    std::unique_ptr<TMainForm> main;
    // Counts the creations of window 30 made through showOpenChild.
    int openChildMade = 0;

    Shell() {
        test::EnsureTestApplication();
        // Reset both here and in the destructor, so no Shell sees program-end state left by
        // another.
        ResetProgramEnd();
        MainFormSeams seams;
        seams.hasPasswordClearance = [this](int right) {
            asked.append(right);
            return granted.isEmpty() || granted.contains(right);
        };
        seams.hasEmployees = [this] { return employees; };
        seams.startupFailed = [this] { return failed; };
        seams.signOn = [this] { ++signOns; };
        // Any context other than 0 fails the running test, so help asked from the main window must
        // be for the contents page.
        seams.showHelp = [this](int context) {
            EXPECT_EQ(context, 0);
            ++helps;
        };
        main = std::make_unique<TMainForm>(seams);
        // Made over the MDI area before any child window, as in the layout tests.
        new TDefaultForm(main->mdiArea());
        main->resize(1000, 700);
    }
    ~Shell() { ResetProgramEnd(); }

    // A kept child window made through the factory for `number`.
    int registerChild(int number, TChildForm::Lifetime lifetime, int* made) {
        // Each call counts through made and returns a fresh child holding a line edit, so a test
        // can tell a reused window from a remade one; the active-child key test relies on that
        // line edit.
        main->factory().setCreator(number, [this, lifetime, made] {
            ++*made;
            auto* w = new TChildForm(lifetime);
            w->setWidget(new QLineEdit);
            main->mdiArea()->addSubWindow(w);
            return w;
        });
        return number;
    }

    // The command's handler does nothing but count its runs in `count`.
    void countRuns(Command command, int& count) {
        // The handler keeps a reference to count, so count must outlive every run of the command.
        main->setCommandHandler(command, [&count] { ++count; });
    }

    // Window 30 made, sized and shown in the shown main window, as an open feature window.
    QWidget* showOpenChild() {
        // The main window is shown first so the child shown below counts as an open child window.
        main->show();
        registerChild(30, TChildForm::Lifetime::Kept, &openChildMade);
        QWidget* child = main->EnsureForm(30);
        child->resize(400, 300);
        child->show();
        return child;
    }
};

// Delivers pending deleteLater events at once, so a window freed on close is really gone before
// the test looks.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Only right 6 is granted and the command asks right 1, so the refusal box appears, the creator
// never runs and the factory marks nothing for window 30.
TEST(MainForm, ARefusedRightShowsTheRefusalAndOpensNothing) {
    ScriptedMessages messages;
    Shell shell;
    shell.granted = {6};
    int made = 0;
    shell.registerChild(30, TChildForm::Lifetime::Kept, &made);
    shell.main->setCommandHandler(Command::PracticeInformation,
                                  [&] { shell.main->EnsureForm(30)->show(); });

    // The refusal also comes on the menu path, not only through runCommand.
    shell.main->menuAction(Command::PracticeInformation)->trigger();

    EXPECT_EQ(shell.asked, QList<int>({1}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.lastText(), "Password clearance does not allow access to this feature.");
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(shell.main->factory().FormCreated(30));
}

// Window 30 is made once: the close only hides a kept window, and the second run gets the same
// widget back from the factory.
TEST(MainForm, AnAllowedItemOpensItsWindowOnceAndReusesIt) {
    ScriptedMessages messages;
    Shell shell;
    shell.granted = {1};
    int made = 0;
    shell.registerChild(30, TChildForm::Lifetime::Kept, &made);
    QList<QWidget*> opened;
    shell.main->setCommandHandler(Command::PracticeInformation, [&] {
        QWidget* w = shell.main->EnsureForm(30);
        w->show();
        opened.append(w);
    });

    shell.main->runCommand(Command::PracticeInformation);
    opened.first()->close();  // a kept window only hides
    EXPECT_FALSE(opened.first()->isVisible());
    shell.main->runCommand(Command::PracticeInformation);

    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(made, 1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], opened[1]);
    // The creator sets no object name, so "PracticeForm" is given to window 30 outside it.
    EXPECT_EQ(opened[0]->objectName(), "PracticeForm");
    EXPECT_TRUE(shell.main->factory().FormCreated(30));
}

// Only right 99 is granted, yet the version box opens with no right asked. It is factory window
// 50, an About box shown modally and reused, and its client-server label follows the startup
// switches current at each showing.
TEST(MainForm, DisplayVersionAsksNoRightAndShowsWindowFiftyModally) {
    Shell shell;
    shell.granted = {99};
    struct Seen {
        QWidget* window = nullptr;
        bool clientServer = false;
    };
    auto showVersion = [&] {
        // Shared, so the modal callback and this lambda read and write one record whatever becomes
        // of the callback after it runs.
        auto seen = std::make_shared<Seen>();
        test::onNextModal([seen](QWidget* w) {
            if (auto* about = qobject_cast<TAboutForm*>(w)) {
                seen->window = about;
                // Read while the box is still up, before it is closed.
                seen->clientServer = about->LabelClientServer()->isVisible();
                about->close();
            }
        });
        shell.main->menuAction(Command::DisplayVersion)->trigger();
        return *seen;
    };

    const Seen first = showVersion();
    StartupEnvironment clientServer;
    clientServer.switches.ClientServerMode = true;
    SetCurrentStartup(clientServer);
    const Seen second = showVersion();
    // Put back to the default so later tests do not start in client-server mode.
    SetCurrentStartup({});

    EXPECT_TRUE(shell.asked.isEmpty());
    ASSERT_NE(first.window, nullptr);
    EXPECT_EQ(first.window, second.window);
    EXPECT_EQ(first.window, shell.main->factory().form(50));
    EXPECT_EQ(first.window->windowTitle(), "About Tolvenix");
    EXPECT_FALSE(first.clientServer);
    EXPECT_TRUE(second.clientServer);
}

// A FreedOnClose window is deleted once it is closed and pending deletions run. The factory then
// forgets it, and the next EnsureForm calls the creator a second time.
TEST(WindowFactory, ASelfFreeingWindowIsMadeAnewAfterItCloses) {
    Shell shell;
    int made = 0;
    shell.registerChild(26, TChildForm::Lifetime::FreedOnClose, &made);
    QPointer<QWidget> first = shell.main->EnsureForm(26);
    first->show();
    first->close();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(shell.main->factory().FormCreated(26));

    QWidget* second = shell.main->EnsureForm(26);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(made, 2);
}

TEST(WindowFactory, ARequestMadeWhileTheWindowIsBeingMadeCreatesNothing) {
    Shell shell;
    int made = 0;
    shell.registerChild(70, TChildForm::Lifetime::Kept, &made);
    // Starts non-null, so finding null afterwards proves the timer ran and its EnsureForm gave
    // nothing back.
    QWidget* inner = reinterpret_cast<QWidget*>(1);
    // A timer that fires while the factory lets pending events run.
    QTimer::singleShot(0, [&] { inner = shell.main->EnsureForm(70); });
    // Only this outer call builds; the nested call from the timer returns null instead of making a
    // second window.
    QWidget* outer = shell.main->EnsureForm(70);

    EXPECT_EQ(inner, nullptr);
    EXPECT_NE(outer, nullptr);
    // Once made, the window is reused, and the count stays at one.
    EXPECT_EQ(shell.main->EnsureForm(70), outer);
    EXPECT_EQ(made, 1);
}

TEST(WindowFactory, ANumberWithoutAWindowCreatesNothingButIsMarked) {
    Shell shell;
    // Number 2 has no window, so nothing is made, yet the factory marks it as created.
    EXPECT_EQ(shell.main->EnsureForm(2), nullptr);
    EXPECT_TRUE(shell.main->factory().FormCreated(2));
    EXPECT_EQ(shell.main->EnsureForm(69), nullptr);  // a window still to be built
    EXPECT_FALSE(shell.main->factory().hasWindow(69));
}

// A command without a handler keeps its item and speed button visible but disabled, and setting a
// handler enables both at once. Display Version and Exit are enabled without one being set here.
TEST(MainForm, ItemsWithoutTheirWindowStayVisibleButDisabled) {
    Shell shell;
    QAction* patients = shell.main->menuAction(Command::ListPatients);
    QToolButton* button = shell.main->speedButton("Patients");
    ASSERT_NE(patients, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(patients->isVisible());
    EXPECT_FALSE(patients->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(shell.main->menuAction(Command::DisplayVersion)->isEnabled());
    EXPECT_TRUE(shell.main->menuAction(Command::Exit)->isEnabled());

    shell.main->setCommandHandler(Command::ListPatients, [] {});
    EXPECT_TRUE(patients->isEnabled());
    EXPECT_TRUE(button->isEnabled());
}

// Each button shows a picture of its own, and a screen reader names it by its hint as written
// (an ampersand in a hint is no mnemonic).
TEST(MainForm, EverySpeedButtonShowsAPictureOfItsOwnAndIsNamedByItsHint) {
    Shell shell;
    // Each picture is reduced to a hash of its 20 by 20 pixels; two buttons with the same pixels
    // give one hash and leave the set smaller than the number of lines.
    QSet<size_t> pictures;
    for (const SpeedButtonLine& line : SpeedButtonLines()) {
        QToolButton* button = shell.main->speedButton(QString::fromLatin1(line.hint));
        ASSERT_NE(button, nullptr) << line.hint;
        // The name is read through QAccessible, as a screen reader would read it.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(line.hint));
        const QImage image = button->icon().pixmap(20, 20).toImage();
        EXPECT_FALSE(image.isNull()) << line.hint;
        pictures.insert(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), qsizetype(SpeedButtonLines().size())) << "two buttons look alike";
}

TEST(MainForm, MenuBarCaptionsAndShortcuts) {
    Shell shell;
    QStringList menus;
    for (QAction* a : shell.main->menuBar()->actions()) menus << a->text();
    // Top menus in bar order; each caption's ampersand marks its mnemonic.
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Lists", "&Activities", "&Reports", "&Graph",
                                  "&Utilities"}));
    struct Case {
        Command command;
        const char* caption;
        const char* shortcut;
    };
    // In a caption "&&" stands for a literal ampersand; an empty shortcut string makes an empty
    // QKeySequence, so such items must have no shortcut.
    const Case cases[] = {
        {Command::OpenPractice, "&Open Practice", "Ctrl+O"},
        {Command::ProvidersEmployees, "Providers && &Employees", ""},
        {Command::ListAddresses, "&Addresses", "Ctrl+R"},
        {Command::Appointments, "&Appointments", "Ctrl+A"},
        {Command::EmailReminders, "&E-mail Reminders", ""},
        {Command::DesignStatementsForms, "Design Statements && Insurance &Forms", ""},
        {Command::DisplayVersion, "Display &Version", ""},
    };
    for (const Case& c : cases) {
        QAction* a = shell.main->menuAction(c.command);
        ASSERT_NE(a, nullptr) << c.caption;
        EXPECT_EQ(a->text(), c.caption);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    }
}

// Each case gets a new Shell, so asked holds only that command's requests, compared in order;
// ElectronicClaims asks 21 and then 20.
TEST(MainForm, RightsAreAskedAsListedAndSomeItemsAskNone) {
    ScriptedMessages messages;
    struct Case {
        Command command;
        QList<int> rights;
    };
    const Case cases[] = {
        {Command::ElectronicClaims, {21, 20}},
        {Command::PrintReminders, {19, 39}},
        {Command::RebuildIndexes, {44}},
        {Command::PackData, {44}},
        {Command::RestoreDataFiles, {45}},
        {Command::ReportListContacts, {39}},
        {Command::GraphReceiptsByEmployee, {43}},
        {Command::RebuildData, {44}},  // it rewrites every table, as Pack does
        {Command::OpenPractice, {}},
        {Command::BackupDataFiles, {}},
        {Command::DefaultSystemDate, {}},
        {Command::SqlQueries, {44}},  // it reads every table, the rights included
        {Command::BankDepositSheet, {}},
        {Command::InsurancePaymentAnalysis, {}},
        {Command::Calculator, {}},
        {Command::SendEmail, {}},
        {Command::Help, {}},
        {Command::LogOff, {}},
    };
    for (const Case& c : cases) {
        Shell shell;
        int ran = 0;
        // Help and LogOff run with the handlers the main form already has; every other command
        // gets a counting handler.
        if (c.command != Command::Help && c.command != Command::LogOff) {
            shell.countRuns(c.command, ran);
        }
        // Restore asks a question before its handler runs, so an answer is queued for it.
        if (c.command == Command::RestoreDataFiles) messages.answer(MessageAnswer::No);
        shell.main->runCommand(c.command);
        EXPECT_EQ(shell.asked, c.rights) << int(c.command);
    }
}

// An item is refused unless every right it asks is granted.
TEST(MainForm, AnItemWithoutEveryRightItAsksOpensNothing) {
    // Each case grants all but one of the rights its command asks. The handler must not run, and
    // the box shows the shared refusal text.
    struct Case {
        Command command;
        QList<int> granted;
    };
    const Case cases[] = {
        {Command::ElectronicClaims, {21}},  // without the claim printing right
        {Command::RebuildData, {99}},       // without the utilities right
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        Shell shell;
        shell.granted = c.granted;
        int ran = 0;
        shell.countRuns(c.command, ran);
        shell.main->runCommand(c.command);
        EXPECT_EQ(ran, 0) << int(c.command);
        EXPECT_EQ(messages.lastText(), QString::fromLatin1(kClearanceRefusedMessage))
            << int(c.command);
    }
}

// The two commands check for employees at different points: security refuses before asking any
// right, while the scheduler asks right 18 first and then refuses.
TEST(MainForm, EmployeeChecksOfSecurityAndAppointments) {
    ScriptedMessages messages;
    Shell shell;
    shell.employees = false;
    int ran = 0;
    shell.countRuns(Command::SystemSecurity, ran);
    shell.countRuns(Command::Appointments, ran);

    shell.main->runCommand(Command::SystemSecurity);
    EXPECT_TRUE(shell.asked.isEmpty());  // refused before the right is asked
    EXPECT_EQ(messages.lastText(),
              "You must first set up at least one employee before accessing passwords.");

    shell.main->runCommand(Command::Appointments);
    EXPECT_EQ(shell.asked, QList<int>({18}));
    EXPECT_EQ(messages.lastText(),
              "You must first set up at least one employee before accessing the scheduler.");
    EXPECT_EQ(ran, 0);

    // With an employee present, the same command passes both checks and runs once.
    shell.employees = true;
    shell.main->runCommand(Command::Appointments);
    EXPECT_EQ(ran, 1);
}

// An open child window blocks RebuildData with the close-all message. Once closed, the kept child
// only hides, and the command runs.
TEST(MainForm, MaintenanceWaitsUntilEveryChildIsClosed) {
    ScriptedMessages messages;
    Shell shell;
    QWidget* child = shell.showOpenChild();
    int rebuilt = 0;
    shell.countRuns(Command::RebuildData, rebuilt);

    shell.main->runCommand(Command::RebuildData);
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(messages.lastText(), "Please close all forms prior to performing this operation.");

    child->close();
    shell.main->runCommand(Command::RebuildData);
    EXPECT_EQ(rebuilt, 1);
}

// With a child open, OpenPractice shows the close-all message and then the exit form modally;
// Cancel there leaves the main window shown and the handler unrun.
TEST(MainForm, OpenPracticeWithAnOpenChildAlsoAsksTheExitQuestion) {
    ScriptedMessages messages;
    Shell shell;
    ASSERT_NE(shell.showOpenChild(), nullptr);
    int opened = 0;
    shell.countRuns(Command::OpenPractice, opened);
    bool asked = false;
    // Notes whether the modal window is the main form's exit form, then answers it with Cancel.
    test::onNextModal([&](QWidget* w) {
        asked = w == shell.main->exitForm();
        shell.main->exitForm()->BitBtnCancel()->click();
    });
    shell.main->runCommand(Command::OpenPractice);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.lastText(), kCloseAllFormsMessage);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(shell.main->isVisible());
}

// Restore runs only on Yes, not on Cancel, and asks with Yes, No and Cancel; AddNewForms runs only
// on Ok, not on Cancel.
TEST(MainForm, ConfirmedUtilitiesRunOnlyOnTheRightAnswer) {
    ScriptedMessages messages;
    Shell shell;
    int restores = 0;
    int forms = 0;
    shell.countRuns(Command::RestoreDataFiles, restores);
    shell.countRuns(Command::AddNewForms, forms);

    messages.answer(MessageAnswer::Cancel);
    shell.main->runCommand(Command::RestoreDataFiles);
    messages.answer(MessageAnswer::Yes);
    shell.main->runCommand(Command::RestoreDataFiles);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(messages.shown()[0].text, kRestoreQuestion);
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNoCancel);

    // Drops the boxes recorded so far, so the checks below see only the AddNewForms questions.
    messages.clear();
    messages.answer(MessageAnswer::Cancel);
    shell.main->runCommand(Command::AddNewForms);
    EXPECT_EQ(forms, 0);
    messages.answer(MessageAnswer::Ok);
    shell.main->runCommand(Command::AddNewForms);
    EXPECT_EQ(forms, 1);
    // The counting handler shows nothing, so the last box is still the add-forms question.
    EXPECT_EQ(messages.lastText(), kAddFormsQuestion) << "the handler tells how the merge went";
}

// Menus have separators between their groups; a submenu whose items are all disabled is
// disabled itself, and comes back with its first item.
TEST(MainForm, MenusAreGroupedAndEmptySubmenusDisabled) {
    Shell shell;
    // The File menu is found as the menu the Exit action belongs to.
    QMenu* file = shell.main->menuAction(Command::Exit)->associatedObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QMenu*>(
                            shell.main->menuAction(Command::Exit)->associatedObjects().first());
    ASSERT_TRUE(file);
    int separators = 0;
    for (QAction* a : file->actions()) separators += a->isSeparator();
    EXPECT_GE(separators, 2);

    QAction* reminders = nullptr;
    // Searches every top menu for the submenu item captioned "&Reminders".
    for (QAction* a : shell.main->menuBar()->actions())
        if (a->menu())
            for (QAction* item : a->menu()->actions())
                if (item->menu() && item->text() == "&Reminders") reminders = item;
    ASSERT_TRUE(reminders);
    EXPECT_FALSE(reminders->isEnabled());
    // Giving PrintReminders a handler enables the submenu; a null handler takes it away and
    // disables the submenu again.
    shell.main->setCommandHandler(Command::PrintReminders, [] {});
    EXPECT_TRUE(reminders->isEnabled());
    shell.main->setCommandHandler(Command::PrintReminders, nullptr);
    EXPECT_FALSE(reminders->isEnabled());
}

TEST(MainForm, CaptionFollowsThePracticeName) {
    Shell shell;
    EXPECT_EQ(shell.main->windowTitle(), "Tolvenix Dental Practice Management");
    // Trailing spaces are trimmed from the name before it joins the caption.
    shell.main->applyPracticeSettings({"Smile Dental  ", false, 0});
    EXPECT_EQ(shell.main->windowTitle(), "Tolvenix Dental Practice Management - Smile Dental");
    // A practice without a name leaves the caption as it is.
    shell.main->applyPracticeSettings({"  ", false, 0});
    EXPECT_EQ(shell.main->windowTitle(), "Tolvenix Dental Practice Management - Smile Dental");
}

// While focus is in the active child, the child's own Ctrl+P action runs and the menu's List
// Patients does not; after the child closes, the menu item holds Ctrl+P.
TEST(MainForm, TheActiveChildsOwnKeyWinsOverTheMenus) {
    Shell shell;
    int patientLists = 0, childRuns = 0;
    shell.countRuns(Command::ListPatients, patientLists);  // Ctrl+P
    int made = 0;
    shell.registerChild(30, TChildForm::Lifetime::Kept, &made);
    auto* child = static_cast<QMdiSubWindow*>(shell.main->EnsureForm(30));
    auto* edit = qobject_cast<QLineEdit*>(child->widget());
    ASSERT_NE(edit, nullptr);
    // The child's own Go to Patient, on the main menu's Patients key.
    auto* own = new QAction(child);
    own->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // WidgetWithChildrenShortcut limits the key to the child and the widgets inside it, here the
    // focused edit.
    own->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    child->addAction(own);
    QObject::connect(own, &QAction::triggered, [&childRuns] { ++childRuns; });
    shell.main->show();
    child->show();
    shell.main->activateWindow();
    // Qt delivers shortcuts only within the active window, so the test waits until the main window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.main.get()));
    shell.main->mdiArea()->setActiveSubWindow(child);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(childRuns, 1);
    EXPECT_EQ(patientLists, 0);
    // Keys the child does not hold stay the menu's; without the child Ctrl+P is the menu's again.
    EXPECT_EQ(shell.main->menuAction(Command::ListGuarantors)->shortcut(), QKeySequence("Ctrl+G"));
    child->close();
    // Lets the close and activation changes finish before the shortcut is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.main->menuAction(Command::ListPatients)->shortcut(), QKeySequence("Ctrl+P"));
}

// A heading "{NAME}" prints as the practice name set on the main window, trimmed, so "Smile Dental
// " prints as "Smile Dental".
TEST(MainForm, PrintedHeadingsNameThePractice) {
    Shell shell;
    shell.main->applyPracticeSettings({"Smile Dental  ", false, 0});
    TReportForm writer;
    // Spool mode keeps the written rows in Document(), so their text can be read back.
    writer.SpoolMode = true;
    ASSERT_TRUE(writer.BeginReport());
    writer.SetHeading(2, 0, 400, QStringLiteral("{NAME}"), 1, 0);
    writer.HeadingNewLine();
    writer.SetColumnPos(0, 100, QStringLiteral("body"), 0, 0);
    writer.NewLine();
    ASSERT_TRUE(writer.EndReport());
    QStringList texts;
    for (const SpoolRow& row : writer.Document()->rows()) texts << row.Text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Smile Dental"))) << texts.join('|').toStdString();
    shell.main->applyPracticeSettings({"", false, 0});
}
