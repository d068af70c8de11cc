/*
 * Tests the main window's session behaviour: idle log-off measured on a test clock, the message
 * hook's handling of Enter, arrows, F1 and menu shortcuts, the exit question and its result codes,
 * and edit commands that follow the focused control. Session builds a TMainForm whose seams count
 * sign-ons, help requests and backups, and reads its flags only when the form calls them. Modal
 * dialogs are answered by registering a handler with test::onNextModal before the call that opens
 * them, as closeAnswering does before close(). The program-end request and trap-enter are set
 * through free functions, so Session clears them on both construction and destruction.
 */
#include <gtest/gtest.h>

#include <QClipboard>

#include <QAction>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/kit/enter_key_rule.h"
#include "core/shell/clock.h"
#include "core/shell/program_end.h"
#include "core/ui/shell/child_form.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/main_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

struct Session {
    bool employees = true;
    bool failed = false;
    int signOns = 0;
    int helps = 0;
    int backups = 0;
    // Runs inside the sign-on seam, so a test can look at the form's state while the sign-on is
    // up, e.g. whether the log-off timer is paused.
    std::function<void()> duringSignOn;
    std::unique_ptr<TMainForm> main;

    Session() {
        test::EnsureTestApplication();
        // Cleared first so an end request left by an earlier test cannot make this window close
        // without asking.
        ResetProgramEnd();
        MainFormSeams seams;
        // The seams read these fields at call time, so a test may change employees or failed after
        // construction but before show() or applyPracticeSettings().
        seams.hasEmployees = [this] { return employees; };
        seams.startupFailed = [this] { return failed; };
        seams.signOn = [this] {
            ++signOns;
            if (duringSignOn) duringSignOn();
        };
        seams.showHelp = [this](int) { ++helps; };
        main = std::make_unique<TMainForm>(seams);
        // With a handler registered the exit dialog's Backup button is enabled;
        // BackupIsOfferedOnlyWhenTheBackupWindowExists removes it to see the button disabled.
        main->setCommandHandler(Command::BackupDataFiles, [this] { ++backups; });
    }
    ~Session() {
        ResetProgramEnd();
        SetTrapEnter(false);
    }

    // Closes the main window, answering the exit dialog through `answer` when it comes up.
    bool closeAnswering(void (*answer)(TExitForm*), bool* asked = nullptr) {
        // Held by shared pointer so the flag stays alive however long onNextModal keeps the copied
        // handler.
        auto seen = std::make_shared<bool>(false);
        test::onNextModal([seen, answer](QWidget* w) {
            // Other modal widgets are left alone by this handler; only the exit dialog is
            // answered.
            if (auto* exitForm = qobject_cast<TExitForm*>(w)) {
                *seen = true;
                answer(exitForm);
            }
        });
        // False means the close was refused, as after Cancel, Backup or closing the dialog; true
        // means the window closed.
        const bool closed = main->close();
        // Lets a test tell a close that skipped the question from one that asked it.
        if (asked) *asked = *seen;
        return closed;
    }
};

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent straight to the target and handled before sendEvent returns, so focus can be checked on
    // the next line; unlike QTest::keyClick no shortcut-override query comes first.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST(IdleLogOff, SignOnOpensOnceAfterTheLimitOnTheMonotonicClock) {
    TestClock clock;
    Session s;
    // The third value is the idle limit in minutes; here 5, so sign-on must come only after more
    // than 300 seconds.
    s.main->applyPracticeSettings({"", false, 5});
    s.main->show();
    EXPECT_TRUE(s.main->logOffTimerActive());
    // Starts the idle time from the test clock's current reading.
    s.main->recordActivity();

    // The wall clock going back an hour does not matter.
    clock.setNow(clock.now().addSecs(-3600));
    // 300 ticks of one second reach exactly 5 minutes, which is not past the limit.
    for (int second = 0; second < 300; ++second) {
        clock.advanceMs(1000);
        s.main->LogOffTimerTimer();
    }
    EXPECT_EQ(s.signOns, 0);  // exactly five minutes is not more than five
    clock.advanceMs(1000);
    s.main->LogOffTimerTimer();
    EXPECT_EQ(s.signOns, 1);
    // One more tick does not open the sign-on again, and the timer stays running for the next idle
    // spell.
    clock.advanceMs(1000);
    s.main->LogOffTimerTimer();
    EXPECT_EQ(s.signOns, 1);
    EXPECT_TRUE(s.main->logOffTimerActive());
}

