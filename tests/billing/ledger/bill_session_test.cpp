// Opening and closing bills: numbering, header checks, holds, the totals written at the close.
#include <gtest/gtest.h>

#include "billing/ledger/bill_texts.h"
#include "bill_session_fixture.h"
#include "core/cdx_pages.h"
#include "core/other_workstation.h"

namespace tolvenix::test {
namespace {

// The fixture only joins gtest to the practice files and helpers of BillPractice.
class BillSessionTest : public ::testing::Test, public BillPractice {};

TEST_F(BillSessionTest, ANewBillIsNumberedMadeAtOnceAndGoesAgainWhenClosedEmpty) {
    auto s = session();
    QStringList alerts;
    // Called with the patient's code when Open makes a bill row.
    s->NewBillMade = [&](const QString& patient) { alerts << patient; };
    ASSERT_TRUE(open(*s, "SMITH1"));
    EXPECT_EQ(s->billNumber(), 1) << "the first bill of an empty file";
    EXPECT_EQ(bill("1", "PATIENT"), "SMITH1") << "posted at once";
    // The new bill row carries its tax rate before it has any line.
    EXPECT_EQ(bill("1", "TAX_RATE"), "6.25000");
    EXPECT_EQ(alerts, QStringList{"SMITH1"});
    ASSERT_TRUE(s->Close());
    // Closing a bill with no lines deletes its row, which bill() reports as "<missing>".
    EXPECT_EQ(bill("1", "PATIENT"), "<missing>");

    // Numbers go on from the highest bill, also one typed by hand.
    ASSERT_TRUE(open(*s, "SMITH1", "41"));
    // With a line, the bill survives the close, so 41 remains the highest number.
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "10"}}));
    ASSERT_TRUE(s->Close());
    ASSERT_TRUE(open(*s, "SMITH1"));
    // The next number is the highest plus one: 41 gives 42.
    EXPECT_EQ(s->billNumber(), 42);
    ASSERT_TRUE(s->Close());
}

TEST_F(BillSessionTest, HeaderChecksNameTheFieldToCorrect) {
    {
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1", "7"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "10"}}));
        ASSERT_TRUE(s->Close());
    }
    // One refused header: the message expected and the field the user is sent back to.
    struct Case {
        const char* name;
        BillHeader header;
        QString message;
        HeaderField focus;
    };
    // The last case relies on bill 7, made above for SMITH1.
    const Case cases[] = {
        {"unknown patient", {"NOBODY", "", QDate(2024, 3, 4), "DDS"}, BillText::kInvalidPatient,
         HeaderField::Patient},
        {"a number that is no number", {"SMITH1", "X1", QDate(2024, 3, 4), "DDS"},
         BillText::kMissingInvoiceNumber, HeaderField::Bill},
        {"no date", {"SMITH1", "", QDate(), "DDS"}, BillText::kMissingDate, HeaderField::Date},
        {"unknown provider", {"SMITH1", "", QDate(2024, 3, 4), "NOONE"},
         BillText::kInvalidProvider, HeaderField::Provider},
        {"another patient's bill", {"SMITH2", "7", QDate(2024, 3, 4), "DDS"},
         BillText::kNotThisPatientsBill, HeaderField::Bill},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session per case, so one refusal leaves nothing behind for the next.
        auto s = session();
        messages.clear();
        HeaderField focus = HeaderField::None;
        EXPECT_FALSE(s->Open(c.header, &focus));
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(focus, c.focus);
        EXPECT_FALSE(s->isOpen());
    }
    // Only bill 7 exists: none of the refused openings added a row.
    EXPECT_EQ(rows(TableNo::Invoice), 1) << "no bill was made by a refused opening";
    // The bill of another patient names its patient in the header.
    auto s = session();
    BillHeader header{"SMITH2", "7", QDate(2024, 3, 4), "DDS"};
    EXPECT_FALSE(s->Open(header));
    // Open writes the bill's owning patient back into the header even though it refuses.
    EXPECT_EQ(header.patient, "SMITH1");
}

