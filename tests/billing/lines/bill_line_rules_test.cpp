// The rules of a bill line: defaults, checks with the column they select, stock, reminders,
// compound codes, co-pay share, the automatic write-off, rights, audit rows, item payments.
#include <gtest/gtest.h>

#include <algorithm>

#include "billing/ledger/bill_texts.h"
#include "bill_session_fixture.h"
#include "core/other_workstation.h"

namespace tolvenix::test {
namespace {

// Each test starts with SMITH1's bill already open in s, which the member initializer creates
// before SetUp runs. TearDown first cancels any line still in edit, since a refused line stays in
// Insert, and it ignores the close's result because some tests close the bill themselves.
class LineRules : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override { ASSERT_TRUE(open(*s, "SMITH1")); }
    void TearDown() override {
        s->CancelLine();
        (void)s->Close();
    }
    // The lines of the open bill in item order: code and extended amount.
    std::vector<std::pair<std::string, std::string>> billLines() {
        std::vector<std::pair<std::string, std::string>> out;
        db::Cursor& c = s->lines();
        // The walk moves the session's own lines cursor, so afterwards the cursor is past the last
        // line or on the move that failed.
        for (db::Status st = c.first(); st && !c.eof(); st = c.next())
            out.emplace_back(c.asString("CODE"), c.asString("EXTENDED"));
        return out;
    }
    std::unique_ptr<BillSession> s = session();
};

// Defaults come from the bill header: patient SMITH1, user DDS, and the date 2024-03-04 stored as
// 20240304. They also come from the code's own row. ITEM counts up 1, 2, 3 across the bill.
TEST_F(LineRules, NewLinesTakeTheNextItemAndTheDefaults) {
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "10"}}));
    db::Cursor& c = s->lines();
    EXPECT_EQ(c.asNumber("ITEM"), 1);
    EXPECT_EQ(c.asString("CLIENT"), "SMITH1");
    EXPECT_EQ(c.asString("USER_CODE"), "DDS");
    EXPECT_EQ(c.asString("EMPLOYEE"), "DDS");
    EXPECT_EQ(c.asString("DESC"), "EXAM desc");
    EXPECT_EQ(c.asString("CODE_TYPE"), "CH");
    EXPECT_EQ(c.asNumber("UNITS"), 1);
    EXPECT_EQ(c.asString("DATE"), "20240304");
    // The payment line keeps its date and provider as typed, and a PAY amount of 5 is stored as an
    // extended -5.00.
    ASSERT_TRUE(line(*s, "PAY", {{"AMOUNT", "5"}, {"DATE", "3/9/2024"}, {"EMPLOYEE", "RDH"}}));
    EXPECT_EQ(s->lines().asNumber("ITEM"), 2);
    EXPECT_EQ(s->lines().asString("EXTENDED"), "-5.00");
    // A line opened after it copies the last line's date 20240309 and provider RDH instead of the
    // header's. It is left in Insert for TearDown to cancel.
    ASSERT_TRUE(s->NewLine());
    EXPECT_EQ(s->lines().asString("DATE"), "20240309") << "the last line's date";
    EXPECT_EQ(s->lines().asString("EMPLOYEE"), "RDH") << "the last line's provider";
    EXPECT_EQ(s->lines().asNumber("ITEM"), 3);
}

// The shared patient cursor follows the billed patient on a bill's line post; one another
// window has in edit, and an estimate's lines, leave it where it is.
TEST_F(LineRules, ALinePostMovesTheSharedPatientCursorToThePatient) {
    // shared is the practice's own patient cursor, not one the session opened. Each phase first
    // parks it on JONES1, then checks where a line post leaves it.
    db::Cursor& shared = *practice.files.Patient;
    auto patientOf = [&] { return shared.asString("CODE"); };
    ASSERT_TRUE(moveTo(shared, "CODE", "JONES1"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "10"}}));
    EXPECT_EQ(patientOf(), "SMITH1");

    ASSERT_TRUE(moveTo(shared, "CODE", "JONES1"));
    // While this cursor holds a pending edit, a line post leaves it on JONES1. The cancel returns
    // it to browse for the estimate phase.
    ASSERT_TRUE(shared.edit().ok());
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "10"}}));
    EXPECT_EQ(patientOf(), "JONES1");
    shared.cancel();

    // This is an estimate session on another patient, open alongside s. Its line post also leaves
    // the shared cursor on JONES1.
    auto estimate = session(true);
    ASSERT_TRUE(open(*estimate, "SMITH2"));
    ASSERT_TRUE(line(*estimate, "EXAM", {{"AMOUNT", "10"}}));
    EXPECT_EQ(patientOf(), "JONES1");
    ASSERT_TRUE(estimate->Close());
}

