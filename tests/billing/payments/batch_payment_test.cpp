// Batch payments end to end: staged amounts, the lines written, every staging field zero
// afterwards, and totals the balance reset agrees with.
#include <gtest/gtest.h>

#include <QFile>

#include "bill_session_fixture.h"
#include "billing/balance_reset.h"
#include "billing/payments/batch_payment.h"
#include "core/data/file_form_tables.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

class BatchPayments : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        enter("SMITH1", {"EXAM"});          // bill 1: 100.00
        enter("SMITH2", {"EXAM", "EXAM"});  // bill 2: 2 x 100.00, SMITH1 answers for it
    }
    void enter(const QString& patient, std::initializer_list<const char*> codes) {
        auto s = session();
        ASSERT_TRUE(open(*s, patient));
        for (const char* code : codes)
            ASSERT_TRUE(line(*s, code, {{"DATE", "2/1/2024"}, {"AMOUNT", "100"}}))
                << messages.lastText().toStdString();
        ASSERT_TRUE(s->Close());
    }
    BatchHeader header(double amount) {
        return {"smith1", "", "PAY", "WO", QDate(2024, 3, 4), "Check 123", amount, ""};
    }
    // Every staged amount of the bill and line files, summed in size.
    double stagedTotal() {
        double total = 0;
        for (int table : {TableNo::Invoice, TableNo::Tran}) {
            auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
            for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next())
                for (const char* f : {"VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "VALUE6"})
                    if ((*c)->fieldIndex(f) >= 0) total += std::fabs((*c)->asNumber(f));
        }
        return total;
    }
    // "bill item code extended notes" of the lines of the codes PAY and WO.
    std::vector<std::string> payments() {
        std::vector<std::string> out;
        auto c = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next()) {
            const std::string code = (*c)->asString("CODE");
            if (code != "PAY" && code != "WO") continue;
            out.push_back((*c)->asString("INVOICE") + " " + (*c)->asString("ITEM") + " " + code +
                          " " + (*c)->asString("EXTENDED") + " " + (*c)->asString("AMOUNT") + " " +
                          *(*c)->memoText("NOTES") + " " + (*c)->asString("USER_CODE"));
        }
        return out;
    }
    static QByteArray fileBytes(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The reset writes 0.00 where nothing was ever written.
    static std::string blankAsZero(const std::string& text) { return text.empty() ? "0.00" : text; }
    std::string totals() {
        std::string out;
        for (const char* code : {"SMITH1", "SMITH2"})
            for (const char* f : {"CHARGES", "PAYMENTS", "BALANCE", "BAL_FLAG", "FAMILY_FEE",
                                  "FAMILY_PAY", "FAMILY_BAL"})
                out += blankAsZero(patient(code, f)) + " ";
        for (const char* number : {"1", "2"})
            for (const char* f : {"CHARGES", "PAYMENTS", "BALANCE"}) out += bill(number, f) + " ";
        return out;
    }
    void expectResetKeepsTotals() {
        const std::string before = totals();
        FileFormTables tables(practice.files);
        MaintenanceProgress progress;
        ASSERT_TRUE(BalanceReset(tables, progress, nullptr).Run(false));
        EXPECT_EQ(totals(), before);
    }
};