TEST_F(BillSessionTest, AMissingResponsiblePartyOpensNothingAndHoldsNothing) {
    // The patient names a responsible party, GONE, that has no row in the contact file.
    ASSERT_TRUE(addRow(practice[TableNo::Patient],
                       {{"CODE", "LOST1"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GONE"}})
                    .ok());
    auto s = session();
    HeaderField focus = HeaderField::None;
    EXPECT_FALSE(open(*s, "LOST1", {}, &focus));
    EXPECT_EQ(messages.lastText(), BillText::kPartyNotOnFile.arg("GONE"));
    EXPECT_EQ(focus, HeaderField::Patient);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
    // The contact file still holds two rows, so nothing was added for GONE.
    EXPECT_EQ(rows(TableNo::Contact), 2);
}

TEST_F(BillSessionTest, ClosingWritesTheBillFamilyAndPatientTotalsAndTheTaxLine) {
    auto s = session();
    ASSERT_TRUE(open(*s, "SMITH2"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "100"}}));
    ASSERT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10.10"}, {"UNITS", "2"}, {"DATE", "3/6/2024"}}));
    ASSERT_TRUE(line(*s, "ADJ", {{"AMOUNT", "-10"}}));
    ASSERT_TRUE(line(*s, "PAY", {{"AMOUNT", "50"}, {"DATE", "3/8/2024"}}));
    ASSERT_TRUE(s->Close());
    // Charges are 100 + 10.10 × 2 − 10 = 110.20, and only the GOODS line is taxable, 20.20.
    EXPECT_EQ(bill("1", "CHARGES"), "110.20") << "the adjustment counts as a charge";
    EXPECT_EQ(bill("1", "PAYMENTS"), "-50.00");
    EXPECT_EQ(bill("1", "TAXABLE"), "20.20");
    // 20.20 at 6.25% is 1.2625, kept as 1.26; the balance is 110.20 + 1.26 − 50 = 61.46.
    EXPECT_EQ(bill("1", "TAX"), "1.26");
    EXPECT_EQ(bill("1", "BALANCE"), "61.46");
    EXPECT_EQ(patient("SMITH2", "CHARGES"), "111.46") << "the patient's charges hold the tax";
    EXPECT_EQ(patient("SMITH2", "PAYMENTS"), "-50.00");
    EXPECT_EQ(patient("SMITH2", "BALANCE"), "61.46");
    EXPECT_EQ(patient("SMITH2", "BAL_FLAG"), "T");
    // The first date is the bill's date, the last date the latest charge, 3/6, and the last
    // payment that of 3/8.
    EXPECT_EQ(patient("SMITH2", "FIRST_DATE"), "20240304");
    EXPECT_EQ(patient("SMITH2", "LAST_DATE"), "20240306");
    EXPECT_EQ(patient("SMITH2", "LAST_PDATE"), "20240308");
    EXPECT_EQ(patient("SMITH2", "LAST_PMT"), "-50.00");
    // SMITH1 is SMITH2's responsible party, so the family totals land on SMITH1's row.
    EXPECT_EQ(patient("SMITH1", "FAMILY_FEE"), "111.46");
    EXPECT_EQ(patient("SMITH1", "FAMILY_PAY"), "-50.00");
    EXPECT_EQ(patient("SMITH1", "FAMILY_BAL"), "61.46");
    EXPECT_EQ(patient("SMITH1", "CHARGES"), "") << "the responsible patient's own totals stay";

    auto tax = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
    ASSERT_TRUE(tax.ok());
    ASSERT_TRUE(moveTo(**tax, "TAXFLAG", "Y"));
    EXPECT_EQ((*tax)->asString("CODE"), "TAX");
    EXPECT_EQ((*tax)->asString("EXTENDED"), "1.26");

    // Taking the taxable lines away takes the tax line away at the next close.
    ASSERT_TRUE(open(*s, "SMITH2", "1"));
    ASSERT_TRUE(moveTo(s->lines(), "CODE", "GOODS"));
    // With GOODS gone nothing is taxable, so the next close writes no tax line.
    ASSERT_TRUE(s->DeleteLine());
    ASSERT_TRUE(s->Close());
    EXPECT_EQ(bill("1", "TAX"), "0.00");
    // 100 − 10 = 90, with no tax now.
    EXPECT_EQ(patient("SMITH2", "CHARGES"), "90.00");
    EXPECT_EQ(patient("SMITH1", "FAMILY_FEE"), "90.00");
    auto again = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
    EXPECT_FALSE(moveTo(**again, "TAXFLAG", "Y"));
}

// A bill whose lines cannot be read (a damaged page of their index) does not open: its new
// lines would be numbered after a part of them. The opening says so and the bill is kept, with
// its totals as they were.
TEST_F(BillSessionTest, ABillWhoseLinesCannotBeReadIsToldAndKept) {
    // The rows are put straight into the file; bill 2's CHARGES of 100 is there to show that the
    // refused opening keeps it.
    ASSERT_TRUE(addRow(practice[TableNo::Invoice], {{"INVOICE", "1"}, {"PATIENT", "SMITH1"}}));
    ASSERT_TRUE(addRow(practice[TableNo::Invoice],
                       {{"INVOICE", "2"}, {"PATIENT", "SMITH2"}, {"CHARGES", "100"}}));
    uint32_t line2 = 0;
    {
        auto own = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(own.ok()) << own.status().message();
        // Bill 1's lines come first in the item order, so bill 2's lie in a leaf below the root.
        for (int item = 1; item <= 300; ++item)
            ASSERT_TRUE(addRow(**own, {{"INVOICE", "1"}, {"ITEM", QString::number(item)},
                                       {"PATIENT", "SMITH1"}, {"CODE", "EXAM"}}));
        ASSERT_TRUE(addRow(**own, {{"INVOICE", "2"}, {"ITEM", "1"}, {"PATIENT", "SMITH2"},
                                   {"CODE", "EXAM"}, {"EXTENDED", "100"}}));
        // The record number of bill 2's only line, whose index leaf is then damaged.
        line2 = (*own)->recordNumber();
    }
    practice.files.closeAll();
    // The index is damaged with every file closed, then the practice is opened again.
    DamageLeafHolding(practice.path(TableNo::Tran), "ITEM", line2);
    practice.open();

    auto s = session();
    messages.clear();
    EXPECT_FALSE(open(*s, "SMITH2", "2"));
    EXPECT_FALSE(s->isOpen());
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    // Bill 2's row and totals are as they were before the opening.
    EXPECT_EQ(bill("2", "PATIENT"), "SMITH2");
    EXPECT_EQ(bill("2", "CHARGES"), "100.00");
}

TEST_F(BillSessionTest, TotalsChangedElsewhereWhileABillIsOpenSurvive) {
    auto first = session();
    auto second = session();
    ASSERT_TRUE(open(*first, "SMITH1"));
    // Both bills fall on SMITH1's family while both are open.
    ASSERT_TRUE(open(*second, "SMITH2")) << "two windows of one program share the family";
    ASSERT_TRUE(line(*first, "EXAM", {{"AMOUNT", "30"}}));
    ASSERT_TRUE(line(*second, "EXAM", {{"AMOUNT", "40"}}));
    ASSERT_TRUE(second->Close());
    ASSERT_TRUE(first->Close());
    // The family fee is 30 + 40 = 70 even though the second session closed first.
    EXPECT_EQ(patient("SMITH1", "FAMILY_FEE"), "70.00");
    EXPECT_EQ(patient("SMITH1", "CHARGES"), "30.00");
    EXPECT_EQ(patient("SMITH2", "CHARGES"), "40.00");
}

// The closing weighs its last payment against the patient's row as it is then, by the same rule
// as every other writer: of two payments on one day the one stored first stays.
TEST_F(BillSessionTest, APaymentOfTheSameDayStoredMeanwhileStaysTheLastPayment) {
    auto first = session();
    auto second = session();
    ASSERT_TRUE(open(*first, "SMITH2"));
    ASSERT_TRUE(open(*second, "SMITH2"));
    ASSERT_TRUE(line(*first, "PAY", {{"AMOUNT", "20"}, {"DATE", "3/8/2024"}}));
    ASSERT_TRUE(line(*second, "PAY", {{"AMOUNT", "30"}, {"DATE", "3/8/2024"}}));
    // Both payments are of 3/8; the first session closes first, so its payment is stored first.
    ASSERT_TRUE(first->Close());
    ASSERT_TRUE(second->Close());
    EXPECT_EQ(patient("SMITH2", "LAST_PDATE"), "20240308");
    // The -20 payment stored first stays the last payment, while the payments sum both: -20 + -30
    // = -50.
    EXPECT_EQ(patient("SMITH2", "LAST_PMT"), "-20.00");
    EXPECT_EQ(patient("SMITH2", "PAYMENTS"), "-50.00");

    // A later one moves it.
    ASSERT_TRUE(open(*first, "SMITH2"));
    ASSERT_TRUE(line(*first, "PAY", {{"AMOUNT", "5"}, {"DATE", "3/9/2024"}}));
    ASSERT_TRUE(first->Close());
    // A payment on a later day, 3/9, takes its place.
    EXPECT_EQ(patient("SMITH2", "LAST_PDATE"), "20240309");
    EXPECT_EQ(patient("SMITH2", "LAST_PMT"), "-5.00");
}

TEST_F(BillSessionTest, AnotherWorkstationIsRefusedTheHeldBillAndParty) {
    auto s = session();
    ASSERT_TRUE(open(*s, "JONES1", "5"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "30"}}));
    ASSERT_TRUE(s->Close());

    OtherWorkstation other;
    // Another workstation holds G1's contact row, the party responsible for JONES1.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Contact),
                           recordOf(practice.path(TableNo::Contact), "CODE", "G1")));
    HeaderField focus = HeaderField::None;
    EXPECT_FALSE(open(*s, "JONES1", "5", &focus));
    EXPECT_EQ(messages.lastText(), BillText::kPartyInUse);
    EXPECT_EQ(focus, HeaderField::Patient);
    other.releaseAll();

    // This time the other workstation holds bill 5's own row instead.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Invoice),
                           recordOf(practice.path(TableNo::Invoice), "INVOICE", "5")));
    EXPECT_FALSE(open(*s, "JONES1", "5", &focus));
    EXPECT_EQ(messages.lastText(), BillText::kBillInUse);
    EXPECT_EQ(focus, HeaderField::Bill);
    other.releaseAll();
    // The refused opening gave the party back.
    EXPECT_TRUE(other.hold(practice.path(TableNo::Contact),
                           recordOf(practice.path(TableNo::Contact), "CODE", "G1")));
}