// Each case is refused with its message and the column that gets the focus. The line stays in
// Insert for correction, so CancelLine drops it before the next case starts a new one.
TEST_F(LineRules, ARefusedLineNamesItsColumnAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        const char* code;
        Values values;
        QString message;
        LineColumn column;
    };
    // CLEAN makes a reminder row when posted and STOCK takes stock. A refused case that still
    // reached those steps would therefore leave a Recall row or an on-hand below 10.
    const Case cases[] = {
        {"no date", "CLEAN", {{"DATE", ""}}, BillText::kInvalidDate, LineColumn::Date},
        {"a year before 1900", "CLEAN", {{"DATE", "1/1/1899"}}, BillText::kInvalidDate,
         LineColumn::Date},
        {"no provider", "STOCK", {{"EMPLOYEE", "NOBODY"}}, BillText::kInvalidEmployee,
         LineColumn::Provider},
        {"no such code", "NOCODE", {}, BillText::kInvalidBillingCode, LineColumn::BillingCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineColumn column = LineColumn::None;
        EXPECT_FALSE(line(*s, c.code, c.values, &column));
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(s->lines().state(), db::CursorState::Insert) << "the line stays in edit";
        s->CancelLine();
    }
    // After the four refusals there is no line, no reminder, and STOCK's on-hand is still its
    // starting 10.
    EXPECT_EQ(rows(TableNo::Tran), 0);
    EXPECT_EQ(rows(TableNo::Recall), 0);
    EXPECT_EQ(code("STOCK", "ON_HAND"), "10.00000");
}

// Posting a line that names TAX makes the TAX code row with the description and type below. The
// line itself counts as an ordinary charge of 3 and has a blank TAXFLAG.
TEST_F(LineRules, TheTaxCodeIsMadeWhenALineNamesIt) {
    ASSERT_TRUE(line(*s, "TAX", {{"AMOUNT", "3"}}));
    EXPECT_EQ(code("TAX", "DESC"), "State Sales Tax");
    EXPECT_EQ(code("TAX", "CODE_TYPE"), "PC");
    EXPECT_EQ(s->lines().asString("TAXFLAG"), "") << "not the bill's tax line";
    EXPECT_EQ(s->values().totals.charges, 3);
}

// On-hand starts at 10 and follows each post. Two units take it to 8. Raising the line to 5 units
// takes 3 more, leaving 5. Moving the line to EXAM returns all 5, back to 10. Moving it back takes
// 5 again, and deleting it returns them, back to 10.
TEST_F(LineRules, StockFollowsUnitsCodesAndDeletions) {
    ASSERT_TRUE(line(*s, "STOCK", {{"AMOUNT", "5"}, {"UNITS", "2"}}));
    EXPECT_EQ(code("STOCK", "ON_HAND"), "8.00000");
    // INV_POSTED records that this line's units have been taken from stock.
    EXPECT_TRUE(s->lines().asBool("INV_POSTED"));
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(setValues(s->lines(), {{"UNITS", "5"}}).ok());
    ASSERT_TRUE(s->PostLine());
    EXPECT_EQ(code("STOCK", "ON_HAND"), "5.00000");
    // Another code: the units go back to the first.
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(setValues(s->lines(), {{"CODE", "EXAM"}}).ok());
    ASSERT_TRUE(s->PostLine());
    EXPECT_EQ(code("STOCK", "ON_HAND"), "10.00000");
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(setValues(s->lines(), {{"CODE", "STOCK"}}).ok());
    ASSERT_TRUE(s->PostLine());
    EXPECT_EQ(code("STOCK", "ON_HAND"), "5.00000");
    ASSERT_TRUE(s->DeleteLine());
    EXPECT_EQ(code("STOCK", "ON_HAND"), "10.00000");
}

