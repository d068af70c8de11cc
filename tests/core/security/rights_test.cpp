/*
 * Tests the security pieces that work on plain text, with no table behind them: the 200-character
 * ADMIN string of an employee (EmployeeAdmin), the 80-character practice options, password
 * hashing, the rights tree and its group rule, clearance checks, logon attempts, and whether the
 * logon dialog asks for a password. AdminWith and SecurityOn build stored strings the way a table
 * would hold them, and the cases feed those in. Positions are 1-based in the reasoning, while
 * QString indices are 0-based, so position p is index p − 1 throughout.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/security/rights.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_logon.h"
#include "core/security/rights_options.h"
#include "core/security/rights_password.h"
#include "core/security/rights_tree.h"

using namespace tolvenix;

namespace {

// ADMIN with the given rights granted and nothing else.
QString AdminWith(std::initializer_list<int> rights) {
    EmployeeAdmin admin;
    // setRight ignores numbers past the right flags, so AdminWith({124}) would not set the audit
    // flag.
    for (int right : rights) admin.setRight(right, true);
    return admin.text();
}

QString SecurityOn() {
    PracticeOptions options;
    // Used as options text whose position 57 holds X.
    options.setPasswordSecurity(true);
    return options.text();
}

}  // namespace

TEST(EmployeeAdmin, WritesOnlyItsPositionsAndKeepsEveryOtherCharacter) {
    // A stored value with something in every position, including characters outside ASCII.
    QString stored;
    for (int i = 0; i < EmployeeAdmin::kLength; ++i)
        stored += QChar(i % 3 == 0 ? 0x00E9 : 0x21 + (i * 7) % 90);
    EmployeeAdmin admin(stored);
    // Even rights granted and odd ones refused: right 0 is 'X' and right 1 is ' ', which gives "X
    // X " at the start.
    for (int right = 0; right < EmployeeAdmin::kRightCount; ++right)
        admin.setRight(right, right % 2 == 0);
    admin.setPassword("DOE", "secret");
    admin.setDefaultProvider("drsmith");
    admin.setAudit(true);
    admin.setRight(60, true);   // beyond the rights: ignored
    admin.setRight(124, true);  // the audit flag is set only through setAudit

    const QString written = admin.text();
    ASSERT_EQ(written.size(), EmployeeAdmin::kLength);
    for (int position = 1; position <= EmployeeAdmin::kLength; ++position) {
        // The positions EmployeeAdmin may write: the 52 rights, 102 to 123 for the password slot
        // and provider, and 125 for audit.
        const bool ours = position <= 52 || (position >= 102 && position <= 123) || position == 125;
        if (!ours) {
            EXPECT_EQ(written[position - 1], stored[position - 1]) << position;
        }
    }
    EXPECT_EQ(written.mid(0, 4), "X X ");
    // The provider is written as given, "drsmith" padded to 10, at indices 113 to 122, but is read
    // back upper-cased below.
    EXPECT_EQ(written.mid(113, 10), "drsmith   ");
    // Index 124 is position 125, the audit flag.
    EXPECT_EQ(written[124], QLatin1Char('X'));

    // Reading it back gives what was written.
    EmployeeAdmin again(written);
    EXPECT_TRUE(again.holds(50));
    EXPECT_FALSE(again.holds(51));
    EXPECT_TRUE(again.audit());
    EXPECT_EQ(again.defaultProvider(), "DRSMITH");
    // Set as "secret" and matched as "SECRET", since both are upper-cased before hashing.
    EXPECT_TRUE(again.passwordMatches("DOE", "SECRET"));
}

TEST(EmployeeAdmin, ShortValuesAreReadPadded) {
    struct Case {
        const char* stored;
        int right;
        bool held;
    } cases[] = {
        {"", 0, false},       {"X", 0, true},      {"X", 1, false},
        {" X", 1, true},      {"x", 0, false},  // only a capital X grants
        {"XXXX", 124, false}, {"XXXX", -1, false}, {"XXXX", 500, false},
    };
    for (const auto& c : cases) {
        // Short values read as if padded with blanks: "" holds nothing and " X" holds right 1; 124
        // is the audit position, not a right, and -1 and 500 are out of range.
        EXPECT_EQ(EmployeeAdmin(c.stored).holds(c.right), c.held) << c.stored << " " << c.right;
    }
    EmployeeAdmin admin("X");
    // text() always gives the full 200 characters.
    EXPECT_EQ(admin.text().size(), 200);
    EXPECT_EQ(admin.text().trimmed(), "X");
    EXPECT_FALSE(admin.hasPassword());
    EXPECT_EQ(admin.defaultProvider(), QString());

    admin.setDefaultProvider("A-VERY-LONG-CODE");
    // The provider is cut to its 10 characters, so position 124 (index 123) stays blank.
    EXPECT_EQ(admin.text().mid(113, 10), "A-VERY-LON");
    EXPECT_EQ(admin.text()[123], QLatin1Char(' '));
}

TEST(EmployeePassword, StoredAsFramedSaltedHash) {
    // PBKDF2-SHA256, 100000 rounds, salt = employee code, first 10 base64url characters.
    EXPECT_EQ(HashEmployeePassword("DOE", "SECRET"), "TRg1ipV9wH");
    // Code and password are trimmed and upper-cased before hashing, so these give the DOE/SECRET
    // hash.
    EXPECT_EQ(HashEmployeePassword(" doe ", " secret "), "TRg1ipV9wH");
    // The employee code salts the hash, so the same password under SMITH hashes differently.
    EXPECT_EQ(HashEmployeePassword("SMITH", "SECRET"), "SHJcoHOcXq");

    EmployeeAdmin admin;
    admin.setPassword("DOE", "secret");
    EXPECT_EQ(admin.passwordSlot(), "*TRg1ipV9wH*");
    EXPECT_TRUE(admin.hasPassword());
    // Only the framed hash is stored, never the password itself.
    EXPECT_FALSE(admin.text().contains("SECRET", Qt::CaseInsensitive));

    struct Case {
        const char* code;
        const char* typed;
        bool opens;
    } cases[] = {
        {"DOE", "SECRET", true},  {"DOE", " secret ", true}, {"DOE", "SECRE", false},
        {"DOE", "", false},       {"DOE", "   ", false},     {"SMITH", "SECRET", false},
        {"doe ", "Secret", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admin.passwordMatches(c.code, c.typed), c.opens) << c.code << "/" << c.typed;
}

TEST(EmployeePassword, NoPasswordIsTwelveBlanks) {
    EmployeeAdmin admin(QString(200, 'Z'));
    // A blank password trims to empty and writes twelve blanks over the slot.
    admin.setPassword("DOE", "   ");
    EXPECT_EQ(admin.passwordSlot(), QString(12, ' '));
    EXPECT_FALSE(admin.hasPassword());
    EXPECT_TRUE(admin.passwordMatches("DOE", ""));
    EXPECT_TRUE(admin.passwordMatches("DOE", "  "));
    EXPECT_FALSE(admin.passwordMatches("DOE", "ANY"));

    // Setting a password and clearing it again leaves the rest of the string alone.
    admin.setPassword("DOE", "A");
    EXPECT_TRUE(admin.passwordSlot().startsWith('*'));
    EXPECT_TRUE(admin.passwordSlot().endsWith('*'));
    admin.setPassword("DOE", "");
    // 101 Z, then the blank slot at positions 102 to 113, then 87 Z: 101 + 12 + 87 = 200.
    EXPECT_EQ(admin.text(), QString(101, 'Z') + QString(12, ' ') + QString(87, 'Z'));
}

TEST(PracticeOptions, ReadsPaddedAndWritesOnePosition) {
    // "ab" is read padded to 80; at() and set() take 1-based positions, positions 0 and past 80
    // read as blank, and writes there are dropped.
    PracticeOptions options("ab");
    EXPECT_EQ(options.text().size(), 80);
    EXPECT_EQ(options.at(1), QLatin1Char('a'));
    EXPECT_EQ(options.at(57), QLatin1Char(' '));
    EXPECT_EQ(options.at(0), QLatin1Char(' '));
    EXPECT_EQ(options.at(200), QLatin1Char(' '));
    options.set(54, 'D');
    options.set(0, 'Q');
    options.set(81, 'Q');
    // 2 + 51 = 53 characters, D at position 54, then 26 blanks: 80 in all.
    EXPECT_EQ(options.text(), "ab" + QString(51, ' ') + "D" + QString(26, ' '));
    EXPECT_FALSE(options.passwordSecurity());
    options.setPasswordSecurity(true);
    EXPECT_EQ(options.text()[56], QLatin1Char('X'));
    EXPECT_TRUE(options.passwordSecurity());
}

TEST(Rights, HasPasswordClearance) {
    const QString off = QString(80, 'Y');  // every position set but 57 says "Y", not "X"
    const QString on = SecurityOn();
    // Cases trace HasPasswordClearance(options, employee, admin, right). With position 57 not X
    // every right is granted except 124, the audit position. With security on and nobody logged
    // on, whether the code is empty or blank, everything is granted. Otherwise the row must exist
    // and hold the flag, so a missing or empty ADMIN refuses.
    EmployeeAdmin audited(AdminWith({6, 44}));
    audited.setAudit(true);
    const QString clerk = AdminWith({6, 13});

    struct Case {
        const char* what;
        QString options;
        QString employee;
        std::optional<QString> admin;
        int right;
        bool granted;
    } cases[] = {
        {"off: rights nobody holds", off, "DOE", clerk, 45, true},
        {"off: group right", off, "DOE", clerk, 44, true},
        {"off: audit refused", off, "DOE", audited.text(), 124, false},
        {"off: nobody logged on, audit refused", QString(), QString(), std::nullopt, 124, false},
        {"on, nobody logged on", on, QString(), std::nullopt, 3, true},
        {"on, nobody logged on: audit", on, "  ", std::nullopt, 124, true},
        {"on: held", on, "DOE", clerk, 13, true},
        {"on: not held", on, "DOE", clerk, 14, false},
        {"on: group flag", on, "DOE", audited.text(), 44, true},
        {"on: audit flag", on, "DOE", audited.text(), 124, true},
        {"on: no audit flag", on, "DOE", clerk, 124, false},
        {"on: row gone", on, "DOE", std::nullopt, 6, false},
        {"on: empty ADMIN", on, "DOE", QString(), 0, false},
        {"on: beyond ADMIN", on, "DOE", QString(200, 'X'), 300, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasPasswordClearance(c.options, c.employee, c.admin, c.right), c.granted)
            << c.what;
}

TEST(RightsTree, NodesAndGroups) {
    auto nodes = RightsTree();
    // 52 nodes, one per right 0 to 51, in depth-first order.
    ASSERT_EQ(nodes.size(), 52u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].right, static_cast<int>(i));
        // Depth first: a parent always comes before its children.
        EXPECT_LT(nodes[i].parent, static_cast<int>(i));
    }
    struct Case {
        int right;
        const char* text;
        int parent;
        bool group;
    } cases[] = {
        {0, "File", -1, true},
        {2, "Employess", 0, false},
        {4, "Password Maintenance", 0, false},
        {5, "Lists", -1, true},
        {11, "Activities", -1, true},
        {12, "Patient Billing", 11, true},
        {15, "Delete Transactions", 12, false},
        {16, "Batch Payments", 11, false},
        {26, "Receive Inventory", 11, false},
        {27, "Reports", -1, true},
        {32, "Patient Leger", 27, false},
        {38, "Design Statements and Insurance Forms", 27, false},
        {40, "Graph", -1, true},
        {42, "Billng by Employee", 40, false},
        {44, "Utilities", -1, true},
        {51, "Export Data", 44, false},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(nodes[c.right].text, c.text);
        EXPECT_EQ(nodes[c.right].parent, c.parent) << c.right;
        EXPECT_EQ(IsRightGroup(c.right), c.group) << c.right;
    }
    int topLevel = 0;
    for (const auto& node : nodes) topLevel += node.parent < 0 ? 1 : 0;
    // The roots in the cases are 0, 5, 11, 27, 40 and 44, six in all.
    EXPECT_EQ(topLevel, 6);
}

TEST(RightsTree, GroupIsGrantedOnlyWithAllItsChildren) {
    auto store = [](std::initializer_list<int> checked) {
        RightChecks checks{};
        for (int right : checked) checks[right] = true;
        EmployeeAdmin admin;
        // StoreChecks sets a group flag only when every child is checked, whatever the group's own
        // check says.
        StoreChecks(admin, checks);
        return admin;
    };
    const QString on = SecurityOn();

    // Utilities opens only with all of 45 to 51.
    EmployeeAdmin partial = store({45, 46, 47, 48, 49, 50});
    // Without 51 Utilities is refused, even though each of 45 to 50 is granted on its own.
    EXPECT_FALSE(HasPasswordClearance(on, "DOE", partial.text(), Right::Utilities));
    EXPECT_TRUE(HasPasswordClearance(on, "DOE", partial.text(), Right::RestoreDataFiles));
    EmployeeAdmin all = store({45, 46, 47, 48, 49, 50, 51});
    EXPECT_TRUE(HasPasswordClearance(on, "DOE", all.text(), Right::Utilities));

    // A group's own check does not count; its children decide.
    EXPECT_FALSE(store({0, 1, 2, 3}).holds(0));
    // File (0) has children 1 to 4, so {0, 1, 2, 3} lacks 4 and sets no flag, while {1, 2, 3, 4}
    // completes it without 0's own check.
    EXPECT_TRUE(store({1, 2, 3, 4}).holds(0));

    // Nested groups: Activities needs Patient Billing's children and its own.
    std::initializer_list<int> activities = {13, 14, 15, 16, 17, 18, 19,
                                             20, 21, 22, 23, 24, 25, 26};
    EmployeeAdmin full = store(activities);
    EXPECT_TRUE(full.holds(12));
    EXPECT_TRUE(full.holds(11));
    // Dropping 15 breaks Patient Billing (12), which in turn breaks Activities (11), while sibling
    // rights such as 16 stay held.
    EmployeeAdmin noDelete = store({13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26});
    EXPECT_FALSE(noDelete.holds(12));
    EXPECT_FALSE(noDelete.holds(11));
    EXPECT_TRUE(noDelete.holds(16));
}

TEST(RightsTree, ChecksShownForStoredFlags) {
    // A flagged group shows all its children checked; a group without its flag but with every
    // child flagged shows checked too.
    RightChecks checks = ChecksFromAdmin(EmployeeAdmin(AdminWith({11, 44})));
    for (int right = 11; right <= 26; ++right) EXPECT_TRUE(checks[right]) << right;
    for (int right = 44; right <= 51; ++right) EXPECT_TRUE(checks[right]) << right;
    EXPECT_FALSE(checks[27]);
    EXPECT_FALSE(checks[10]);

    // Graph (40) with all of 41 to 43 shows checked; right 6 alone leaves group 5 unchecked.
    checks = ChecksFromAdmin(EmployeeAdmin(AdminWith({41, 42, 43, 6})));
    EXPECT_TRUE(checks[40]);
    EXPECT_TRUE(checks[6]);
    EXPECT_FALSE(checks[5]);

    // Storing what is shown gives complete group flags.
    EmployeeAdmin admin(AdminWith({41, 42, 43}));
    // Storing what is shown sets group 40's flag from its complete children.
    StoreChecks(admin, ChecksFromAdmin(admin));
    EXPECT_TRUE(admin.holds(40));
}

TEST(Rights, PasswordSecurityFollowsRightFour) {
    // 56 + 1 + 10 = 67 characters, so the expected options add 13 blanks to reach 80.
    const QString stored = QString(56, 'a') + "X" + QString(10, 'b');
    struct Case {
        QStringList admins;
        bool on;
    } cases[] = {
        {{}, false},
        {{AdminWith({1, 2, 3}), AdminWith({})}, false},
        {{AdminWith({1}), AdminWith({4})}, true},
        {{AdminWith({1, 2, 3, 4})}, true},
        {{"    X"}, true},
        {{"   X"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordSecurityOn(c.admins), c.on) << c.admins.join('|').trimmed().toStdString();
        const QString options = OptionsWithPasswordSecurity(stored, c.admins);
        EXPECT_EQ(options,
                  QString(56, 'a') + (c.on ? "X" : " ") + QString(10, 'b') + QString(13, ' '));
    }
}

TEST(Logon, ChecksCodeAndPasswordAndCountsFailures) {
    EmployeeAdmin admin;
    admin.setPassword("DOE", "SECRET");
    admin.setDefaultProvider("drsmith");
    const QString stored = admin.text();

    LogonAttempts attempts;
    // An unknown employee is not counted as a failure.
    LogonResult unknown = attempts.check("NOBODY", std::nullopt, "SECRET", true);
    EXPECT_EQ(unknown.outcome, LogonOutcome::UnknownEmployee);
    EXPECT_EQ(attempts.failures(), 0);

    // Security off: the password is not asked.
    LogonResult noAsk = attempts.check(" DOE ", stored, "wrong", false);
    EXPECT_EQ(noAsk.outcome, LogonOutcome::Accepted);
    EXPECT_EQ(noAsk.logonEmployee, "DOE");
    EXPECT_EQ(noAsk.defaultProvider, "DRSMITH");

    // Failures count only wrong passwords and an acceptance does not clear them: WRONG is 1,
    // secret is accepted, "" is 2 without ending, and WRONG is 3, which sets endProgram.
    LogonResult first = attempts.check("DOE", stored, "WRONG", true);
    EXPECT_EQ(first.outcome, LogonOutcome::WrongPassword);
    EXPECT_FALSE(first.endProgram);
    EXPECT_TRUE(first.logonEmployee.isEmpty());
    EXPECT_EQ(attempts.check("DOE", stored, "secret", true).outcome, LogonOutcome::Accepted);
    EXPECT_FALSE(attempts.check("DOE", stored, "", true).endProgram);
    LogonResult third = attempts.check("DOE", stored, "WRONG", true);
    EXPECT_EQ(third.outcome, LogonOutcome::WrongPassword);
    EXPECT_TRUE(third.endProgram);

    // Only reset() clears the count, so the next wrong password is a first failure again.
    attempts.reset();
    EXPECT_FALSE(attempts.check("DOE", stored, "WRONG", true).endProgram);

    // An employee who never had a password signs on with an empty password.
    EXPECT_EQ(attempts.check("NEW", EmployeeAdmin().text(), "", true).outcome,
              LogonOutcome::Accepted);
}

TEST(Logon, DialogAsksPasswordOnlyWithSecurityOn) {
    // No options value at all still asks for the password; options that are present ask only with
    // X at position 57, so empty text or 80 'x' do not.
    EXPECT_TRUE(LogonDialogAsksPassword(std::nullopt));
    EXPECT_TRUE(LogonDialogAsksPassword(SecurityOn()));
    EXPECT_FALSE(LogonDialogAsksPassword(QString()));
    EXPECT_FALSE(LogonDialogAsksPassword(QString(80, 'x')));
}