TEST_F(BillSessionTest, EstimatesKeepTheirOwnFilesAndNeverTouchThePatient) {
    // session(true) opens an estimate rather than a bill.
    auto s = session(true);
    ASSERT_TRUE(open(*s, "SMITH1"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "100"}, {"EST_DONE", "T"}}));
    // A line without a date is refused as on a bill: billing the estimate could not copy it.
    LineColumn column = LineColumn::None;
    // The blank date is refused and the column is reported; the line stays in edit, so setting the
    // date and posting completes it.
    EXPECT_FALSE(line(*s, "CLEAN", {{"DATE", ""}}, &column));
    EXPECT_EQ(messages.lastText(), BillText::kInvalidDate);
    EXPECT_EQ(column, LineColumn::Date);
    ASSERT_TRUE(setValues(s->lines(), {{"DATE", "3/4/2024"}}).ok());
    ASSERT_TRUE(s->PostLine());
    ASSERT_TRUE(s->Close());
    EXPECT_EQ(rows(TableNo::Estimate), 1);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
    EXPECT_EQ(rows(TableNo::Tran), 0);
    EXPECT_EQ(rows(TableNo::Recall), 0) << "reminders come from bills only";
    EXPECT_EQ(patient("SMITH1", "CHARGES"), "");

    // Billing the estimate copies its done lines into a new bill and marks them billed.
    auto b = session();
    ASSERT_TRUE(open(*b, "SMITH1"));
    // Estimate 1 is copied: only EXAM is marked done, so CLEAN stays unbilled.
    ASSERT_TRUE(b->CopyEstimateLines(1));
    ASSERT_TRUE(b->Close());
    EXPECT_EQ(bill("1", "CHARGES"), "100.00");
    EXPECT_EQ(rows(TableNo::Tran), 1);
    auto est = db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::ReadOnly);
    ASSERT_TRUE(moveTo(**est, "CODE", "EXAM"));
    EXPECT_TRUE((*est)->asBool("EST_BILLED"));
    ASSERT_TRUE(moveTo(**est, "CODE", "CLEAN"));
    EXPECT_FALSE((*est)->asBool("EST_BILLED"));
}

