// Finance-charge and contract runs over a small practice whose bills were entered through the
// bill session; afterwards the balance reset must rebuild exactly the totals the runs wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <cmath>
#include <map>

#include "bill_session_fixture.h"
#include "billing/balance_reset.h"
#include "billing/contracts/contract_run.h"
#include "billing/finance/finance_charge_run.h"
#include "core/cdx_pages.h"
#include "core/data/file_form_tables.h"
#include "core/data/whole_post.h"
#include "db/crash_steps.h"
#include "db/crashing_child.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

using Loss = db::FaultInjectingFileSystem::Loss;

class StopAfter : public RunProgress {
public:
    explicit StopAfter(int rows) : m_rows(rows) {}
    void step(int position, const QString&) override { m_position = position; }
    bool cancelled() override { return m_position >= m_rows; }

private:
    int m_rows;
    int m_position = 0;
};

class ChargeRuns : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        addCode("FIN", "CH", {{"DESC", "Finance Charge"}});
        addCode("CONT", "CH", {{"DESC", "Contract Payment"}});
        enter("SMITH1", {{"EXAM", "1/10/2024", "100"}, {"PAY", "2/20/2024", "30"}});
        enter("SMITH2", {{"EXAM", "3/1/2024", "200"}});
        enter("JONES1", {{"EXAM", "1/5/2024", "80"}});
    }
    struct Entry {
        const char* code;
        const char* date;
        const char* amount;
    };
    void enter(const QString& patient, std::initializer_list<Entry> entries) {
        auto s = session();
        ASSERT_TRUE(open(*s, patient));
        for (const Entry& e : entries)
            ASSERT_TRUE(line(*s, e.code, {{"DATE", e.date}, {"AMOUNT", e.amount}}))
                << messages.lastText().toStdString();
        ASSERT_TRUE(s->Close());
    }
    void setPatient(const char* code, const Values& values) {
        db::Cursor& p = practice[TableNo::Patient];
        ASSERT_TRUE(moveTo(p, "CODE", code));
        ASSERT_TRUE(p.edit().ok());
        ASSERT_TRUE(setValues(p, values).ok());
        ASSERT_TRUE(p.post().ok());
    }
    FinanceChargeInput finance() {
        FinanceChargeInput in;
        in.billingCode = "FIN";
        in.effectiveDate = QDate(2024, 3, 4);
        in.chargesThrough = QDate(2024, 2, 3);
        in.ratePercent = 1.5;
        return in;
    }
    RunOutcome runFinance(const FinanceChargeInput& in, RunProgress* progress = nullptr) {
        RunProgress quiet;
        return FinanceChargeRun(practice.files, progress ? *progress : quiet).Process(in);
    }
    RunOutcome runContracts(const ContractInput& in) {
        RunProgress quiet;
        return ContractRun(practice.files, quiet).Process(in);
    }
    // The totals the balance reset rebuilds, one line per row.
    std::string totals() {
        auto dump = [&](int table, const char* key, std::initializer_list<const char*> fields) {
            std::string out;
            auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
            EXPECT_TRUE(c.ok());
            for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next()) {
                out += (*c)->asString(key) + ":";
                for (const char* f : fields) {
                    const int i = (*c)->fieldIndex(f);
                    out += std::string(" ") + f + "=" +
                           ((*c)->fieldDef(i).type == db::FieldType::Numeric
                                ? QString::number((*c)->asNumber(i), 'f', 2).toStdString()
                                : (*c)->asString(i));
                }
                out += "\n";
            }
            return out;
        };
        return dump(TableNo::Invoice, "INVOICE", {"CHARGES", "PAYMENTS", "BALANCE"}) +
               dump(TableNo::Patient, "CODE",
                    {"CHARGES", "PAYMENTS", "BALANCE", "BAL_FLAG", "FAMILY_FEE", "FAMILY_PAY",
                     "FAMILY_BAL"}) +
               dump(TableNo::Contact, "CODE", {"FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"});
    }
    void expectResetKeepsTotals() {
        const std::string before = totals();
        FileFormTables tables(practice.files);
        MaintenanceProgress progress;
        ASSERT_TRUE(BalanceReset(tables, progress, nullptr).Run(false));
        EXPECT_EQ(totals(), before);
    }
    // The bills whose balance is not the sum of their lines, as "bill balance lines".
    std::vector<std::string> billsApartFromTheirLines() {
        std::map<long long, double> sums;
        auto lines = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status s = (*lines)->first(); s && !(*lines)->eof(); s = (*lines)->next())
            sums[std::llround((*lines)->asNumber("INVOICE"))] += (*lines)->asNumber("EXTENDED");
        std::vector<std::string> apart;
        auto bills = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::ReadOnly);
        for (db::Status s = (*bills)->first(); s && !(*bills)->eof(); s = (*bills)->next()) {
            const double balance = (*bills)->asNumber("BALANCE");
            const double sum = sums[std::llround((*bills)->asNumber("INVOICE"))];
            if (std::fabs(balance - sum) > 0.005)
                apart.push_back((*bills)->asString("INVOICE") + " " + std::to_string(balance) +
                                " " + std::to_string(sum));
        }
        return apart;
    }
    // Overwrites the last leaf of `tag` of the table's index (the practice closed meanwhile);
    // gives the sound index's bytes.
    QByteArray damageLastLeaf(int table, const char* tag) {
        const QString index = QString::fromStdString(practice.path(table)).chopped(3) + "cdx";
        practice.files.closeAll();
        QFile file(index);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray sound = file.readAll();
        const uint32_t leaf = RightmostLeaf(index, tag);
        EXPECT_NE(leaf, TagRoot(index, tag)) << "the tag has leaves below its root";
        EXPECT_TRUE(file.seek(leaf));
        EXPECT_EQ(file.write(QByteArray(512, char(0xA5))), 512);
        file.close();
        practice.open();
        return sound;
    }
    void putIndexBack(int table, const QByteArray& sound) {
        practice.files.closeAll();
        QFile file(QString::fromStdString(practice.path(table)).chopped(3) + "cdx");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(sound), sound.size());
        file.close();
        practice.open();
    }
    // The lines of the code, as "patient bill item extended type user".
    std::vector<std::string> linesOf(const char* code) {
        std::vector<std::string> out;
        auto c = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status s = (*c)->first(); s && !(*c)->eof(); s = (*c)->next())
            if ((*c)->asString("CODE") == code)
                out.push_back((*c)->asString("PATIENT") + " " + (*c)->asString("INVOICE") + " " +
                              (*c)->asString("ITEM") + " " + (*c)->asString("EXTENDED") + " " +
                              (*c)->asString("CODE_TYPE") + " " + (*c)->asString("USER_CODE"));
        return out;
    }
};