// The first STOCK line posts and takes one unit, from 10 to 9. Another program then holds STOCK's
// code row, which blocks both a new STOCK line and deleting the posted one.
TEST_F(LineRules, ACodeRowHeldElsewhereRefusesTheLineAndItsDeletion) {
    ASSERT_TRUE(line(*s, "STOCK", {{"AMOUNT", "5"}}));
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(practice.path(TableNo::Code),
                           recordOf(practice.path(TableNo::Code), "CODE", "STOCK")));
    LineColumn column = LineColumn::None;
    EXPECT_FALSE(line(*s, "STOCK", {{"AMOUNT", "5"}}, &column));
    EXPECT_EQ(messages.lastText(), BillText::kCodeLocked);
    EXPECT_EQ(column, LineColumn::BillingCode);
    // The refused line is still in Insert. It is cancelled and the cursor moved onto the posted
    // line before the delete is tried.
    s->CancelLine();
    ASSERT_TRUE(s->lines().first().ok());
    EXPECT_FALSE(s->DeleteLine(&column));
    EXPECT_EQ(column, LineColumn::BillingCode);
    // After the release there is one line and stock stays at 9, so neither refused step touched
    // it.
    other.releaseAll();
    EXPECT_EQ(rows(TableNo::Tran), 1);
    EXPECT_EQ(code("STOCK", "ON_HAND"), "9.00000");
}

// The reminder row is dated 20060530, six months after the line's 11/30/2005. It carries the
// RECARE procedure and the code's description.
TEST_F(LineRules, AReminderCodeMakesAReminderRow) {
    ASSERT_TRUE(line(*s, "CLEAN", {{"AMOUNT", "60"}, {"DATE", "11/30/2005"}}));
    // A separate read-only cursor reads the Recall file as written, not through the session.
    auto recall = db::Cursor::open(practice.path(TableNo::Recall), db::AccessMode::ReadOnly);
    ASSERT_TRUE(recall.ok());
    ASSERT_TRUE(moveTo(**recall, "PATIENT", "SMITH1"));
    EXPECT_EQ((*recall)->asString("DATE"), "20060530");
    EXPECT_EQ((*recall)->asString("PROCEDURE"), "RECARE");
    EXPECT_EQ((*recall)->asString("RCL_TYPE"), "R");
    EXPECT_EQ((*recall)->asString("DESC"), "CLEAN desc");
    // Editing and re-posting the line does not add a second reminder.
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(s->PostLine());
    EXPECT_EQ(rows(TableNo::Recall), 1) << "only a new line makes one";
}

// KIT is replaced by its parts, EXAM at 100.00 and STOCK at 10.00 from the fee schedule, and has
// no line of its own. STOCK at 8 shows that the kit's STOCK part took 2 units.
TEST_F(LineRules, ACompoundCodeBecomesItsPartsPricedFromTheFeeSchedule) {
    ASSERT_TRUE(line(*s, "KIT"));
    const auto lines = billLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"EXAM", "100.00"}));
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"STOCK", "10.00"}));
    EXPECT_EQ(code("STOCK", "ON_HAND"), "8.00000");

    // LOOP names itself as its only part, so its expansion would never end. The line is refused
    // with kCompoundTooLong and the two KIT lines stay the only ones.
    addCode("LOOP", "CH", {{"COMPOUND", "T"}, {"CODE1", "LOOP"}, {"UNITS1", "1"}});
    EXPECT_FALSE(line(*s, "LOOP"));
    EXPECT_EQ(messages.lastText(), BillText::kCompoundTooLong);
    EXPECT_EQ(billLines().size(), 2u);
}