// An estimate line stored without a date before dates were required cannot be billed: the
// conversion bills every other done line and names the one it left.
TEST_F(BillSessionTest, BillingAnEstimateNamesTheLinesItCouldNotBill) {
    auto s = session(true);
    ASSERT_TRUE(open(*s, "SMITH1"));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "100"}, {"EST_DONE", "T"}}));
    ASSERT_TRUE(line(*s, "CLEAN", {{"AMOUNT", "60"}, {"EST_DONE", "T"}}));
    ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "40"}, {"EST_DONE", "T"}}));
    ASSERT_TRUE(s->Close());
    {
        auto old = db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::Shared);
        ASSERT_TRUE(old.ok());
        ASSERT_TRUE(moveTo(**old, "CODE", "CLEAN"));
        ASSERT_TRUE((*old)->edit().ok());
        // The CLEAN line's date is blanked in the file directly, bypassing the date check of line
        // entry.
        ASSERT_TRUE((*old)->setBlank("DATE").ok());
        ASSERT_TRUE((*old)->post().ok());
    }

    auto b = session();
    ASSERT_TRUE(open(*b, "SMITH1"));
    QStringList left;
    EXPECT_FALSE(b->CopyEstimateLines(1, &left));
    // The line left out is named by its item number and code.
    EXPECT_EQ(left, QStringList{"item 2 (CLEAN)"});
    ASSERT_TRUE(b->Close());
    EXPECT_EQ(rows(TableNo::Tran), 2);
    // Only the two EXAM lines are billed: 100 + 40.
    EXPECT_EQ(bill("1", "CHARGES"), "140.00");
    auto est = db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::ReadOnly);
    int billed = 0;
    for (db::Status st = (*est)->first(); st && !(*est)->eof(); st = (*est)->next())
        if ((*est)->asBool("EST_BILLED")) ++billed;
    EXPECT_EQ(billed, 2);
    ASSERT_TRUE(moveTo(**est, "CODE", "CLEAN"));
    EXPECT_FALSE((*est)->asBool("EST_BILLED"));
}