TEST_F(ChargeRuns, FinanceChargesCountOpenAmountsAndTheResetAgrees) {
    const RunOutcome out = runFinance(finance());
    ASSERT_EQ(out.kind, RunOutcome::Kind::Done) << out.message.toStdString();
    // SMITH1: 100 - 30 = 70 -> 1.05; SMITH2's charge is after the through date; JONES1 80 -> 1.20.
    EXPECT_EQ(out.written, 2);
    EXPECT_DOUBLE_EQ(out.total, 2.25);
    EXPECT_EQ(linesOf("FIN"),
              (std::vector<std::string>{"JONES1 3 2 1.20 CH DDS", "SMITH1 1 3 1.05 CH DDS"}));
    EXPECT_EQ(bill("1", "BALANCE"), "71.05");
    EXPECT_EQ(patient("SMITH1", "FAMILY_FEE"), "301.05");  // SMITH2's 200.00 included
    EXPECT_EQ(read(TableNo::Contact, "CODE", "G1", "FAMILY_BAL"), "81.20");
    EXPECT_NE(practice.files.Invoice, nullptr);  // the shared components are back
    EXPECT_NE(practice.files.Tran, nullptr);

    EXPECT_EQ(out.passedOver, 0);
    EXPECT_EQ(RunSummaryText(out), QString());

    // A second run for the same period charges nobody again, and says whom it passed over
    // and why.
    const RunOutcome again = runFinance(finance());
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.passedOver, 2);
    EXPECT_EQ(RunSummaryText(again),
              "2 patients were passed over: they already have a FIN line dated 3/4/2024.");
    EXPECT_EQ(linesOf("FIN").size(), 2u);
    expectResetKeepsTotals();
}

