/*
 * Checks that the statement print choices stored on the practice record load back by mode.
 * Statements, estimates and the ledger each keep their own form and settings, and saving one
 * leaves the others alone. Saved text comes back normalized, and choices that are not remembered
 * come back at their defaults.
 */
#include "statement_practice.h"
#include "templates/statements/statement_firm_options.h"

namespace tolvenix {
namespace {

using test::StatementPracticeTest;

TEST_F(StatementPracticeTest, OptionsLoadFromThePracticeRecordByMode) {
    db::Cursor& firm = practice[TableNo::Firm];
    const QDate today(2026, 3, 9);
    StatementOptions fresh = LoadStatementOptions(firm, StatementMode::Statement, false, today);
    EXPECT_EQ(fresh.EffectiveDate, "3/9/2026");
    // With nothing saved, the balance-forward date lies 30 days before today: 3/9/2026 back 9 days
    // to 2/28, then 21 more to 2/7.
    EXPECT_EQ(fresh.BalanceForwardDate, "2/7/2026");
    EXPECT_TRUE(fresh.IncludeNotes);  // never set: notes show
    EXPECT_EQ(fresh.MinAccount, "0.00");
    // Until the practice chooses forms, the stock ones are offered (estimates have none).
    EXPECT_EQ(fresh.FormCode, "STATEMENT");
    EXPECT_EQ(LoadStatementOptions(firm, StatementMode::Ledger, false, today).FormCode, "LEDGER");

    // Each edit below is picked to show a normalization on reload: a lower-case form code, one
    // decimal place, and a minimum written in parentheses.
    StatementOptions o = fresh;
    o.FormCode = "stmt";
    o.MinAccount = "12.5";
    o.MinPatient = "(3)";
    o.Subtotals = SubtotalChoice::ByBill;
    o.IncludeNotes = false;
    o.BillingLog = true;
    o.SummarizeInsurancePayments = true;
    o.Sort = StatementSort::Zip;  // not remembered
    ASSERT_TRUE(SaveStatementOptions(firm, o).ok());
    StatementOptions back = LoadStatementOptions(firm, StatementMode::Statement, false, today);
    EXPECT_EQ(back.FormCode, "STMT");
    EXPECT_EQ(back.MinAccount, "12.50");
    // A parenthesized amount reads back as a negative with two decimals, so "(3)" becomes "-3.00".
    EXPECT_EQ(back.MinPatient, "-3.00");
    EXPECT_EQ(back.Subtotals, SubtotalChoice::ByBill);
    EXPECT_FALSE(back.IncludeNotes);
    EXPECT_TRUE(back.BillingLog);
    EXPECT_TRUE(back.SummarizeInsurancePayments);
    // The Zip sort saved above comes back as Code.
    EXPECT_EQ(back.Sort, StatementSort::Code);

    // Estimates: their own form, no minimums, no billing log; saving leaves the bill form and
    // the minimums alone.
    StatementOptions estimates = LoadStatementOptions(firm, StatementMode::Statement, true, today);
    EXPECT_TRUE(estimates.FormCode.isEmpty());
    EXPECT_TRUE(estimates.MinAccount.isEmpty());
    EXPECT_FALSE(estimates.BillingLog);
    estimates.FormCode = "EST";
    estimates.MinAccount = "99";
    // This save carries a form code and a minimum of 99, but only the form code is expected to
    // land.
    ASSERT_TRUE(SaveStatementOptions(firm, estimates).ok());
    EXPECT_EQ(LoadStatementOptions(firm, StatementMode::Statement, true, today).FormCode, "EST");
    back = LoadStatementOptions(firm, StatementMode::Statement, false, today);
    EXPECT_EQ(back.FormCode, "STMT");
    EXPECT_EQ(back.MinAccount, "12.50");

    // The ledger keeps its own choices and leaves the statement's alone.
    StatementOptions ledger = LoadStatementOptions(firm, StatementMode::Ledger, false, today);
    EXPECT_TRUE(ledger.MinAccount.isEmpty());
    EXPECT_FALSE(ledger.IncludeNotes);
    ledger.FormCode = "LEDGER";
    ledger.Ledger = LedgerShow::AgingOnly;
    ledger.Subtotals = SubtotalChoice::ByPatient;
    ledger.PageBreakBetweenPatients = true;
    ASSERT_TRUE(SaveStatementOptions(firm, ledger).ok());
    ledger = LoadStatementOptions(firm, StatementMode::Ledger, false, today);
    EXPECT_EQ(ledger.FormCode, "LEDGER");
    EXPECT_EQ(ledger.Ledger, LedgerShow::AgingOnly);
    EXPECT_EQ(ledger.Subtotals, SubtotalChoice::ByPatient);
    EXPECT_TRUE(ledger.PageBreakBetweenPatients);
    // The statement still reads ByBill, saved earlier, after the ledger stored ByPatient.
    EXPECT_EQ(LoadStatementOptions(firm, StatementMode::Statement, false, today).Subtotals,
              SubtotalChoice::ByBill);
}

}  // namespace
}  // namespace tolvenix