TEST_F(BatchPayments, WholeBillsGetOneNewItemEach) {
    {  // the batch window closes (its cursors too) before the reset
        BatchPayment batch(practice.files);
        ASSERT_TRUE(batch.SetData(header(150))) << messages.lastText().toStdString();
        EXPECT_EQ(batch.patientText(), "SMITH1 - Smith, Ann ");
        const auto bills = batch.bills(false);
        ASSERT_EQ(bills.size(), 2u);
        ASSERT_TRUE(batch.SetBillAmounts(bills[0].recno, 100, 0));
        ASSERT_TRUE(batch.SetBillAmounts(bills[1].recno, 50, 20));
        EXPECT_DOUBLE_EQ(batch.applied(), 150);
        EXPECT_DOUBLE_EQ(batch.unapplied(), 0);
        EXPECT_DOUBLE_EQ(batch.writeOffTotal(), 20);
        EXPECT_DOUBLE_EQ(batch.bills(false)[1].balance, 130);
        EXPECT_GT(stagedTotal(), 0);

        double remainder = -1;
        ASSERT_TRUE(batch.Finish(&remainder));
        EXPECT_DOUBLE_EQ(remainder, 0);
        EXPECT_EQ(payments(), (std::vector<std::string>{"1 2 PAY -100.00 100.00 Check 123 DDS",
                                                        "2 3 PAY -50.00 50.00 Check 123 DDS",
                                                        "2 3 WO -20.00 20.00 Check 123 DDS"}));
        EXPECT_EQ(stagedTotal(), 0);
        EXPECT_EQ(bill("1", "BALANCE"), "0.00");
        EXPECT_EQ(bill("2", "BALANCE"), "130.00");
        EXPECT_EQ(patient("SMITH1", "BAL_FLAG"), "F");
        EXPECT_EQ(patient("SMITH1", "FAMILY_BAL"), "130.00");
        EXPECT_EQ(patient("SMITH1", "LAST_PMT"), "-100.00");
        EXPECT_EQ(read(TableNo::Firm, "APPLY_PMT", "PAY", "APPLY_WO"), "WO");
    }
    expectResetKeepsTotals();
}

// A last payment of 0.00 is a last payment: only a blank one, or one without its date, is none.
TEST_F(BatchPayments, AnOlderPaymentLeavesALaterLastPaymentOfZero) {
    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patients, "CODE", "SMITH1"));
    ASSERT_TRUE(patients.edit().ok());
    ASSERT_TRUE(setValues(patients, {{"LAST_PMT", "0"}, {"LAST_PDATE", "3/9/2024"}}).ok());
    ASSERT_TRUE(patients.post().ok());

    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
    ASSERT_TRUE(batch.SetBillAmounts(batch.bills(false)[0].recno, 100, 0));
    ASSERT_TRUE(batch.Finish());
    EXPECT_EQ(patient("SMITH1", "PAYMENTS"), "-100.00");
    EXPECT_EQ(patient("SMITH1", "LAST_PMT"), "0.00");
    EXPECT_EQ(patient("SMITH1", "LAST_PDATE"), "20240309");
}

TEST_F(BatchPayments, LineAmountsReplaceBillAmountsAndBack) {
    {  // the batch window closes (its cursors too) before the reset
        BatchPayment batch(practice.files);
        ASSERT_TRUE(batch.SetData(header(100)));
        const uint32_t twoLines = batch.bills(false)[1].recno;
        ASSERT_TRUE(batch.SetBillAmounts(twoLines, 50, 0));
        auto lines = batch.lines(twoLines);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_DOUBLE_EQ(lines[0].balance, 100);

        ASSERT_TRUE(batch.SetLineAmounts(lines[0].recno, 30, 0));  // the bill's 50 gives way
        ASSERT_TRUE(batch.SetLineAmounts(lines[1].recno, 20, 5));
        EXPECT_DOUBLE_EQ(batch.applied(), 50);
        EXPECT_DOUBLE_EQ(batch.writeOffTotal(), 5);
        EXPECT_DOUBLE_EQ(batch.bills(false)[1].payment, 50);
        EXPECT_TRUE(batch.bills(false)[1].byLine);

        ASSERT_TRUE(batch.SetBillAmounts(twoLines, 80, 0));  // the line amounts give way
        EXPECT_DOUBLE_EQ(batch.applied(), 80);
        EXPECT_DOUBLE_EQ(batch.writeOffTotal(), 0);
        EXPECT_DOUBLE_EQ(batch.lines(twoLines)[1].payment, 0);

        ASSERT_TRUE(batch.SetLineAmounts(lines[0].recno, 40, 0));
        ASSERT_TRUE(batch.SetLineAmounts(lines[1].recno, 0, 10));
        EXPECT_DOUBLE_EQ(batch.applied(), 40);
        double remainder = 0;
        ASSERT_TRUE(batch.Finish(&remainder));
        EXPECT_DOUBLE_EQ(remainder, 60);
        EXPECT_EQ(payments(), (std::vector<std::string>{"2 1 PAY -40.00 40.00 Check 123 DDS",
                                                        "2 2 WO -10.00 10.00 Check 123 DDS"}));
        EXPECT_EQ(stagedTotal(), 0);
        EXPECT_EQ(bill("2", "BALANCE"), "150.00");
    }
    expectResetKeepsTotals();
}