struct FinanceCase {
    double rate, minimumBalance, minimumCharge;
    QDate through;
    std::vector<std::string> lines;
};

class FinanceAmounts : public ChargeRuns, public ::testing::WithParamInterface<FinanceCase> {};

TEST_P(FinanceAmounts, ChargeFollowsRateMinimumsAndThroughDate) {
    const FinanceCase& c = GetParam();
    FinanceChargeInput in = finance();
    in.ratePercent = c.rate;
    in.minimumBalance = c.minimumBalance;
    in.minimumCharge = c.minimumCharge;
    in.chargesThrough = c.through;
    EXPECT_TRUE(runFinance(in).ok());
    EXPECT_EQ(linesOf("FIN"), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinanceAmounts,
                         ::testing::Values(
                             // No rate: nothing at all, whatever the minimum charge.
                             FinanceCase{0.0, 0.01, 5.00, QDate(2024, 2, 3), {}},
                             FinanceCase{
                                 1.5, 75.00, 0.00, QDate(2024, 2, 3), {"JONES1 3 2 1.20 CH DDS"}},
                             FinanceCase{1.5,
                                         0.01,
                                         2.00,
                                         QDate(2024, 2, 3),
                                         {"JONES1 3 2 2.00 CH DDS", "SMITH1 1 3 2.00 CH DDS"}},
                             // Through the effective date SMITH2's 200.00 counts too: 3.00.
                             FinanceCase{1.5,
                                         0.01,
                                         0.00,
                                         QDate(2024, 3, 4),
                                         {"JONES1 3 2 1.20 CH DDS", "SMITH1 1 3 1.05 CH DDS",
                                          "SMITH2 2 2 3.00 CH DDS"}}));

TEST_F(ChargeRuns, TypedSelectionsAreValuesNotExpressions) {
    FinanceChargeInput in = finance();
    in.patients.type1 = "X' OR TYPE1 <> 'X";
    EXPECT_EQ(runFinance(in).written, 0);
    in.patients.type1.clear();
    in.patients.from = "SMITH1";
    in.patients.to = "SMITH1";  // not SMITH2, though its code begins the same
    in.chargesThrough = QDate(2024, 3, 4);
    EXPECT_EQ(runFinance(in).written, 1);
    EXPECT_EQ(linesOf("FIN"), std::vector<std::string>{"SMITH1 1 3 1.05 CH DDS"});
}

TEST_F(ChargeRuns, AMissingGuarantorIsSkippedNotWrittenElsewhere) {
    setPatient("JONES1", {{"CLIENT", "NOBODY"}});
    const std::string delta = read(TableNo::Contact, "CODE", "DELTA", "FAMILY_FEE");
    const std::string g1 = read(TableNo::Contact, "CODE", "G1", "FAMILY_FEE");
    ASSERT_TRUE(runFinance(finance()).ok());
    EXPECT_EQ(read(TableNo::Contact, "CODE", "DELTA", "FAMILY_FEE"), delta);
    EXPECT_EQ(read(TableNo::Contact, "CODE", "G1", "FAMILY_FEE"), g1);
    EXPECT_EQ(patient("JONES1", "CHARGES"), "81.20");
}

TEST_F(ChargeRuns, RefusalsAndCancel) {
    FinanceChargeInput in = finance();
    in.billingCode = "NOPE";
    EXPECT_EQ(runFinance(in).message, InvalidBillingCodeText);

    {
        // Another cursor on the line file: the run refuses before writing anything.
        auto other = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(other.ok());
        const RunOutcome out = runFinance(finance());
        EXPECT_EQ(out.kind, RunOutcome::Kind::Refused);
        EXPECT_EQ(out.message, FinanceChargeExclusiveText);
        EXPECT_TRUE(linesOf("FIN").empty());
        EXPECT_NE(practice.files.Tran, nullptr);
    }

    StopAfter stop(1);
    const RunOutcome out = runFinance(finance(), &stop);
    EXPECT_EQ(out.kind, RunOutcome::Kind::Cancelled);
    EXPECT_EQ(out.stoppedAt, "SMITH1");  // code order: JONES1, SMITH1, SMITH2
    EXPECT_EQ(linesOf("FIN"), std::vector<std::string>{"JONES1 3 2 1.20 CH DDS"});
    // Started again, the run finishes the rest.
    EXPECT_EQ(runFinance(finance()).written, 1);
    expectResetKeepsTotals();
}

TEST_F(ChargeRuns, ContractInstalmentsMakeNewBills) {
    setPatient("SMITH1",
               {{"CONT_AMT", "100"}, {"CONT_PMT", "50"}, {"CONT_BILL", "60"}, {"CONT_BAL", "40"}});
    setPatient("SMITH2", {{"CONT_AMT", "300"}, {"CONT_PMT", "0"}, {"CONT_BAL", "300"}});
    setPatient(
        "JONES1",
        {{"CONT_AMT", "500"}, {"CONT_PMT", "50"}, {"CONT_BAL", "500"}, {"CONT_LDATE", "3/4/2024"}});
    ContractInput in;
    in.billingCode = "CONT";
    in.effectiveDate = QDate(2024, 3, 4);
    in.lastChargeBefore = QDate(2024, 3, 3);
    const RunOutcome out = runContracts(in);
    ASSERT_EQ(out.kind, RunOutcome::Kind::Done) << out.message.toStdString();
    EXPECT_EQ(out.written, 2);  // JONES1 was billed today already
    EXPECT_EQ(linesOf("CONT"),
              (std::vector<std::string>{"SMITH1 4 1 40.00 CH DDS", "SMITH2 5 1 0.00 CH DDS"}));
    EXPECT_EQ(patient("SMITH1", "CONT_BAL"), "0.00");
    EXPECT_EQ(patient("SMITH1", "CONT_BILL"), "100.00");
    EXPECT_EQ(patient("SMITH1", "CONT_LDATE"), "20240304");
    EXPECT_EQ(bill("4", "BALANCE"), "40.00");
    EXPECT_EQ(bill("4", "EMPLOYEE"), "DDS");
    EXPECT_EQ(bill("5", "EMPLOYEE"), "DDS");  // SMITH2 has no provider: the first employee
    EXPECT_NE(practice.files.Patient, nullptr);

    // Up to today: JONES1 is now due, SMITH2's instalment of today is not billed twice.
    in.lastChargeBefore = QDate(2024, 3, 4);
    EXPECT_EQ(runContracts(in).written, 1);
    EXPECT_EQ(linesOf("CONT").back(), "JONES1 6 1 50.00 CH DDS");
    expectResetKeepsTotals();
}

TEST_F(ChargeRuns, ContractRefusalsWriteNothing) {
    setPatient("SMITH1", {{"CONT_AMT", "100"}, {"CONT_PMT", "50"}, {"CONT_BAL", "100"}});
    ContractInput in;
    in.billingCode = "NOPE";
    in.lastChargeBefore = QDate(2024, 3, 3);
    EXPECT_EQ(runContracts(in).message, InvalidBillingCodeText);
    in.billingCode = "CONT";
    {
        auto other = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::Shared);
        ASSERT_TRUE(other.ok());
        const RunOutcome out = runContracts(in);
        EXPECT_EQ(out.kind, RunOutcome::Kind::Refused);
        EXPECT_EQ(out.message, ContractExclusiveText);
    }
    EXPECT_TRUE(linesOf("CONT").empty());
    EXPECT_NE(practice.files.Patient, nullptr);
    EXPECT_EQ(runContracts(in).written, 1);
}

