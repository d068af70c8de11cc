// The running totals of patients and families, each rule once: every window and run that keeps
// them calls these.
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "core/data/running_totals.h"
#include "core/text/money.h"
#include "rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// The Julian day of a date in 2024, which is the form the rules take for dates; 0 means no date.
// For example, day(3, 4) posts as "20240304".
int32_t day(int month, int dayOfMonth) {
    return int32_t(QDate(2024, month, dayOfMonth).toJulianDay());
}

TEST(RunningTotalRules, MoneyIsZeroWithinATenthOfACent) {
    // sign is the expected MoneySign. 0.001 and 0.0005 still count as zero but 0.0011 does not,
    // and the floating residue of 0.1 + 0.2 - 0.3 also counts as zero.
    struct Case {
        double amount;
        int sign;
    } cases[] = {
        {0, 0},       {0.001, 0},   {-0.001, 0},  {0.0011, 1},
        {-0.0011, -1}, {0.0005, 0}, {0.01, 1},    {-0.01, -1},
        {0.1 + 0.2 - 0.3, 0},       {0.015, 1},   {-0.006, -1}, {1e9, 1},
    };
    // IsZeroMoney must hold exactly when the sign is 0, and BalanceFlag exactly when it is not.
    for (const Case& c : cases) {
        EXPECT_EQ(MoneySign(c.amount), c.sign) << c.amount;
        EXPECT_EQ(IsZeroMoney(c.amount), c.sign == 0) << c.amount;
        EXPECT_EQ(BalanceFlag(c.amount), c.sign != 0) << c.amount;
    }
    EXPECT_FALSE(BalanceFlag(0.0005));
}

TEST(RunningTotalRules, DatesAndPaymentsAsATableOfCases) {
    // blank means no last payment is kept, stored is the kept payment's date, and date is the new
    // payment's date. A blank or dateless last payment is replaced even by an older payment;
    // otherwise only a strictly later day replaces it, so a second payment on the same day leaves
    // the first.
    struct Case {
        const char* what;
        bool blank;
        int32_t stored;
        int32_t date;
        bool moves;
    } lastPayment[] = {
        {"no last payment yet", true, day(3, 9), day(3, 5), true},
        {"a last payment without its date", false, 0, day(3, 5), true},
        {"a later payment", false, day(3, 4), day(3, 5), true},
        {"a second payment of the same day", false, day(3, 5), day(3, 5), false},
        {"an earlier payment", false, day(3, 9), day(3, 5), false},
    };
    for (const Case& c : lastPayment)
        EXPECT_EQ(MovesLastPayment(c.blank, c.stored, c.date), c.moves) << c.what;

    // One stored date serves both tests. A stored 0 takes any dated line as both first and last
    // visit; otherwise the first visit moves only for an earlier day and the last only for a later
    // one.
    struct Visit {
        int32_t stored;
        int32_t date;
        bool first;
        bool last;
    } visits[] = {
        {0, day(3, 5), true, true},
        {day(3, 5), day(3, 2), true, false},
        {day(3, 5), day(3, 9), false, true},
        {day(3, 5), day(3, 5), false, false},
        {day(3, 5), 0, false, false},  // a line without a date moves neither
        {0, 0, false, false},
    };
    for (const Visit& v : visits) {
        EXPECT_EQ(MovesFirstVisit(v.stored, v.date), v.first) << v.stored << " " << v.date;
        EXPECT_EQ(MovesLastVisit(v.stored, v.date), v.last) << v.stored << " " << v.date;
    }

    // With the code on file only its type decides, and PP and IP are payments whatever the sign.
    // With no code on file the sign decides, so -0.01 is a payment while 0 and 0.01 are not.
    struct Kind {
        bool onFile;
        const char* type;
        double extended;
        bool payment;
    } kinds[] = {
        {true, "PP", 50, true},   {true, "IP", -50, true},  {true, "CH", -50, false},
        {true, "WO", -50, false}, {true, "CA", -50, false}, {true, "PC", 50, false},
        {false, "", -0.01, true}, {false, "", 0, false},    {false, "", 0.01, false},
    };
    for (const Kind& k : kinds)
        EXPECT_EQ(IsPaymentCode(k.onFile, k.type, k.extended), k.payment)
            << k.type << " " << k.extended;
    // By the type alone the same types are payments, and the sign never counts: a line whose
    // code is gone goes by the type stored on it.
    for (const Kind& k : kinds) {
        // Rows with no code on file carry an empty type, which is no payment by type, so they are
        // left out of this loop.
        if (!k.onFile) continue;
        EXPECT_EQ(IsPaymentType(k.type), k.payment) << k.type;
    }
    EXPECT_TRUE(IsPaymentType("PP"));
    EXPECT_FALSE(IsPaymentType(""));
}