TEST_F(BatchPayments, CancelLeavesNothingStaged) {
    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(100)));
    const auto bills = batch.bills(false);
    ASSERT_TRUE(batch.SetBillAmounts(bills[0].recno, 60, 0));
    ASSERT_TRUE(batch.SetLineAmounts(batch.lines(bills[1].recno)[0].recno, 40, 0));
    EXPECT_GT(stagedTotal(), 0);
    batch.Cancel();
    EXPECT_EQ(stagedTotal(), 0);
    EXPECT_TRUE(payments().empty());
    EXPECT_FALSE(batch.started());
}

TEST_F(BatchPayments, OverApplyWarnsAndWriteOffsLeaveUnappliedAlone) {
    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(0)));
    const auto bills = batch.bills(false);
    messages.clear();
    ASSERT_TRUE(batch.SetBillAmounts(bills[0].recno, 0, 25));
    EXPECT_DOUBLE_EQ(batch.unapplied(), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_TRUE(batch.SetBillAmounts(bills[1].recno, 10, 0));
    EXPECT_DOUBLE_EQ(batch.unapplied(), -10);
    EXPECT_EQ(messages.lastText(), OverAppliedText);
    ASSERT_TRUE(batch.SetBillAmounts(bills[1].recno, 0.0004, 0));  // too small to stage
    EXPECT_DOUBLE_EQ(batch.unapplied(), 0);
    batch.Cancel();
}

TEST_F(BatchPayments, PaymentCodesMarkInsurersPaidAndTheStatement) {
    addCode("PST", "PP", {{"PAT_STMT", "T"}, {"INS2_PMT", "T"}});
    db::Cursor& bills = practice[TableNo::Invoice];
    ASSERT_TRUE(moveTo(bills, "INVOICE", "1"));
    ASSERT_TRUE(bills.edit().ok());
    ASSERT_TRUE(setValues(bills, {{"INS1_CODE", "DELTA"},
                                  {"INS1_BILL", "T"},
                                  {"INS2_CODE", "DELTA"},
                                  {"INS2_BILL", "T"},
                                  {"BILL_PAT", "F"}})
                    .ok());
    ASSERT_TRUE(bills.post().ok());
    {
        BatchPayment batch(practice.files);
        BatchHeader h = header(30);
        h.paymentCode = "PST";
        ASSERT_TRUE(batch.SetData(h));
        const auto rows = batch.bills(false);
        ASSERT_TRUE(batch.SetBillAmounts(rows[0].recno, 10, 0));  // insurer 1 billed, not paid
        ASSERT_TRUE(batch.SetBillAmounts(rows[1].recno, 20, 0));  // no insurer billed
        batch.Cancel();
        EXPECT_NE(bill("1", "INS2_PAID"), "T");  // a cancelled payment marks nothing
        ASSERT_TRUE(batch.SetData(h));
        ASSERT_TRUE(batch.SetBillAmounts(rows[0].recno, 10, 0));
        ASSERT_TRUE(batch.SetBillAmounts(rows[1].recno, 20, 0));
        ASSERT_TRUE(batch.Finish());
    }
    EXPECT_EQ(bill("1", "INS2_PAID"), "T");
    EXPECT_NE(bill("1", "INS1_PAID"), "T");
    EXPECT_EQ(bill("1", "BILL_PAT"), "F");  // insurer 1 is still due
    EXPECT_EQ(bill("2", "BILL_PAT"), "T");
}