// A damaged page under the last bill number stops the contract run before it writes anything:
// never a second bill 1 beside another patient's, its line stored with that number.
TEST_F(ChargeRuns, ADamagedPageUnderTheLastBillStopsTheContractRunBeforeItWrites) {
    setPatient("SMITH1", {{"CONT_AMT", "100"}, {"CONT_PMT", "50"}, {"CONT_BAL", "100"}});
    {
        // Enough bills that the tag has leaves below its root; the last lies in the last leaf.
        auto bills = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::Shared);
        ASSERT_TRUE(bills.ok());
        for (int n = 0; n < 1000; ++n)
            ASSERT_TRUE(addRow(**bills, {{"INVOICE", QString::number(100 + n)}}).ok());
    }
    const std::string before = totals();
    const int bills = rows(TableNo::Invoice), lines = rows(TableNo::Tran);
    const QString index =
        QString::fromStdString(practice.path(TableNo::Invoice)).chopped(3) + "cdx";
    practice.files.closeAll();
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    file.close();
    DamageLeafHolding(practice.path(TableNo::Invoice), "INVOICE", uint32_t(bills));
    practice.open();

    ContractInput in;
    in.billingCode = "CONT";
    in.effectiveDate = QDate(2024, 3, 4);
    in.lastChargeBefore = QDate(2024, 3, 3);
    const RunOutcome out = runContracts(in);
    EXPECT_EQ(out.kind, RunOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.contains("damaged")) << out.message.toStdString();
    EXPECT_TRUE(linesOf("CONT").empty());
    EXPECT_EQ(rows(TableNo::Invoice), bills);
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(totals(), before);

    // Sound again, the contract is billed on a bill after the last one.
    practice.files.closeAll();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(sound), sound.size());
    file.close();
    practice.open();
    EXPECT_EQ(runContracts(in).written, 1);
    EXPECT_EQ(bill("1100", "PATIENT"), "SMITH1");
}