TEST(IdleLogOff, ZeroOrNegativeMinutesNeverLogOff) {
    TestClock clock;
    for (int minutes : {0, -5}) {
        Session s;
        s.main->applyPracticeSettings({"", false, minutes});
        s.main->show();
        // A whole day, 86,400,000 ms, with a limit of 0 or -5 minutes still gives no sign-on.
        clock.advanceMs(24LL * 3600 * 1000);
        s.main->LogOffTimerTimer();
        EXPECT_EQ(s.signOns, 0) << minutes;
    }
}

TEST(IdleLogOff, ActivitySeenByTheMessageHookRestartsTheIdleTime) {
    TestClock clock;
    Session s;
    s.main->applyPracticeSettings({"", false, 1});
    // The key press below counts as activity only because the hook sees it.
    s.main->InstallMessageHook();
    s.main->show();
    // Worked timing with a 60-second limit: 59 s, then a key resets the count, 59 s more is 118 s
    // since start but 59 s idle, so nothing; 2 s more makes 61 s idle and the sign-on opens.
    clock.advanceMs(59'000);
    press(s.main.get(), Qt::Key_A);
    clock.advanceMs(59'000);
    s.main->LogOffTimerTimer();
    EXPECT_EQ(s.signOns, 0);
    clock.advanceMs(2'000);
    s.main->LogOffTimerTimer();
    EXPECT_EQ(s.signOns, 1);
}

TEST(IdleLogOff, NoEmployeesLeavesTheTimerOff) {
    Session s;
    // Set after construction; the seam is read when the settings are applied and the window shown.
    s.employees = false;
    s.main->applyPracticeSettings({"", false, 5});
    s.main->show();
    EXPECT_FALSE(s.main->logOffTimerActive());
}

TEST(LogOff, ShowsTheSignOnWithTheTimerPaused) {
    Session s;
    s.main->show();
    bool timerDuringSignOn = true;
    // Records the timer state from inside the sign-on: it must be paused then and running again
    // after.
    s.duringSignOn = [&] { timerDuringSignOn = s.main->logOffTimerActive(); };
    s.main->menuAction(Command::LogOff)->trigger();
    EXPECT_EQ(s.signOns, 1);
    EXPECT_FALSE(timerDuringSignOn);
    EXPECT_TRUE(s.main->logOffTimerActive());
}

TEST(MessageHook, EnterAndArrowsWalkTheControlsOnlyWhileTrapEnterIsOn) {
    Session s;
    s.main->InstallMessageHook();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* button = new QPushButton("OK", &form);
    auto* grid = new QTableWidget(2, 2, &form);
    // With no edit triggers the grid counts as read-only, so the hook leaves Enter to it; set to
    // DoubleClicked further down it becomes editable.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, button, grid}) {
        layout->addWidget(w);
    }
    form.show();
    // The form must be the active window and events processed before focusWidget() reports the
    // line edit; the ASSERT stops the test if focus never arrived.
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    SetTrapEnter(false);
    press(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);

    // With trap-enter on, Return moves to the next control and Up/Down move back and forward
    // through the form's controls.
    SetTrapEnter(true);
    press(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    press(second, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    press(first, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Shift+Up belongs to the control (the date edits use it).
    press(second, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Enter on a button presses it, and the focus stays there.
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    button->setFocus();
    press(button, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(pressed, 1);
    // Down on a button moves nothing and does not press it.
    press(button, Qt::Key_Down);
    EXPECT_EQ(pressed, 1);
    SetTrapEnter(false);
    press(button, Qt::Key_Return);  // as the button defines: outside a dialog, nothing
    EXPECT_EQ(pressed, 1);
    SetTrapEnter(true);

    // A read-only grid keeps Enter; an editable one takes it as Tab, to its next cell. The
    // arrows stay with the grid either way.
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    // Read-only grid: Return leaves the current cell at column 0, while Down moves to row 1.
    press(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 0);
    press(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked);
    press(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    // Editable grid: Return acts as Tab, from column 0 to column 1, and focus stays in the grid.
    press(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST(MessageHook, F1ShowsTheHelpContents) {
    Session s;
    s.main->InstallMessageHook();
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QApplication::processEvents();
    // F1 on any focused control calls the help seam once; the int it passes is not checked here.
    press(&edit, Qt::Key_F1);
    EXPECT_EQ(s.helps, 1);
}

TEST(ExitQuestion, ExitClosesBackupRunsTheBackupCancelAndCloseBoxKeepItOpen) {
    Session s;
    s.main->show();

    bool asked = false;
    // Backup runs the backup handler, sets result code 113 and keeps the main window open.
    EXPECT_FALSE(s.closeAnswering([](TExitForm* f) { f->BitBtnBackup()->click(); }, &asked));
    EXPECT_TRUE(asked);
    EXPECT_EQ(s.main->exitForm()->ResultCode(), 113);
    EXPECT_EQ(s.backups, 1);
    EXPECT_TRUE(s.main->isVisible());

    // Each showing starts the result word again at 0.
    EXPECT_FALSE(s.closeAnswering([](TExitForm* f) { f->BitBtnCancel()->click(); }));
    // The same exit form is reused between showings; Cancel and closing the dialog both leave code
    // 0 and run no backup.
    EXPECT_EQ(s.main->exitForm()->ResultCode(), 0);
    EXPECT_FALSE(s.closeAnswering([](TExitForm* f) { f->close(); }));
    EXPECT_EQ(s.main->exitForm()->ResultCode(), 0);
    EXPECT_EQ(s.backups, 1);

    // Exit sets code 13 and the main window's close is accepted.
    EXPECT_TRUE(s.closeAnswering([](TExitForm* f) { f->BitBtnExit()->click(); }));
    EXPECT_EQ(s.main->exitForm()->ResultCode(), 13);
    EXPECT_EQ(s.backups, 1);
}

namespace {

// A child window whose close can be refused, as a window refuses with unsaved work it cannot
// save.
class RefusingChild : public TChildForm {
public:
    // Kept lifetime; the form adds itself to the area and shows so anyChildFormOpen() sees it.
    explicit RefusingChild(QMdiArea* area) : TChildForm(Lifetime::Kept) {
        setWidget(new QWidget);
        area->addSubWindow(this);
        resize(300, 200);
        show();
    }
    bool refuse = false;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Counts every close attempt, refused or not, so a test can see whether Exit tried this
        // window.
        ++closes;
        if (refuse)
            event->ignore();
        else
            TChildForm::closeEvent(event);
    }
};

}  // namespace

// Exit closes every open window first, as its own close does; a window that refuses keeps the
// program running. Cancel closes none.
TEST(ExitQuestion, ExitClosesTheOpenWindowsFirstAndARefusalKeepsTheProgram) {
    Session s;
    s.main->resize(800, 600);
    s.main->show();
    auto* keeping = new RefusingChild(s.main->mdiArea());
    auto* done = new RefusingChild(s.main->mdiArea());
    ASSERT_TRUE(s.main->anyChildFormOpen());

    EXPECT_FALSE(s.closeAnswering([](TExitForm* f) { f->BitBtnCancel()->click(); }));
    // Cancel tries to close no child window.
    EXPECT_EQ(keeping->closes + done->closes, 0);

    keeping->refuse = true;
    // Exit tries both children; one refusal keeps the main window and that child visible.
    EXPECT_FALSE(s.closeAnswering([](TExitForm* f) { f->BitBtnExit()->click(); }));
    EXPECT_EQ(keeping->closes, 1);
    EXPECT_EQ(done->closes, 1);
    EXPECT_TRUE(s.main->isVisible());
    EXPECT_TRUE(keeping->isVisible());

    keeping->refuse = false;
    // Only the refusing child is tried again: its count goes to 2 while the already closed one
    // stays at 1.
    EXPECT_TRUE(s.closeAnswering([](TExitForm* f) { f->BitBtnExit()->click(); }));
    EXPECT_EQ(keeping->closes, 2);
    EXPECT_EQ(done->closes, 1) << "a window already closed is not closed again";
}

// Before the backup window exists the exit dialog offers no backup (a user could take the
// button for a backup made).
bool g_backupOffered = false;

// Notes whether the exit dialog offered the backup, then cancels it.
void noteBackupAndCancel(TExitForm* f) {
    // A plain function because closeAnswering takes a function pointer, which cannot capture, so
    // the result goes through a global.
    g_backupOffered = f->BitBtnBackup()->isEnabled();
    f->BitBtnCancel()->click();
}

TEST(ExitQuestion, BackupIsOfferedOnlyWhenTheBackupWindowExists) {
    Session s;
    // With no backup handler the exit dialog's Backup button is disabled.
    s.main->setCommandHandler(Command::BackupDataFiles, nullptr);
    s.main->show();
    // Set true first so a false afterwards shows the dialog wrote it.
    g_backupOffered = true;
    EXPECT_FALSE(s.closeAnswering(noteBackupAndCancel));
    EXPECT_FALSE(g_backupOffered);
    s.main->setCommandHandler(Command::BackupDataFiles, [] {});
    EXPECT_FALSE(s.closeAnswering(noteBackupAndCancel));
    EXPECT_TRUE(g_backupOffered);
}

TEST(ExitQuestion, AFailedStartEndsAtFirstShowWithoutTheQuestion) {
    Session s;
    // A failed start makes the first show() request the program end, so the later close is
    // accepted with no question and the log-off timer stays off.
    s.failed = true;
    s.main->show();
    EXPECT_TRUE(ProgramEndRequested());
    bool asked = false;
    EXPECT_TRUE(s.closeAnswering([](TExitForm* f) { f->BitBtnCancel()->click(); }, &asked));
    QApplication::processEvents();  // lets the pending check run
    EXPECT_FALSE(asked);
    EXPECT_FALSE(s.main->logOffTimerActive());
}

TEST(ExitQuestion, AnEndRequestedDuringStartUpClosesWithoutTheQuestion) {
    Session s;
    // Requested before the window is ever shown; the close is accepted without asking.
    RequestProgramEnd();  // the logon was cancelled
    EXPECT_TRUE(ProgramEndRequested());
    bool asked = false;
    EXPECT_TRUE(s.closeAnswering([](TExitForm* f) { f->BitBtnCancel()->click(); }, &asked));
    EXPECT_FALSE(asked);
}

TEST(EditCommands, CutCopyAndPasteActOnTheFocusedControl) {
    Session s;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* source = new QLineEdit("Molar", &form);
    auto* target = new QLineEdit(&form);
    layout->addWidget(source);
    layout->addWidget(target);
    form.show();
    QApplication::setActiveWindow(&form);
    source->setFocus();
    source->selectAll();
    QApplication::processEvents();

    // Cut acts on the focused source, emptying it through the real clipboard; the Paste speed
    // button then fills the target.
    s.main->runCommand(Command::Cut);
    EXPECT_EQ(source->text(), "");
    target->setFocus();
    QApplication::processEvents();
    s.main->speedButton("Paste")->click();
    EXPECT_EQ(target->text(), "Molar");
}

// The edit commands are enabled exactly when the focused control can do them.
TEST(EditCommands, FollowWhatTheFocusedControlCanDo) {
    Session s;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* text = new QLineEdit("Molar", &form);
    auto* readOnly = new QLineEdit("Fixed", &form);
    readOnly->setReadOnly(true);
    auto* password = new QLineEdit("secret", &form);
    password->setEchoMode(QLineEdit::Password);
    auto* button = new QPushButton("OK", &form);
    for (QWidget* w : std::initializer_list<QWidget*>{text, readOnly, password, button})
        layout->addWidget(w);
    form.show();
    QApplication::setActiveWindow(&form);
    // Text on the clipboard so Paste is enabled wherever the focused control can paste.
    QGuiApplication::clipboard()->setText("Incisor");

    // Returns the Cut, Copy and Paste enabled states as three digits in that order; processEvents
    // lets the form update them after a focus or clipboard change.
    auto state = [&] {
        QApplication::processEvents();
        QString out;
        for (Command c : {Command::Cut, Command::Copy, Command::Paste})
            out += s.main->menuAction(c)->isEnabled() ? "1" : "0";
        return out;
    };
    text->setFocus();
    text->deselect();
    EXPECT_EQ(state(), "001") << "nothing selected";
    text->selectAll();
    EXPECT_EQ(state(), "111");
    EXPECT_TRUE(s.main->speedButton("Cut")->isEnabled());
    readOnly->setFocus();
    readOnly->selectAll();
    // Read-only with a selection: only Copy, "010".
    EXPECT_EQ(state(), "010");
    password->setFocus();
    password->selectAll();
    EXPECT_EQ(state(), "001") << "a password is never copied";
    button->setFocus();
    // A button can do none of the three.
    EXPECT_EQ(state(), "000");
    EXPECT_FALSE(s.main->speedButton("Paste")->isEnabled());
    // The clipboard is read when it changes, not at each key: a change with the focus staying
    // is followed.
    text->setFocus();
    text->deselect();
    // The focus and selection stay the same, so only the clipboard change can move Paste from 1 to
    // 0 and back.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(state(), "000") << "the clipboard emptied";
    QGuiApplication::clipboard()->setText("Canine");
    EXPECT_EQ(state(), "001") << "text on the clipboard again";
}

// QTest's key clicks ask the focused control whether it claims a key before the shortcuts run,
// as a real key press does.
TEST(MessageHook, ATextFieldKeepsSelectAllAndTheOtherMenuKeysWin) {
    Session s;
    int appointments = 0;
    int estimates = 0;
    s.main->setCommandHandler(Command::Appointments, [&] { ++appointments; });
    s.main->setCommandHandler(Command::Estimates, [&] { ++estimates; });
    // A Kept child window hosting one of each text-taking control plus a button, inside the main
    // window's area.
    auto* child = new TChildForm(TChildForm::Lifetime::Kept);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* line = new QLineEdit("25");
    auto* memo = new QPlainTextEdit("a note");
    auto* spin = new QSpinBox;
    spin->setValue(15);
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText("Baker");
    auto* button = new QPushButton("OK");
    for (QWidget* w : std::initializer_list<QWidget*>{line, memo, spin, combo, button})
        layout->addWidget(w);
    child->setWidget(page);
    s.main->mdiArea()->addSubWindow(child);
    s.main->InstallMessageHook();
    s.main->show();
    child->show();
    QApplication::setActiveWindow(s.main.get());

    // Reads the selection from each kind of field; the spin box and combo box hold theirs in an
    // inner line edit.
    const auto selected = [&](QWidget* w) -> QString {
        if (w == memo) return memo->textCursor().selectedText();
        if (w == spin) return spin->findChild<QLineEdit*>()->selectedText();
        if (w == combo) return combo->lineEdit()->selectedText();
        return line->selectedText();
    };
    const struct {
        QWidget* field;
        const char* text;
    } fields[] = {{line, "25"}, {memo, "a note"}, {spin, "15"}, {combo, "Baker"}};
    for (const auto& f : fields) {
        f.field->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.field) << f.text;
        // Ctrl+A selects all the field's text and must not reach the Appointments command.
        QTest::keyClick(f.field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(selected(f.field), f.text);
        EXPECT_EQ(appointments, 0) << f.text;
        // A key the field would take for itself elsewhere stays the menu's.
        QTest::keyClick(f.field, Qt::Key_E, Qt::ControlModifier);
    }
    // One Ctrl+E per field: four fields give four Estimates calls, none kept by a field.
    EXPECT_EQ(estimates, 4);

    // Outside a text field Ctrl+A is the appointment book.
    button->setFocus();
    QApplication::processEvents();
    // With a button focused nothing claims Ctrl+A, so the Appointments shortcut runs once.
    QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(appointments, 1);
}