TEST_F(LineRules, CoPayFeeAndDeductibleComeFromThePatientAndTheFeeRow) {
    // With a fee of 150 and PERCENT 10, GetFee returns a co-pay of 15, which is 10% of 150. The
    // line's PAT_RESP still stays 0, because SMITH1 is not yet marked a co-pay patient.
    setFee("EXAM", "0", {{"AMOUNT", "150"}, {"CO_PAY", "0"}, {"PERCENT", "10"}, {"DEDUCT", "F"}});
    double fee = 0, coPay = 0;
    s->GetFee("EXAM", &fee, &coPay);
    EXPECT_EQ(fee, 150);
    EXPECT_EQ(coPay, 15);
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "150"}}));
    EXPECT_FALSE(s->lines().asBool("DEDUCT"));
    EXPECT_EQ(s->lines().asNumber("PAT_RESP"), 0) << "no co-pay share for this patient";
    // The bill is closed before the patient row is changed and opened again afterwards, so the new
    // co-pay flags are in place when it opens.
    s->CancelLine();
    ASSERT_TRUE(s->Close());

    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patients, "CODE", "SMITH1"));
    ASSERT_TRUE(patients.edit().ok());
    // CP_PATIENT T with CP_BASIC 20 later gives a share of 30.00, which is 20% of 150.
    ASSERT_TRUE(setValues(patients, {{"CP_PATIENT", "T"}, {"CP_BASIC", "20"}}).ok());
    ASSERT_TRUE(patients.post().ok());
    ASSERT_TRUE(open(*s, "SMITH1"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "150"}}));
    EXPECT_EQ(s->lines().asString("PAT_RESP"), "30.00");
}

TEST_F(LineRules, TheAutomaticWriteOffIsRoundedToCentsAndNeverWritesOffItself) {
    setFee("EXAM", "0", {{"WO_CODE", "wo"}, {"WO_PERCENT", "20"}});
    // WO's own fee row names WO at 50%, yet only four lines result: a write-off line makes no
    // write-off of its own.
    setFee("WO", "0", {{"WO_CODE", "WO"}, {"WO_PERCENT", "50"}});
    setFee("GOODS", "0", {{"WO_CODE", "WO"}, {"WO_PERCENT", "15"}});
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "99.99"}}));
    ASSERT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10.10"}}));
    const auto lines = billLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"WO", "-20.00"}));
    EXPECT_EQ(lines[3], (std::pair<std::string, std::string>{"WO", "-1.52"}));
}

// With the first two rights off, a posted bill refuses both editing and deleting its line, and the
// refused steps leave no audit row.
TEST_F(LineRules, RightsGuardPostedBillsAndAuditRowsKeepTheLineAsItWas) {
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "40"}}));
    ASSERT_TRUE(s->Close());
    s->setRights(false, false, true);
    // Bill number 1 is opened again and now counts as posted.
    ASSERT_TRUE(open(*s, "SMITH1", "1"));
    ASSERT_TRUE(s->postedBill());
    ASSERT_TRUE(s->lines().first().ok());
    EXPECT_FALSE(s->EditLine());
    EXPECT_EQ(messages.lastText(), BillText::kNoEditRight);
    EXPECT_FALSE(s->DeleteLine());
    EXPECT_EQ(messages.lastText(), BillText::kNoDeleteRight);
    EXPECT_EQ(rows(TableNo::Audit), 0);

    // With all rights on, the edit's audit row keeps the line as it was before the edit (40.00).
    // The delete's audit row keeps it as it was when deleted (45.00). The two rows appear in that
    // order.
    s->setRights(true, true, true);
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(setValues(s->lines(), {{"AMOUNT", "45"}}).ok());
    ASSERT_TRUE(s->PostLine());
    ASSERT_TRUE(s->DeleteLine());
    auto audit = db::Cursor::open(practice.path(TableNo::Audit), db::AccessMode::ReadOnly);
    ASSERT_TRUE(audit.ok());
    ASSERT_TRUE((*audit)->first().ok());
    EXPECT_EQ((*audit)->asString("AUDIT_DESC"), "Record Edited");
    EXPECT_EQ((*audit)->asString("AMOUNT"), "40.00") << "the line before the edit";
    EXPECT_EQ((*audit)->asString("AUDIT_USER"), "DDS");
    ASSERT_TRUE((*audit)->next().ok());
    EXPECT_EQ((*audit)->asString("AUDIT_DESC"), "Record Deleted");
    EXPECT_EQ((*audit)->asString("AMOUNT"), "45.00");
}

