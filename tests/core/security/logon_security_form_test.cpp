/*
 * Drives the security window over a test practice and checks both what it shows and what it writes
 * back: the rights tree, the ADMIN bytes of an employee row, passwords, position 57 of the
 * practice options, and the edits it refuses. The SecurityWindow fixture builds the form on the
 * practice's table file and installs an employee picker that returns whatever `pick` holds, so
 * choose() selects an employee by clicking Select. Each test then changes widgets directly, clicks
 * OK or reject, and reads the stored row or ADMIN text back through LogonPractice.
 * ScriptedMessages collects the message texts the form shows, so tests can assert on them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "core/security/rights_admin.h"
#include "core/security/rights_options.h"
#include "core/security/rights_password.h"
#include "core/security/rights_tree.h"
#include "core/security/security_settings.h"
#include "core/shell/messages.h"
#include "core/ui/security/security_form.h"
#include "logon_test_support.h"

using namespace tolvenix;
using namespace tolvenix::ui;
using tolvenix::test::LogonPractice;

namespace {

// The security window over a practice whose employee list always picks `pick`.
struct SecurityWindow {
    // Declared before `form`, so the practice and the message collector are built before the form
    // and destroyed after it; the form is created on this practice's table file.
    LogonPractice practice;
    ScriptedMessages messages;
    // Empty means the picker answers nullopt, as when the employee list is closed without a
    // choice.
    QString pick;
    std::unique_ptr<TSecurityForm> form;

    SecurityWindow() {
        form = std::make_unique<TSecurityForm>(practice.tableFile());
        // The lambda captures `this`, so the fixture has to stay at its address for as long as the
        // form may call the picker.
        form->setEmployeePicker([this](QWidget*) {
            return pick.isEmpty() ? std::nullopt : std::optional<QString>(pick);
        });
    }
    void choose(const QString& code) {
        // Set before the click because Select asks the picker during the click, so the code
        // returned is the one just given.
        pick = code;
        form->BitBtnSelect->click();
    }
    void check(int right, bool on) {
        // Sets the check state in column 0 as a user would; the tests then rely on the form
        // reacting to that item, e.g. a parent going partially checked.
        form->node(right)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
};

// Positions (1-based) of ADMIN the window writes.
bool Owned(int position) {
    // Positions 1 to kRightCount hold the right flags, kPasswordPosition to 123 the password slot
    // and default provider, and 125 the audit flag; rights_test.cpp writes the same set as
    // positions up to 52, 102 to 123, and 125. Everything else, such as 53 to 101, 124 and 126 to
    // 200, must come back unchanged.
    return position <= EmployeeAdmin::kRightCount ||
           (position >= EmployeeAdmin::kPasswordPosition && position <= 123) || position == 125;
}

TEST(SecurityForm, TreeHoldsTheRightsInOrderWithTheirTexts) {
    SecurityWindow w;
    QStringList texts;
    // The iterator walks depth first, so texts[i] lines up with node i of RightsTree() only
    // because that list is also depth first with right equal to its index.
    for (QTreeWidgetItemIterator it(w.form->RzCheckTree1); *it; ++it) texts << (*it)->text(0);
    ASSERT_EQ(texts.size(), EmployeeAdmin::kRightCount);
    for (const RightNode& node : RightsTree())
        EXPECT_EQ(texts[node.right], QString::fromLatin1(node.text)) << node.right;
    // Six top-level groups, and node 13 hangs under node 12, itself a group nested inside another.
    EXPECT_EQ(w.form->RzCheckTree1->topLevelItemCount(), 6);
    EXPECT_EQ(w.form->node(13)->parent(), w.form->node(12));
}

TEST(SecurityForm, SavingKeepsEveryByteOutsideItsOwnPositions) {
    SecurityWindow w;
    // Characters the window does not own, high Windows-1252 ones and a control among them.
    QString stored = LogonPractice::admin({Right::Patients}, "DOC", "OLDPASS", "NURSE");
    // Fills unowned positions with varied characters, including non-ASCII Windows-1252 ones and a
    // C1 control, so a save that re-encoded or re-padded the whole string would show up as a
    // changed byte; position % 5 picks a different character for each neighbouring position.
    for (int position = 53; position <= 101; ++position)
        stored[position - 1] = QChar(u"a€é\u0081Z"[position % 5]);
    // Index 123 is position 124, the one unowned position between the default provider and the
    // audit flag.
    stored[123] = QLatin1Char('Q');
    for (int position = 126; position <= 200; ++position)
        stored[position - 1] = QChar(u"xÿ7\u0081"[position % 4]);
    // AAA exists so the test can show that saving DOC leaves another employee's row untouched.
    w.practice.addEmployee("AAA", LogonPractice::admin({}));
    w.practice.addEmployee("DOC", stored, [](db::Cursor& c) {
        ASSERT_TRUE(c.setString("CITY", "Springfield").ok());
        ASSERT_TRUE(c.setBool("SCHEDULE", true).ok());
    });
    // Whole-row bytes, so fields outside ADMIN such as CITY and SCHEDULE are compared as well.
    const std::string before = w.practice.rowBytes("DOC");
    const std::string other = w.practice.rowBytes("AAA");
    // Byte offset of ADMIN in the row: position p of ADMIN is byte admin + p − 1.
    const size_t admin = w.practice.adminOffset();

    w.form->show();
    w.choose("DOC");
    EXPECT_EQ(w.form->LabelEmployee->text(), "Ann DOC");
    EXPECT_EQ(w.form->MaskEditProvider->text(), "NURSE");
    w.check(Right::Patients, false);
    w.check(Right::Appointments, true);
    w.form->MaskEditProvider->setText("DRSMITH");
    w.form->CheckBoxAudit->setChecked(true);
    w.form->BitBtnOK->click();
    EXPECT_TRUE(w.messages.shown().isEmpty()) << w.messages.lastText().toStdString();
    EXPECT_FALSE(w.form->isVisible());

    const std::string after = w.practice.rowBytes("DOC");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const bool inAdmin = i >= admin && i < admin + EmployeeAdmin::kLength;
        // Only owned ADMIN bytes may differ; e.g. byte admin + 101 is position 102 in the password
        // slot and is skipped, while byte admin + 123 is position 124 and must match.
        if (inAdmin && Owned(int(i - admin) + 1)) continue;
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
    const EmployeeAdmin saved(w.practice.storedAdmin("DOC"));
    EXPECT_FALSE(saved.holds(Right::Patients));
    EXPECT_TRUE(saved.holds(Right::Appointments));
    EXPECT_EQ(saved.defaultProvider(), "DRSMITH");
    EXPECT_TRUE(saved.audit());
    // No password typed: the stored one stands.
    EXPECT_TRUE(saved.passwordMatches("DOC", "OLDPASS"));
    EXPECT_EQ(w.practice.rowBytes("AAA"), other);
}

TEST(SecurityForm, GroupFlagsFollowTheGroupRule) {
    SecurityWindow w;
    w.practice.addEmployee("DOC", LogonPractice::admin({}));
    w.form->show();
    w.choose("DOC");
    // Rights 45 to 50 without 51 leave Utilities (44) partially checked and unset when stored; 13
    // to 15 are every child of Patient Billing, so 12 is stored, but Activities (11) still lacks
    // 16 to 26.
    for (int right = 45; right <= 50; ++right) w.check(right, true);
    for (int right : {13, 14, 15}) w.check(right, true);
    EXPECT_EQ(w.form->node(Right::Utilities)->checkState(0), Qt::PartiallyChecked);
    w.form->BitBtnOK->click();
    EmployeeAdmin saved(w.practice.storedAdmin("DOC"));
    EXPECT_FALSE(saved.holds(Right::Utilities));
    EXPECT_TRUE(saved.holds(12));   // Patient Billing: all three children
    EXPECT_FALSE(saved.holds(11));  // Activities: not all children
    EXPECT_TRUE(saved.holds(50));

    // Checking a group node checks its children, nested groups included.
    w.form->show();
    w.choose("DOC");
    EXPECT_EQ(w.form->node(12)->checkState(0), Qt::Checked);
    // Checking 11 checks 12 to 26, nested Patient Billing included, and checking 44 checks 45 to
    // 51; both spans are then read back.
    w.check(11, true);
    w.check(Right::Utilities, true);
    w.form->BitBtnOK->click();
    saved = EmployeeAdmin(w.practice.storedAdmin("DOC"));
    for (int right = 11; right <= 26; ++right) EXPECT_TRUE(saved.holds(right)) << right;
    for (int right = 44; right <= 51; ++right) EXPECT_TRUE(saved.holds(right)) << right;
    EXPECT_FALSE(saved.holds(Right::Patients));

    // A stored group flag shows its whole group checked.
    w.practice.addEmployee("OLD", LogonPractice::admin({27}));
    w.form->show();
    w.choose("OLD");
    EXPECT_EQ(w.form->node(Right::DaySheet)->checkState(0), Qt::Checked);
    // Check None and Check All act on the whole tree, not only on the chosen employee's groups.
    w.form->BitBtnCheckNone->click();
    EXPECT_EQ(w.form->node(Right::DaySheet)->checkState(0), Qt::Unchecked);
    w.form->BitBtnCheckAll->click();
    EXPECT_EQ(w.form->node(Right::Patients)->checkState(0), Qt::Checked);
    w.form->reject();
}

TEST(SecurityForm, PasswordsAreNeverShownAndSetOnlyWhenTyped) {
    SecurityWindow w;
    w.practice.addEmployee("DOC", LogonPractice::admin({}, "DOC", "OLDPASS"));
    w.form->show();
    w.choose("DOC");
    // The edits start empty even though a password is stored, and echo as a password field.
    EXPECT_TRUE(w.form->MaskEditPass1->text().isEmpty());
    EXPECT_TRUE(w.form->MaskEditPass2->text().isEmpty());
    EXPECT_EQ(w.form->MaskEditPass1->echoMode(), QLineEdit::Password);

    // Differing passwords: reported, nothing written, the window stays.
    const QString before = w.practice.storedAdmin("DOC");
    w.form->MaskEditPass1->setText("NEWPASS");
    w.form->MaskEditPass2->setText("NEWPAS");
    // A right is changed as well, to show that a password mismatch keeps the rights from being
    // written too.
    w.check(Right::Patients, true);
    w.form->BitBtnOK->click();
    EXPECT_EQ(w.messages.lastText(), kPasswordMismatchMessage);
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.practice.storedAdmin("DOC"), before);

    // Compared and stored trimmed and upper-cased, as a salted hash.
    w.form->MaskEditPass2->setText("newpass ");
    w.form->BitBtnOK->click();
    EXPECT_FALSE(w.form->isVisible());
    const EmployeeAdmin saved(w.practice.storedAdmin("DOC"));
    // The slot is the hash of the employee code and upper-cased password between two asterisks: 1
    // + 10 + 1 = 12 characters.
    EXPECT_EQ(saved.passwordSlot(), "*" + HashEmployeePassword("DOC", "NEWPASS") + "*");
    EXPECT_TRUE(saved.passwordMatches("DOC", "newpass"));
    EXPECT_FALSE(saved.passwordMatches("DOC", "OLDPASS"));
}

// An empty password edit keeps the stored password; "Remove Password" takes it away.
TEST(SecurityForm, APasswordIsRemovedOnlyWhenAskedTo) {
    SecurityWindow w;
    w.practice.addEmployee("DOC", LogonPractice::admin({}, "DOC", "OLDPASS"));
    w.form->show();
    w.choose("DOC");
    EXPECT_FALSE(w.form->CheckBoxRemovePassword->isChecked());
    // Ticking Remove Password disables both edits, so nothing typed can compete with the removal.
    w.form->CheckBoxRemovePassword->setChecked(true);
    EXPECT_FALSE(w.form->MaskEditPass1->isEnabled());
    EXPECT_FALSE(w.form->MaskEditPass2->isEnabled());
    w.form->BitBtnOK->click();
    EXPECT_FALSE(w.form->isVisible()) << w.messages.lastText().toStdString();
    const EmployeeAdmin saved(w.practice.storedAdmin("DOC"));
    EXPECT_FALSE(saved.hasPassword());
    // Twelve blanks are the slot's no-password form, which an empty typed password matches.
    EXPECT_EQ(saved.passwordSlot(), QString(12, ' '));
    EXPECT_TRUE(saved.passwordMatches("DOC", ""));

    // The next showing starts with the box clear and the edits usable.
    w.form->show();
    EXPECT_FALSE(w.form->CheckBoxRemovePassword->isChecked());
    EXPECT_TRUE(w.form->MaskEditPass1->isEnabled());
}

// Without the employee list the buttons that would open it are disabled, never dead.
TEST(SecurityForm, EmployeeListButtonsWaitForTheList) {
    LogonPractice practice;
    TSecurityForm form(practice.tableFile());
    // With no picker installed, Select and the provider button start disabled; installing any
    // picker enables both.
    EXPECT_FALSE(form.BitBtnSelect->isEnabled());
    EXPECT_FALSE(form.SpeedButtonProvider->isEnabled());
    form.setEmployeePicker([](QWidget*) { return std::optional<QString>(); });
    EXPECT_TRUE(form.BitBtnSelect->isEnabled());
    EXPECT_TRUE(form.SpeedButtonProvider->isEnabled());
    EXPECT_FALSE(form.SpeedButtonProvider->accessibleName().isEmpty());
}

TEST(SecurityForm, OkRecomputesPasswordSecurityInTheOptions) {
    SecurityWindow w;
    // 79 characters padded with '-' plus a final Z make 80, with '-' at position 57 (index 56), so
    // only a rewrite of that one position can change the text.
    const QString options = QString("ABCD").leftJustified(79, QLatin1Char('-')) + "Z";
    w.practice.setOptions(options);
    w.practice.addEmployee("DOC", LogonPractice::admin({}));
    w.practice.addEmployee("BOSS", LogonPractice::admin({Right::PasswordSettings}));
    const auto position57 = [&w] {
        return PracticeOptions(w.practice.options()).passwordSecurity();
    };

    // Without an employee chosen no row is written, but security is recomputed.
    w.form->show();
    // OK with nobody chosen still recomputes: BOSS holds right 4, so index 56 becomes X and every
    // other character stays.
    w.form->BitBtnOK->click();
    EXPECT_TRUE(position57());
    QString expected = options;
    expected[56] = QLatin1Char('X');
    EXPECT_EQ(w.practice.options(), expected);

    // Taking right 4 from the last employee who held it switches security off.
    w.form->show();
    w.choose("BOSS");
    w.check(Right::PasswordSettings, false);
    w.form->BitBtnOK->click();
    EXPECT_FALSE(position57());
    // Switching off writes a blank at index 56, not the '-' that was there before.
    EXPECT_EQ(w.practice.options(), options.left(56) + " " + options.mid(57));

    // Select Employee saves the employee shown so far before choosing the next.
    w.form->show();
    w.choose("DOC");
    w.check(Right::PasswordSettings, true);
    // Choosing BOSS first saves DOC's new right 4, so security comes back on although BOSS lost
    // that right in the step above.
    w.choose("BOSS");
    EXPECT_TRUE(position57());
    EXPECT_EQ(w.form->employee(), "BOSS");
    w.form->reject();
}

TEST(SecurityForm, AFailedWriteOfTheSecuritySwitchIsReportedAndTheWindowStays) {
    SecurityWindow w;
    w.practice.addEmployee("BOSS", LogonPractice::admin({}));
    auto firm = w.practice.open(TableNo::Firm);
    // With the practice row gone, the security switch has nowhere to be written.
    ASSERT_TRUE(firm->deleteRecord().ok());  // no practice row to write
    w.form->show();
    w.choose("BOSS");
    w.check(Right::PasswordSettings, true);
    w.form->BitBtnOK->click();
    EXPECT_EQ(w.messages.lastText(), kSecuritySwitchNotSavedMessage);
    EXPECT_TRUE(w.form->isVisible());
    // The employee's rights were saved all the same.
    EXPECT_TRUE(EmployeeAdmin(w.practice.storedAdmin("BOSS")).holds(Right::PasswordSettings));
    w.form->reject();
}

TEST(SecurityForm, EditsBeforeChoosingAnEmployeeAreRefused) {
    SecurityWindow w;
    w.practice.addEmployee("DOC", LogonPractice::admin({}));
    w.form->show();
    EXPECT_EQ(w.form->LabelEmployee->text(), kNoEmployeeSelected);
    // Before a choice, a printable key in a password edit is refused with a message, while Tab
    // passes silently so focus can still move.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(w.form->MaskEditPass1, &key);
    EXPECT_EQ(w.messages.lastText(), kSelectEmployeeFirstMessage);
    EXPECT_TRUE(w.form->MaskEditPass1->text().isEmpty());
    w.messages.clear();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w.form->MaskEditPass1, &tab);
    EXPECT_TRUE(w.messages.shown().isEmpty());

    w.choose("DOC");
    QCoreApplication::sendEvent(w.form->MaskEditPass1, &key);
    EXPECT_TRUE(w.messages.shown().isEmpty());
    // The same key event now reaches the edit, and the typed "a" arrives as "A".
    EXPECT_EQ(w.form->MaskEditPass1->text(), "A");
    w.form->reject();
}

// Another workstation holds the row: a program that locks its record at the FoxPro offset.
TEST(SecurityForm, AnEmployeeHeldOnAnotherWorkstationIsNotChosen) {
    SecurityWindow w;
    w.practice.addEmployee("AAA", LogonPractice::admin({}));
    w.practice.addEmployee("DOC", LogonPractice::admin({}));  // record 2
    // A separate process holds the lock because fcntl byte-range locks taken within the same
    // process would not conflict with the form's own locks.
    QProcess other;
    // The script locks one byte at the offset given as its second argument without waiting, prints
    // L once it holds it, and keeps the lock until its standard input closes.
    other.start("python3", {"-c",
                            "import fcntl, sys\n"
                            "f = open(sys.argv[1], 'r+b')\n"
                            "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[2]))\n"
                            "print('L', flush=True)\n"
                            "sys.stdin.read()\n",
                            QString::fromStdString(w.practice.path(TableNo::Employee)),
                            QString::number(0x7FFFFFFE - 2)});
    // The test is skipped, not failed, where python3 cannot be started.
    if (!other.waitForStarted(5000)) GTEST_SKIP() << "python3 is not there";
    ASSERT_TRUE(other.waitForReadyRead(60000));
    // Waiting for L makes sure the lock is held before DOC is chosen.
    ASSERT_EQ(other.readLine().trimmed(), "L");

    w.form->show();
    w.choose("AAA");
    w.choose("DOC");
    // DOC's record is locked, so the form reports it in use and keeps showing AAA.
    EXPECT_EQ(w.messages.lastText(), kEmployeeInUseMessage);
    EXPECT_EQ(w.form->employee(), "AAA");
    EXPECT_EQ(w.form->LabelEmployee->text(), "Ann AAA");
    // Closing stdin ends the script's read, so it exits and its lock goes with it.
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(60000));
    w.choose("DOC");
    EXPECT_EQ(w.form->employee(), "DOC");
    w.form->reject();
}

}  // namespace