// The charge line's item is one past the last of its bill. With the read of the bill's last
// line by item refused by the disk, the run stops before it writes anything and says why: never
// an item 1 beside the bill's own first line.
TEST_F(ChargeRuns, ARefusedReadOfTheLastItemStopsTheFinanceRunBeforeItWrites) {
    {
        // JONES1's bill, the first charged, with enough lines that its first and last items
        // lie in different leaves of the tag: placing on the bill reads the first, only the
        // look for the last item reads the other.
        auto more = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(more.ok());
        for (int item = 2; item <= 401; ++item)
            ASSERT_TRUE(addRow(**more, {{"INVOICE", "3"},
                                        {"ITEM", QString::number(item)},
                                        {"PATIENT", "JONES1"}})
                            .ok());
    }
    const QString index = QString::fromStdString(practice.path(TableNo::Tran)).chopped(3) + "cdx";
    const uint32_t leaf = LeafHolding(index.toStdString(), "ITEM", 404).page;
    ASSERT_NE(leaf, 0u);
    ASSERT_NE(leaf, LeafHolding(index.toStdString(), "ITEM", 4).page);
    const std::string before = totals();
    const int lines = rows(TableNo::Tran);
    {
        db::FaultInjectingFileSystem fs;
        practice.files.FileSystem = &fs;
        fs.failReadsOf(index.toStdString(), leaf + 1, 1);
        const RunOutcome out = runFinance(finance());
        fs.clear();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
        EXPECT_EQ(out.kind, RunOutcome::Kind::Failed) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QFileInfo(index).fileName()))
            << out.message.toStdString();
        EXPECT_EQ(out.written, 0);
    }
    practice.open();
    EXPECT_TRUE(linesOf("FIN").empty());
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(totals(), before);

    // Read again, each charge takes the item after its bill's last.
    EXPECT_EQ(runFinance(finance()).written, 2);
    EXPECT_EQ(linesOf("FIN"),
              (std::vector<std::string>{"JONES1 3 402 1.20 CH DDS", "SMITH1 1 3 1.05 CH DDS"}));
}