TEST_F(BatchPayments, HeaderRefusals) {
    struct Case {
        BatchHeader header;
        QString message;
        BatchField focus;
    } cases[] = {
        {{"NOBODY", "", "PAY", "WO", QDate(2024, 3, 4), "", 1, ""},
         InvalidPatientText,
         BatchField::Patient},
        {{"SMITH1", "99", "PAY", "WO", QDate(2024, 3, 4), "", 1, ""},
         InvalidBillNumberText,
         BatchField::Bill},
        {{"SMITH1", "2", "PAY", "WO", QDate(2024, 3, 4), "", 1, ""},
         BillOfAnotherPatientText,
         BatchField::Bill},
        {{"SMITH1", "", "NOPE", "WO", QDate(2024, 3, 4), "", 1, ""},
         InvalidPaymentCodeText,
         BatchField::PaymentCode},
        {{"SMITH1", "", "PAY", "WO", QDate(2024, 3, 4), "", 1, "NOONE"},
         InvalidEmployeeText,
         BatchField::Provider},
        {{"SMITH1", "", "PAY", "WO", QDate(), "", 1, ""}, InvalidDateEnteredText, BatchField::Date},
    };
    for (const Case& c : cases) {
        BatchPayment batch(practice.files);
        BatchField focus = BatchField::None;
        EXPECT_FALSE(batch.SetData(c.header, &focus));
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(focus, c.focus) << c.message.toStdString();
    }
    BatchPayment batch(practice.files);
    BatchHeader ok = header(5);
    ok.bill = "1";
    ASSERT_TRUE(batch.SetData(ok));
    EXPECT_EQ(batch.startingBill(), batch.bills(false)[0].recno);
    batch.Cancel();
}

// The new item of a bill paid as a whole is one past its last line. With the read of that line
// refused by the disk, the payment stops before it writes anything and says why: never an item
// 1 beside the bill's own first line.
TEST_F(BatchPayments, ARefusedReadOfTheLastLineStopsTheWholeBillPayment) {
    const std::string table = practice.path(TableNo::Tran);
    {
        // Bill 2's last line far from its first, in another block of rows: the range on the
        // bill reads its first, the last is read alone.
        auto lines = db::Cursor::open(table, db::AccessMode::Shared);
        ASSERT_TRUE(lines.ok());
        for (int n = 0; n < 1000; ++n)
            ASSERT_TRUE(addRow(**lines, {{"INVOICE", QString::number(100 + n)}}).ok());
        ASSERT_TRUE(addRow(**lines, {{"INVOICE", "2"}, {"ITEM", "3"}, {"PATIENT", "SMITH2"}}).ok());
    }
    const QByteArray sound = fileBytes(table);
    const uint64_t headerLength = uint8_t(sound[8]) | uint8_t(sound[9]) << 8;
    const uint64_t rowLength = uint8_t(sound[10]) | uint8_t(sound[11]) << 8;
    const uint64_t lastLine = headerLength + 1003 * rowLength;
    const std::string before = totals();
    db::FaultInjectingFileSystem fs;
    practice.files.FileSystem = &fs;
    {
        BatchPayment batch(practice.files);
        ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
        ASSERT_TRUE(batch.SetBillAmounts(batch.bills(false)[1].recno, 100, 0));
        fs.failReadsOf(table, lastLine + 1, 1);
        const db::Status s = batch.Finish();
        fs.clear();
        EXPECT_EQ(s.kind(), db::ErrorKind::Io) << s.message();
        EXPECT_NE(s.message().find(table), std::string::npos) << s.message();
        EXPECT_TRUE(payments().empty());
        EXPECT_EQ(fileBytes(table), sound);
        EXPECT_EQ(totals(), before);
    }
    practice.files.FileSystem = &db::FileSystem::posix();

    // Read again, the payment takes the item after the bill's last.
    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
    ASSERT_TRUE(batch.SetBillAmounts(batch.bills(false)[1].recno, 100, 0));
    ASSERT_TRUE(batch.Finish());
    EXPECT_EQ(payments(), std::vector<std::string>{"2 4 PAY -100.00 100.00 Check 123 DDS"});
}

