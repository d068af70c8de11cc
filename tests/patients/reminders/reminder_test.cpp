// Reminder posts and CheckRecall's selection of due alerts.
#include <gtest/gtest.h>

#include <set>

#include "core/shell/clock.h"
#include "patients/reminders/check_recall.h"
#include "patients/reminders/reminder_record.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Patient "1" has guarantor kind G with client GUAR and a full name. Patient "10" is its own
// client and has a code that begins with "1".
class Reminders : public PatientsPractice {
protected:
    void SetUp() override {
        add(TableNo::Patient, {{"CODE", "1"},
                               {"CLIENTTYPE", "G"},
                               {"CLIENT", "GUAR"},
                               {"LASTNAME", "Doe"},
                               {"FIRSTNAME", "Jo"},
                               {"MIDDLE", "K"}});
        add(TableNo::Patient, {{"CODE", "10"}, {"CLIENTTYPE", "S"}, {"CLIENT", "10"}});
        add(TableNo::Code, {{"CODE", "D1110"}, {"DESC", "Prophylaxis"}});
    }
    // Appends a Recall row and sets its values without posting, leaving the cursor in append state
    // for PostReminder to check.
    std::unique_ptr<db::Cursor> newReminder(const Values& values) {
        auto row = own(TableNo::Recall);
        EXPECT_TRUE(row->append().ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
    // The descriptions CheckRecall shows for the kind; the ticked ones are removed.
    std::vector<std::string> check(const QString& kind, std::set<std::string> remove = {}) {
        std::vector<std::string> shown;
        EXPECT_TRUE(CheckRecall(files, "1", kind, [&](const PatientAlert& alert) {
                        const std::string desc = alert.text.section("\r\n", 0, 0).toStdString();
                        shown.push_back(desc);
                        return remove.count(desc) > 0;
                    }).ok());
        return shown;
    }
};

TEST_F(Reminders, PostChecksInOrderAndCompletions) {
    // Each case fails one check in order: patient, then date, then procedure (only when one is
    // given), then description. A description of only spaces counts as missing. Its refusal names
    // PROCEDURE as the field.
    struct Case {
        Values values;
        QString message;
        QString field;
    } cases[] = {
        {{{"PATIENT", "X"}, {"DESC", "d"}}, kInvalidRecallPatientMessage, "PATIENT"},
        {{{"PATIENT", "1"}, {"DESC", "d"}}, kInvalidRecallDateMessage, "DATE"},
        {{{"PATIENT", "1"}, {"DATE", "1/5/2026"}, {"PROCEDURE", "NOPE"}},
         kInvalidRecallProcedureMessage,
         "PROCEDURE"},
        {{{"PATIENT", "1"}, {"DATE", "1/5/2026"}, {"DESC", "  "}},
         kMissingRecallDescriptionMessage,
         "PROCEDURE"},
    };
    for (const Case& c : cases) {
        auto row = newReminder(c.values);
        const RuleOutcome outcome = PostReminder(files, *row);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.field, c.field);
        EXPECT_EQ(row->asString("CLIENT"), "") << "no field changes on a refusal";
        // Cancel drops the refused append so that each case starts from a fresh row.
        row->cancel();
    }
    // The CLIENTTYPE and CLIENT given here (S and 1) are replaced with the patient's own guarantor
    // (G and GUAR) when the post succeeds.
    auto row = newReminder({{"PATIENT", "1"},
                            {"DATE", "1/5/2026"},
                            {"PROCEDURE", "D1110"},
                            {"CLIENTTYPE", "S"},
                            {"CLIENT", "1"},
                            {"RCL_TYPE", "T"}});
    ASSERT_TRUE(PostReminder(files, *row).ok());
    EXPECT_EQ(row->asString("DESC"), "Prophylaxis");
    EXPECT_EQ(row->asString("CLIENTTYPE"), "G");
    EXPECT_EQ(row->asString("CLIENT"), "GUAR");
    EXPECT_TRUE(row->asBool("ALERT"));
    // Re-posting the same row under each kind: A and B set ALERT, as T did above. L, R and no kind
    // clear it.
    for (auto [kind, alert] : {std::pair{"L", false}, std::pair{"A", true}, std::pair{"B", true},
                               std::pair{"R", false}, std::pair{"", false}}) {
        ASSERT_TRUE(row->edit().ok());
        ASSERT_TRUE(setValues(*row, {{"RCL_TYPE", kind}}).ok());
        ASSERT_TRUE(PostReminder(files, *row).ok());
        EXPECT_EQ(row->asBool("ALERT"), alert) << kind;
    }
}

TEST_F(Reminders, CheckRecallShowsDueAlertsOfTheKindInDateOrder) {
    TestClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    Clock::install(&clock);
    add(TableNo::Recall,
        {{"PATIENT", "1"}, {"DATE", "1/5/2026"}, {"RCL_TYPE", "A"}, {"DESC", "today A"}});
    add(TableNo::Recall,
        {{"PATIENT", "1"}, {"DATE", "1/6/2026"}, {"RCL_TYPE", "T"}, {"DESC", "tomorrow T"}});
    add(TableNo::Recall,
        {{"PATIENT", "1"}, {"DATE", "1/4/2026"}, {"RCL_TYPE", "B"}, {"DESC", "yesterday B"}});
    // "undated T" has no DATE. It is shown for both A and B and comes before the dated alerts.
    add(TableNo::Recall, {{"PATIENT", "1"}, {"RCL_TYPE", "T"}, {"DESC", "undated T"}});
    add(TableNo::Recall,
        {{"PATIENT", "1"}, {"DATE", "1/1/2026"}, {"RCL_TYPE", "L"}, {"DESC", "look-up"}});
    add(TableNo::Recall,
        {{"PATIENT", "1"}, {"DATE", "1/1/2026"}, {"RCL_TYPE", "R"}, {"DESC", "reminder"}});
    add(TableNo::Recall, {{"PATIENT", "1"}, {"DATE", "1/1/2026"}, {"DESC", "no kind"}});
    // Another patient whose code begins with this one's.
    add(TableNo::Recall,
        {{"PATIENT", "10"}, {"DATE", "1/1/2026"}, {"RCL_TYPE", "A"}, {"DESC", "of 10"}});
    using V = std::vector<std::string>;
    // Trace for kind A: "tomorrow T" is after the clock's day, "yesterday B" is of kind B, and L,
    // R and no kind are never shown for A. Patient 10's alert stays out even though its code
    // begins with "1".
    EXPECT_EQ(check("A"), (V{"undated T", "today A"}));
    EXPECT_EQ(check("B"), (V{"undated T", "yesterday B"}));
    EXPECT_EQ(check("L"), (V{"look-up"}));
    // After the checks, the shared Recall cursor is left on its PATIENT index.
    EXPECT_EQ(shared(TableNo::Recall).indexName(), "PATIENT");

    // Removing the first alert shown does not skip the second.
    EXPECT_EQ(check("A", {"undated T"}), (V{"undated T", "today A"}));
    EXPECT_EQ(check("A", {"today A"}), (V{"today A"}));
    EXPECT_EQ(check("A"), (V{}));
    EXPECT_EQ(count(TableNo::Recall), 6);

    PatientAlert seen;
    ASSERT_TRUE(CheckRecall(files, "1", "B", [&](const PatientAlert& a) {
                    seen = a;
                    return false;
                }).ok());
    EXPECT_EQ(seen.code, "1");
    // The name is made as last, first and middle: "Doe, Jo K".
    EXPECT_EQ(seen.name, "Doe, Jo K");
}

}  // namespace
}  // namespace tolvenix::test