// A damaged page under the new bill's items stops the contract run before it writes its bill:
// never a bill without its line, nor totals without their bill.
TEST_F(ChargeRuns, ADamagedItemPageStopsTheContractRunWithEveryBillEqualToItsLines) {
    setPatient("SMITH1", {{"CONT_AMT", "1000"}, {"CONT_PMT", "100"}, {"CONT_BAL", "1000"}});
    {
        // Enough lines that the item tag has leaves below its root; the new bill's items lie
        // in the last.
        auto more = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(more.ok());
        for (int item = 2; item <= 401; ++item)
            ASSERT_TRUE(addRow(**more, {{"INVOICE", "3"},
                                        {"ITEM", QString::number(item)},
                                        {"PATIENT", "JONES1"}})
                            .ok());
    }
    const std::string before = totals();
    const int bills = rows(TableNo::Invoice), lines = rows(TableNo::Tran);
    const QByteArray sound = damageLastLeaf(TableNo::Tran, "ITEM");

    ContractInput in;
    in.billingCode = "CONT";
    in.effectiveDate = QDate(2024, 3, 4);
    in.lastChargeBefore = QDate(2024, 3, 3);
    const RunOutcome out = runContracts(in);
    EXPECT_EQ(out.kind, RunOutcome::Kind::Failed);
    EXPECT_EQ(out.stoppedAt, "SMITH1");
    EXPECT_TRUE(out.message.contains("damaged")) << out.message.toStdString();
    EXPECT_EQ(rows(TableNo::Invoice), bills);
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(patient("SMITH1", "CONT_BAL"), "1000.00");
    EXPECT_EQ(billsApartFromTheirLines(), std::vector<std::string>{});

    putIndexBack(TableNo::Tran, sound);
    EXPECT_EQ(runContracts(in).written, 1);
    EXPECT_EQ(linesOf("CONT"), std::vector<std::string>{"SMITH1 4 1 100.00 CH DDS"});
    EXPECT_EQ(patient("SMITH1", "CONT_BAL"), "900.00");
    EXPECT_EQ(billsApartFromTheirLines(), std::vector<std::string>{});
    expectResetKeepsTotals();
}

// A damaged page under the bill a finance charge goes on stops the run before it writes the
// charge's line: never a line its bill and its patient do not count.
TEST_F(ChargeRuns, ADamagedBillPageStopsTheFinanceRunWithNoLineAlone) {
    {
        // Enough bills that the bill tag has leaves below its root; JONES1's next bill lies in
        // the last.
        auto bills = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::Shared);
        ASSERT_TRUE(bills.ok());
        for (int n = 0; n < 1000; ++n)
            ASSERT_TRUE(addRow(**bills, {{"INVOICE", QString::number(100 + n)}}).ok());
    }
    enter("JONES1", {{"EXAM", "1/6/2024", "50"}});
    ASSERT_EQ(bill("1100", "PATIENT"), "JONES1");
    const std::string before = totals();
    const int lines = rows(TableNo::Tran);
    const QByteArray sound = damageLastLeaf(TableNo::Invoice, "INVOICE");

    const RunOutcome out = runFinance(finance());
    EXPECT_EQ(out.kind, RunOutcome::Kind::Failed);
    EXPECT_EQ(out.stoppedAt, "JONES1");
    EXPECT_TRUE(out.message.contains("damaged")) << out.message.toStdString();
    EXPECT_TRUE(linesOf("FIN").empty());
    EXPECT_EQ(rows(TableNo::Tran), lines);
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(billsApartFromTheirLines(), std::vector<std::string>{});

    // Sound again, the next run charges JONES1 (not passed over for a line left behind).
    putIndexBack(TableNo::Invoice, sound);
    const RunOutcome again = runFinance(finance());
    EXPECT_EQ(again.passedOver, 0);
    EXPECT_EQ(again.written, 2);
    EXPECT_EQ(billsApartFromTheirLines(), std::vector<std::string>{});
    expectResetKeepsTotals();
}