// A patient row of a table made from the dictionary, written through a cursor without rules on
// post, so that what the row shows is what the module wrote.
class RunningTotalRows : public ::testing::Test {
protected:
    // The patient table is built from the dictionary's field list, so the rows have its real
    // widths and decimals.
    void SetUp() override {
        auto fields = db::parseFieldList(TableFieldList(TableNo::Patient).toStdString());
        ASSERT_TRUE(fields.ok());
        ASSERT_TRUE(db::createTable(m_path, *fields).ok());
        auto opened = db::Cursor::open(m_path, db::AccessMode::Exclusive);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        m_rows = std::move(*opened);
    }

    // m_dir must stay declared before m_path, because members are initialised in declaration order
    // and m_path is made from m_dir.
    db::testing::TempDir m_dir;
    std::string m_path = m_dir.path("patient.dbf");
    std::unique_ptr<db::Cursor> m_rows;
};

TEST_F(RunningTotalRows, EachRuleWritesTheRowAsATableOfCases) {
    using Change = std::function<db::Status(db::Cursor&)>;
    // start sets fields as text in any form the cursor accepts ("3/5/2024", "100"). expected is
    // the text read back after post: numbers with two decimals, dates as YYYYMMDD, logicals as T
    // or F. A field absent from start stays blank.
    struct Case {
        const char* what;
        Values start;
        Change change;
        Values expected;
    } cases[] = {
        {"a charge on a new patient",
         {},
         [](db::Cursor& r) {
             db::Status s = AddToPatient(r, MoneyTotal::Charges, 100);
             // The second rule runs only if the first succeeded; otherwise the first failure is
             // what the case returns.
             return s ? NoteVisits(r, day(3, 4), day(3, 4)) : s;
         },
         {{"CHARGES", "100.00"},
          {"BALANCE", "100.00"},
          {"BAL_FLAG", "T"},
          {"FIRST_DATE", "20240304"},
          {"LAST_DATE", "20240304"}}},
        {"a payment that settles the balance becomes the last payment",
         {{"CHARGES", "100"}, {"BALANCE", "100"}, {"LAST_PMT", "0"}},
         [](db::Cursor& r) {
             db::Status s = AddToPatient(r, MoneyTotal::Payments, -100);
             // The -100 payment takes the balance from 100 to 0.00, which clears BAL_FLAG. With no
             // LAST_PDATE stored, the payment becomes the last payment.
             return s ? NotePayment(r, -100, day(3, 4)) : s;
         },
         {{"PAYMENTS", "-100.00"},
          {"BALANCE", "0.00"},
          {"BAL_FLAG", "F"},
          {"LAST_PMT", "-100.00"},
          {"LAST_PDATE", "20240304"}}},
        {"an earlier payment leaves the last payment",
         {{"LAST_PMT", "-20"}, {"LAST_PDATE", "3/5/2024"}},
         [](db::Cursor& r) { return NotePayment(r, -50, day(3, 2)); },
         {{"LAST_PMT", "-20.00"}, {"LAST_PDATE", "20240305"}}},
        {"a zero last payment of a later day stays",
         {{"LAST_PMT", "0"}, {"LAST_PDATE", "3/9/2024"}},
         [](db::Cursor& r) { return NotePayment(r, -50, day(3, 5)); },
         {{"LAST_PMT", "0.00"}, {"LAST_PDATE", "20240309"}}},
        {"the balance is the sum of charges and payments, whatever it was",
         {{"CHARGES", "10"}, {"PAYMENTS", "-4"}, {"BALANCE", "99"}},
         [](db::Cursor& r) { return AddToPatient(r, MoneyTotal::Charges, 5); },
         {{"CHARGES", "15.00"}, {"BALANCE", "11.00"}, {"BAL_FLAG", "T"}}},
        {"amounts are added to the cent, halves to even",
         {},
         [](db::Cursor& r) {
             // 0.125 and 0.375 are exact binary halves. 12.5 cents rounds to 12 and -37.5 to -38,
             // the even cent each time, giving a balance of 0.12 - 0.38 = -0.26.
             db::Status s = AddToPatient(r, MoneyTotal::Charges, 0.125);
             return s ? AddToPatient(r, MoneyTotal::Payments, -0.375) : s;
         },
         {{"CHARGES", "0.12"}, {"PAYMENTS", "-0.38"}, {"BALANCE", "-0.26"}}},
        {"a charge leaves the payments as stored",
         {},
         [](db::Cursor& r) { return AddToPatient(r, MoneyTotal::Charges, 5); },
         {{"CHARGES", "5.00"}, {"PAYMENTS", ""}, {"BALANCE", "5.00"}}},
        {"the family totals, on a patient who answers for others",
         {{"FAMILY_FEE", "5"}, {"FAMILY_BAL", "99"}, {"BALANCE", "7"}},
         [](db::Cursor& r) {
             // FAMILY_FEE becomes 5 + 30 = 35 and FAMILY_PAY becomes -10. FAMILY_BAL is recomputed
             // as 25, replacing the stored 99, while the patient's own BALANCE stays 7.
             db::Status s = AddToFamily(r, MoneyTotal::Charges, 30);
             return s ? AddToFamily(r, MoneyTotal::Payments, -10) : s;
         },
         {{"FAMILY_FEE", "35.00"},
          {"FAMILY_PAY", "-10.00"},
          {"FAMILY_BAL", "25.00"},
          {"BALANCE", "7.00"}}},
        {"visits move only outward, and a dateless line moves none",
         {{"FIRST_DATE", "3/5/2024"}, {"LAST_DATE", "3/5/2024"}},
         [](db::Cursor& r) {
             // Both dates start at 5 March. The dateless call moves nothing, and 7 March moves
             // only the last visit. Then 2 March moves the first visit, while 6 March, being
             // before the 7th, leaves the last visit alone.
             db::Status s = NoteVisits(r, 0, 0);
             if (s) s = NoteVisits(r, day(3, 7), day(3, 7));
             return s ? NoteVisits(r, day(3, 2), day(3, 6)) : s;
         },
         {{"FIRST_DATE", "20240302"}, {"LAST_DATE", "20240307"}}},
        {"the flag follows the stored balance",
         {{"BALANCE", "-0.01"}, {"BAL_FLAG", "F"}},
         [](db::Cursor& r) { return SetBalanceFlag(r); },
         {{"BAL_FLAG", "T"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh row on the one cursor, so no case sees another's values.
        ASSERT_TRUE(m_rows->append().ok());
        ASSERT_TRUE(setValues(*m_rows, c.start).ok());
        ASSERT_TRUE(c.change(*m_rows).ok());
        ASSERT_TRUE(m_rows->post().ok());
        for (const auto& [field, text] : c.expected)
            EXPECT_EQ(m_rows->asString(field), text.toStdString()) << field;
    }
}

}  // namespace
}  // namespace tolvenix::test