// Billing an estimate copies each done line under the bill's own numbering and rules (stock
// taken), a code made compound since as its parts, and marks every copied line billed.
TEST_F(BillSessionTest, BillingAnEstimateNumbersTakesStockAndSplitsCompoundCodes) {
    auto s = session(true);
    ASSERT_TRUE(open(*s, "SMITH1"));
    ASSERT_TRUE(line(*s, "STOCK", {{"UNITS", "2"}, {"EST_DONE", "T"}}));
    ASSERT_TRUE(line(*s, "GOODS", {{"EST_DONE", "T"}}));
    ASSERT_TRUE(s->Close());
    {
        auto old = db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::Shared);
        ASSERT_TRUE(old.ok());
        ASSERT_TRUE(moveTo(**old, "CODE", "GOODS"));
        ASSERT_TRUE((*old)->edit().ok());
        // The GOODS line is renamed KIT in the estimate, the code that is now split into parts
        // when billed.
        ASSERT_TRUE((*old)->setString("CODE", "KIT").ok());
        ASSERT_TRUE((*old)->post().ok());
    }

    auto b = session();
    ASSERT_TRUE(open(*b, "SMITH1"));
    QStringList left;
    EXPECT_TRUE(b->CopyEstimateLines(1, &left));
    EXPECT_TRUE(left.isEmpty());
    ASSERT_TRUE(b->Close());
    auto tran = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
    ASSERT_TRUE(tran.ok());
    QStringList billed;
    for (db::Status st = (*tran)->first(); st && !(*tran)->eof(); st = (*tran)->next())
        billed << QStringLiteral("%1 %2 x%3")
                      .arg((*tran)->asNumber("ITEM"))
                      .arg(QString::fromStdString((*tran)->asString("CODE")).trimmed())
                      .arg((*tran)->asNumber("UNITS"));
    // The STOCK line is item 1, and the KIT line became items 2 and 3, numbered on from it.
    EXPECT_EQ(billed, (QStringList{"1 STOCK x2", "2 EXAM x1", "3 STOCK x2"}));
    // On hand has dropped by the units of both STOCK lines.
    EXPECT_EQ(code("STOCK", "ON_HAND"), "6.00000");
    auto est = db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::ReadOnly);
    for (db::Status st = (*est)->first(); st && !(*est)->eof(); st = (*est)->next())
        EXPECT_TRUE((*est)->asBool("EST_BILLED"));

    // Billed lines are not billed again.
    auto again = session();
    ASSERT_TRUE(open(*again, "SMITH1"));
    // With nothing left to copy, the copy still succeeds and adds no line: the count stays 3.
    EXPECT_TRUE(again->CopyEstimateLines(1));
    EXPECT_EQ(rows(TableNo::Tran), 3);
}