// A contract run's step cut at any change by a kill or a power cut (every write lost, or the
// ones before a torn one kept) leaves its rows all written or none: once the practice is
// opened again, it reads as before the run or as after it.
TEST_F(ChargeRuns, AStepCutAtAnyChangeLeavesAllOrNothing) {
    // SMITH2's instalment: a bill, its line, SMITH2's totals and contract, SMITH1's family.
    setPatient("SMITH2", {{"CONT_AMT", "300"}, {"CONT_PMT", "100"}, {"CONT_BAL", "300"}});
    ContractInput in;
    in.billingCode = "CONT";
    in.effectiveDate = QDate(2024, 3, 4);
    in.lastChargeBefore = QDate(2024, 3, 3);
    const std::filesystem::path folder =
        std::filesystem::path(practice.path(TableNo::Patient)).parent_path();
    const std::filesystem::path pristine = folder.string() + "_pristine";
    const std::filesystem::path stash = folder.string() + "_stash";
    const auto state = [&] {
        std::string out = totals() + patient("SMITH2", "CONT_BAL") + patient("SMITH2", "CONT_BILL");
        for (const std::string& line : linesOf("CONT")) out += "\n" + line;
        return out;
    };
    const auto putPristineBack = [&] {
        practice.files.closeAll();
        std::filesystem::remove_all(folder);
        std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
    };
    practice.files.closeAll();
    std::filesystem::remove_all(pristine);
    std::filesystem::copy(folder, pristine, std::filesystem::copy_options::recursive);
    const std::string before = state();
    int changes = 0;
    {
        db::FaultInjectingFileSystem counting;
        practice.files.FileSystem = &counting;
        practice.open();
        ASSERT_EQ(runContracts(in).written, 1);
        changes = counting.changes();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
    }
    const std::string after = state();
    ASSERT_NE(after, before);

    enum class Cut { Kill, PowerLost, PowerTorn };
    const db::testing::CrashSteps steps(3);
    SCOPED_TRACE(steps.repeat());
    for (Cut cut : {Cut::Kill, Cut::PowerLost, Cut::PowerTorn}) {
        for (int at = 1; at <= changes; ++at) {
            if (!steps.cuts(at, uint64_t(cut))) continue;
            SCOPED_TRACE("cut " + std::to_string(int(cut)) + " at change " + std::to_string(at));
            putPristineBack();
            std::filesystem::remove_all(stash);
            std::filesystem::create_directories(stash);
            const pid_t child = ::fork();
            if (child == 0) {
                db::FaultInjectingFileSystem faults;
                practice.files.FileSystem = &faults;
                practice.open();
                if (cut == Cut::Kill)
                    faults.crashAtChange(at);
                else
                    faults.powerCutAtChange(
                        at, cut == Cut::PowerLost ? Loss::Lost : Loss::Torn, {folder.string()},
                        stash.string(), steps.seed() + uint64_t(at));
                ::_exit(runContracts(in).written == 1 ? 1 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 4) << "the power cut could not be made";
            // The dead child's hold on its files may outlive it by a moment.
            for (int table : {TableNo::Patient, TableNo::Invoice, TableNo::Tran})
                (void)db::testing::openOnceLetGo(practice.path(table), db::AccessMode::Exclusive,
                                                 500);
            // As the opening does: every table opened, then a step left half done taken back.
            practice.open();
            const db::Status settled = SettleWholePosts(db::FileSystem::posix(), folder.string());
            ASSERT_TRUE(settled.ok()) << settled.message();
            const std::string now = state();
            EXPECT_TRUE(now == before || now == after) << now;
            EXPECT_EQ(billsApartFromTheirLines(), std::vector<std::string>{});
        }
    }
    putPristineBack();
    practice.open();
    std::filesystem::remove_all(pristine);
    std::filesystem::remove_all(stash);
}

// An amount a run sums or carries whose bytes are not a number (a line's, a bill's, a
// patient's) stops the run at its patient with the damage named, before anything is written:
// never a charge reckoned from 0.00 in its place, nor a patient passed over for it.
TEST_F(ChargeRuns, AnAmountThatIsNoNumberStopsTheRunBeforeItWrites) {
    struct Case {
        const char* what;
        bool contract;
        int table;
        const char* keyField;
        const char* key;
        const char* field;
    };
    const Case cases[] = {
        {"finance, a line's amount", false, TableNo::Tran, "PATIENT", "JONES1", "EXTENDED"},
        {"finance, a bill's balance", false, TableNo::Invoice, "PATIENT", "JONES1", "BALANCE"},
        {"finance, the patient's charges", false, TableNo::Patient, "CODE", "JONES1", "CHARGES"},
        {"contract, its balance", true, TableNo::Patient, "CODE", "JONES1", "CONT_BAL"},
        {"contract, its instalment", true, TableNo::Patient, "CODE", "JONES1", "CONT_PMT"},
        {"contract, the patient's charges", true, TableNo::Patient, "CODE", "JONES1", "CHARGES"},
        {"contract, the party's fees", true, TableNo::Contact, "CODE", "G1", "FAMILY_FEE"},
    };
    // JONES1 is first in code order and owes on a contract; SMITH1 is due too.
    for (const char* who : {"JONES1", "SMITH1"})
        setPatient(who, {{"CONT_AMT", "100"}, {"CONT_PMT", "50"}, {"CONT_BAL", "100"}});
    const std::filesystem::path folder =
        std::filesystem::path(practice.path(TableNo::Patient)).parent_path();
    const std::filesystem::path pristine = folder.string() + "_sound";
    practice.files.closeAll();
    std::filesystem::remove_all(pristine);
    std::filesystem::copy(folder, pristine, std::filesystem::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        practice.files.closeAll();
        std::filesystem::remove_all(folder);
        std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
        practice.open();
        damageNumber(c.table, c.keyField, c.key, c.field);
        const std::string before = totals() + patient("JONES1", "CONT_BAL");
        const int lines = rows(TableNo::Tran), bills = rows(TableNo::Invoice);

        ContractInput contract;
        contract.billingCode = "CONT";
        contract.effectiveDate = QDate(2024, 3, 4);
        contract.lastChargeBefore = QDate(2024, 3, 3);
        const RunOutcome out = c.contract ? runContracts(contract) : runFinance(finance());
        EXPECT_EQ(out.kind, RunOutcome::Kind::Failed);
        EXPECT_EQ(out.stoppedAt, "JONES1");
        EXPECT_TRUE(out.message.contains("damaged") && out.message.contains(c.field))
            << out.message.toStdString();
        EXPECT_EQ(out.written, 0);
        EXPECT_EQ(rows(TableNo::Tran), lines);
        EXPECT_EQ(rows(TableNo::Invoice), bills);
        EXPECT_EQ(totals() + patient("JONES1", "CONT_BAL"), before);
    }
    practice.files.closeAll();
    std::filesystem::remove_all(folder);
    std::filesystem::copy(pristine, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(pristine);
    practice.open();
}

}  // namespace
}  // namespace tolvenix::test