// The first line is EXAM, and its record number ties the payment to that charge. Item balances are
// turned on, so the last line of each item shows that item's balance.
TEST_F(LineRules, AnItemPaymentSharesTheChargesItem) {
    setFee("EXAM", "0", {{"AMOUNT", "120"}});
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "120"}}));
    ASSERT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10"}}));
    s->setShowItemBalances(true);
    ASSERT_TRUE(s->lines().first().ok());
    const uint32_t charge = s->lines().recordNumber();

    // The amount "(25.00)" is stored as -25.00. The first date becomes the payment line's date and
    // the second becomes the charge's aging date.
    ItemPayment payment{charge, 1, "(25.00)", "NOCODE", QDate(2024, 3, 5), QDate(2024, 3, 6),
                        "DDS", true, "by cheque"};
    // An unknown payment code is refused with the focus on Code. With the code fixed, an unknown
    // provider is refused with the focus on Provider.
    BillSession::PayField focus = BillSession::PayField::None;
    EXPECT_FALSE(s->PayItem(payment, &focus));
    EXPECT_EQ(messages.lastText(), BillText::kInvalidPaymentCode);
    EXPECT_EQ(focus, BillSession::PayField::Code);
    payment.code = "ADJ";
    payment.provider = "X";
    EXPECT_FALSE(s->PayItem(payment, &focus));
    EXPECT_EQ(focus, BillSession::PayField::Provider);
    payment.provider = "DDS";
    ASSERT_TRUE(s->PayItem(payment, &focus));

    // The payment line follows the charge under item 1, and the full flag raises the charge's
    // share to 120.00. Item 1's balance, 120 - 25 = 95.00, shows on the payment line, so the
    // charge line shows 0.00. GOODS keeps its own item balance of 10.00.
    db::Cursor& c = s->lines();
    ASSERT_TRUE(c.goTo(charge).ok());
    EXPECT_EQ(c.asString("PAT_RESP"), "120.00") << "a full payment";
    EXPECT_EQ(c.asString("AGE_DATE"), "20240306");
    EXPECT_EQ(c.asString("ITEM_BAL"), "0.00") << "not the last line of its item";
    ASSERT_TRUE(c.next().ok());
    EXPECT_EQ(c.asString("CODE"), "ADJ");
    EXPECT_EQ(c.asNumber("ITEM"), 1);
    EXPECT_EQ(c.asString("EXTENDED"), "-25.00") << "an amount in parentheses is negative";
    EXPECT_EQ(c.asString("ITEM_BAL"), "95.00");
    EXPECT_EQ(c.asString("DATE"), "20240305");
    ASSERT_TRUE(c.next().ok());
    EXPECT_EQ(c.asString("ITEM_BAL"), "10.00");
}

// The charge line's aging date and share change only with its payment: a payment line the
// rules refuse leaves the charge line as it was and no payment line.
TEST_F(LineRules, ARefusedItemPaymentLeavesTheChargeLineAsItWas) {
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "120"}, {"PAT_RESP", "20"}}));
    ASSERT_TRUE(s->lines().first().ok());
    const uint32_t charge = s->lines().recordNumber();
    // chargeLine reads the share and aging date from the Tran file itself, so it sees what was
    // written rather than the cursor's buffer.
    const auto chargeLine = [&] {
        return readField(practice.path(TableNo::Tran), "CODE", "EXAM", "PAT_RESP") + " " +
               readField(practice.path(TableNo::Tran), "CODE", "EXAM", "AGE_DATE");
    };
    const std::string before = chargeLine();
    const int lines = rows(TableNo::Tran);

    // No payment date: the payment line is refused.
    ItemPayment payment{charge, 1, "25.00", "ADJ", QDate(), QDate(2024, 3, 6), "DDS", true, ""};
    // The payment is refused for its blank date with kInvalidDate. Although it is marked full, the
    // charge keeps its share of 20 and its aging date, no line is added, and the cursor is back in
    // browse.
    EXPECT_FALSE(s->PayItem(payment));
    EXPECT_EQ(messages.lastText(), BillText::kInvalidDate);
    EXPECT_EQ(chargeLine(), before);
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(s->lines().state(), db::CursorState::Browse);
}