TEST_F(BillSessionTest, EachSessionPricesWithItsOwnPatientsFeeSchedule) {
    // EXAM costs 80 on the PPO schedule that SMITH2 uses and 100 for SMITH1.
    setFee("EXAM", "PPO", {{"AMOUNT", "80"}});
    auto smith1 = session();
    auto smith2 = session();
    ASSERT_TRUE(open(*smith1, "SMITH1"));
    ASSERT_TRUE(open(*smith2, "SMITH2"));
    EXPECT_EQ(smith2->feeScheduleCode(), "PPO");
    ASSERT_TRUE(smith1->NewLine());
    ASSERT_TRUE(smith1->lines().setString("CODE", "EXAM").ok());
    ASSERT_TRUE(smith1->SetCodeDefaults());
    EXPECT_EQ(smith1->lines().asNumber("AMOUNT"), 100);
    ASSERT_TRUE(smith2->NewLine());
    ASSERT_TRUE(smith2->lines().setString("CODE", "EXAM").ok());
    ASSERT_TRUE(smith2->SetCodeDefaults());
    EXPECT_EQ(smith2->lines().asNumber("AMOUNT"), 80);
    // SMITH1's session still prices at 100 after SMITH2's priced, so the two sessions do not share
    // a schedule.
    ASSERT_TRUE(smith1->SetCodeDefaults());
    EXPECT_EQ(smith1->lines().asNumber("AMOUNT"), 100);
    // The unposted lines are cancelled so nothing is left in edit.
    smith1->CancelLine();
    smith2->CancelLine();
}

}  // namespace
}  // namespace tolvenix::test