// A bill's payment line, its totals, the patient's and the party's go in together: a write of
// the patient refused by the disk leaves no line that the totals do not count.
TEST_F(BatchPayments, ARefusedWriteOfThePatientLeavesNoPaymentLine) {
    const std::string before = totals();
    db::FaultInjectingFileSystem fs;
    practice.files.FileSystem = &fs;
    {
        BatchPayment batch(practice.files);
        ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
        ASSERT_TRUE(batch.SetBillAmounts(batch.bills(false)[1].recno, 100, 0));
        const double staged = stagedTotal();
        fs.failWritesTo(practice.path(TableNo::Patient));
        const db::Status s = batch.Finish();
        fs.clear();
        EXPECT_EQ(s.kind(), db::ErrorKind::Io) << s.message();
        EXPECT_TRUE(payments().empty());
        EXPECT_EQ(totals(), before);
        EXPECT_EQ(stagedTotal(), staged);  // still there, for the payment to be finished
    }
    practice.files.FileSystem = &db::FileSystem::posix();
    expectResetKeepsTotals();
}

// A bill whose amounts are not numbers is told, never listed as owing nothing; amounts staged
// by line that are not numbers stop the payment's start, never read as none staged.
TEST_F(BatchPayments, ABillWhoseAmountIsNoNumberIsToldNotListed) {
    damageNumber(TableNo::Invoice, "INVOICE", "2", "PAYMENTS");
    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
    EXPECT_TRUE(batch.bills(true).empty());
    EXPECT_TRUE(messages.lastText().contains("PAYMENTS")) << messages.lastText().toStdString();

    damageNumber(TableNo::Invoice, "INVOICE", "1", "VALUE5");
    messages.clear();
    BatchPayment again(practice.files);
    EXPECT_FALSE(again.SetData(header(100)));
    EXPECT_TRUE(messages.lastText().contains("does not hold a number") &&
                messages.lastText().contains("VALUE5"))
        << messages.lastText().toStdString();
}

struct DamagedTotal {
    int table;
    const char* keyField;
    const char* key;
    const char* field;
};

class DamagedTotals : public BatchPayments, public ::testing::WithParamInterface<DamagedTotal> {};

// A total the payment adds to whose bytes are not a number (damaged once the amounts are
// staged): Finish stops with the damage named and writes no line and no total.
TEST_P(DamagedTotals, FinishStopsBeforeItWrites) {
    const DamagedTotal& c = GetParam();
    BatchPayment batch(practice.files);
    ASSERT_TRUE(batch.SetData(header(100))) << messages.lastText().toStdString();
    ASSERT_TRUE(batch.SetBillAmounts(batch.bills(false)[0].recno, 100, 0));
    damageNumber(c.table, c.keyField, c.key, c.field);
    const std::string before = totals();
    const int lines = rows(TableNo::Tran);

    const db::Status s = batch.Finish();
    EXPECT_EQ(s.kind(), db::ErrorKind::Corrupt) << s.message();
    EXPECT_NE(s.message().find(c.field), std::string::npos) << s.message();
    EXPECT_TRUE(payments().empty());
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(totals(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, DamagedTotals,
    ::testing::Values(DamagedTotal{TableNo::Invoice, "INVOICE", "1", "CHARGES"},
                      DamagedTotal{TableNo::Patient, "CODE", "SMITH1", "PAYMENTS"},
                      DamagedTotal{TableNo::Patient, "CODE", "SMITH1", "FAMILY_PAY"}));

}  // namespace
}  // namespace tolvenix::test