TEST_F(LineRules, ChartCodesMarkThePatientsChartsAtTheClose) {
    // CROWN marks chart code 5 and FILL marks chart code 1. The crown on tooth 33, outside the
    // chart, marks nothing.
    addCode("CROWN", "CH", {{"CHART_CODE", "5"}});
    addCode("FILL", "CH", {{"CHART_CODE", "1"}});
    ASSERT_TRUE(line(*s, "CROWN", {{"AMOUNT", "500"}, {"TOOTH", "A"}}));
    ASSERT_TRUE(line(*s, "FILL", {{"AMOUNT", "90"}, {"TOOTH", "3"}, {"SURFACE", "MO"}}));
    ASSERT_TRUE(line(*s, "CROWN", {{"AMOUNT", "500"}, {"TOOTH", "33"}}));
    // Re-posting the current line marks nothing a second time.
    ASSERT_TRUE(s->EditLine());
    ASSERT_TRUE(s->PostLine()) << "an edit marks nothing again";
    ASSERT_TRUE(s->Close());
    const std::string primary = patient("SMITH1", "CHART_PRIM");
    const std::string permanent = patient("SMITH1", "CHART_PERM");
    // Each chart is 1280 characters, 40 for each of 32 tooth positions. Primary tooth A is
    // position 5, so its crown's item 2 is at 4*40+2. The filling on tooth 3, surfaces MO, sets
    // items 10 and 11 of its block at 2*40+10.
    ASSERT_EQ(primary.size(), 1280u);
    ASSERT_EQ(permanent.size(), 1280u);
    EXPECT_EQ(primary[4 * 40 + 2], '1');
    EXPECT_EQ(permanent.substr(2 * 40 + 10, 10), "1100000000");
    // There are exactly two marks on the permanent chart, so neither the crown on 33 nor the
    // re-post added any.
    EXPECT_EQ(std::count(permanent.begin(), permanent.end(), '1'), 2);

    // An estimate's crown on tooth 5 leaves CHART_PERM as the bill's close left it.
    auto estimate = session(true);
    ASSERT_TRUE(open(*estimate, "SMITH1"));
    ASSERT_TRUE(line(*estimate, "CROWN", {{"AMOUNT", "500"}, {"TOOTH", "5"}}));
    ASSERT_TRUE(estimate->Close());
    EXPECT_EQ(patient("SMITH1", "CHART_PERM"), permanent) << "estimates leave the chart alone";
    // The bill is reopened so that TearDown has an open bill to cancel and close.
    ASSERT_TRUE(open(*s, "SMITH1"));
}

TEST_F(LineRules, InsurerPaymentsMarkTheInsurerPaidAtTheClose) {
    // SetUp's SMITH1 bill is closed and JONES1's opened. Its invoice row is then flagged INS1_BILL
    // through the practice's cursor while the bill stays open.
    ASSERT_TRUE(s->Close());
    ASSERT_TRUE(open(*s, "JONES1"));
    db::Cursor& bills = practice[TableNo::Invoice];
    ASSERT_TRUE(moveTo(bills, "PATIENT", "JONES1"));
    ASSERT_TRUE(bills.edit().ok());
    ASSERT_TRUE(setValues(bills, {{"INS1_BILL", "T"}}).ok());
    ASSERT_TRUE(bills.post().ok());
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "100"}, {"PAT_RESP", "20"}}));
    EXPECT_EQ(s->values().totals.insurancePortion, 50) << "the deductible of 50 comes first";
    // An INSP line of 50 is added. At the close, the bill shows INS1_PAID T, PENDING N and aging
    // type P.
    ASSERT_TRUE(line(*s, "INSP", {{"AMOUNT", "50"}}));
    ASSERT_TRUE(s->Close());
    EXPECT_EQ(bill("1", "INS1_PAID"), "T");
    EXPECT_EQ(bill("1", "PENDING"), "N");
    EXPECT_EQ(bill("1", "AGING_TYPE"), "P");
}

}  // namespace
}  // namespace tolvenix::test
