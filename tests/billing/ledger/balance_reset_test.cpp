// The balance reset's repair of doubled bill numbers, the tax lines it writes back, and its
// rewrites of bills, patients and guarantors put in place as one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bill_session_fixture.h"
#include "billing/balance_reset.h"
#include "core/cdx_pages.h"
#include "core/data/file_form_tables.h"
#include "core/maintenance/maintenance_work_files.h"
#include "db/crash_steps.h"
#include "db/crashing_child.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table.h"

namespace tolvenix::test {
namespace {

class BalanceResetTest : public ::testing::Test, public BillPractice {
protected:
    std::unique_ptr<db::Cursor> own(int table) {
        auto c = db::Cursor::open(practice.path(table), db::AccessMode::Shared);
        EXPECT_TRUE(c.ok()) << c.status().message();
        return c ? std::move(*c) : nullptr;
    }
    bool reset(DuplicateBillQuestion question = nullptr) {
        FileFormTables tables(practice.files);
        MaintenanceProgress progress;
        return BalanceReset(tables, progress, std::move(question)).Run(false);
    }
    // The visible rows in file order, one line each with the fields asked for.
    std::vector<std::string> rowsOf(int table, std::initializer_list<const char*> fields) {
        std::vector<std::string> out;
        auto c = own(table);
        for (db::Status s = c->first(); s && !c->eof(); s = c->next()) {
            std::string row;
            for (const char* f : fields) row += (row.empty() ? "" : " ") + c->asString(f);
            out.push_back(row);
        }
        return out;
    }
    // Bills (number, patient, responsible party) and their lines (number, patient, party, code,
    // amount), added without their rules on post: every total stays as it was.
    using Bill = std::tuple<const char*, const char*, const char*>;
    using Line = std::tuple<const char*, const char*, const char*, const char*, const char*>;
    void addBillsAndLines(std::initializer_list<Bill> billRows,
                          std::initializer_list<Line> lineRows) {
        auto bills = own(TableNo::Invoice);
        for (auto [number, patient, client] : billRows) {
            ASSERT_TRUE(addRow(*bills, {{"INVOICE", number}, {"PATIENT", patient},
                                        {"CLIENT", client},
                                        {"CLIENTTYPE", client == std::string("G1") ? "G" : "S"},
                                        {"DATE", "3/4/2024"}})
                            .ok());
        }
        auto lines = own(TableNo::Tran);
        for (auto [number, patient, client, code, amount] : lineRows) {
            ASSERT_TRUE(addRow(*lines, {{"INVOICE", number}, {"PATIENT", patient},
                                        {"CLIENT", client},
                                        {"CLIENTTYPE", client == std::string("G1") ? "G" : "S"},
                                        {"CODE", code}, {"DATE", "3/4/2024"},
                                        {"EXTENDED", amount}})
                            .ok());
        }
    }
};

// Bills sharing a number are taken in file order, whatever the bill file's current order (the
// shared one is by responsible party, which puts JONES1's G1 before SMITH1): the first keeps the
// number, another patient's first bill gets a new number and takes that patient's lines with
// it, and a patient's further bill of the number goes.
TEST_F(BalanceResetTest, DoubledBillNumbersAreRepairedInFileOrder) {
    addBillsAndLines({{"1005", "SMITH1", "SMITH1"}, {"1005", "JONES1", "G1"},
                      {"1005", "SMITH1", "SMITH1"}, {"1009", "SMITH1", "SMITH1"},
                      {"1009", "JONES1", "G1"}, {"1009", "JONES1", "G1"}},
                     {{"1005", "SMITH1", "SMITH1", "EXAM", "100"},
                      {"1005", "JONES1", "G1", "EXAM", "80"},
                      {"1005", "SMITH1", "SMITH1", "PAY", "-30"},
                      {"1009", "SMITH1", "SMITH1", "EXAM", "10"},
                      {"1009", "JONES1", "G1", "EXAM", "20"},
                      {"1009", "JONES1", "G1", "EXAM", "5"}});

    QStringList asked;
    ASSERT_TRUE(reset([&](const QString& earlier, const QString& later) {
        asked << earlier + " / " + later;
        return DuplicateBillAnswer{true, false};
    })) << messages.lastText().toStdString();
    EXPECT_EQ(asked.join('\n').toStdString(),
              "Billing: 1005, Patient: SMITH1 / Billing: 1005, Patient: JONES1\n"
              "Billing: 1005, Patient: SMITH1 / Billing: 1005, Patient: SMITH1\n"
              "Billing: 1009, Patient: SMITH1 / Billing: 1009, Patient: JONES1\n"
              "Billing: 1009, Patient: JONES1 / Billing: 1009, Patient: JONES1");
    EXPECT_EQ(rowsOf(TableNo::Invoice, {"INVOICE", "PATIENT", "CHARGES", "PAYMENTS"}),
              (std::vector<std::string>{"1005 SMITH1 100.00 -30.00", "1010 JONES1 80.00 0.00",
                                        "1009 SMITH1 10.00 0.00", "1011 JONES1 25.00 0.00"}));
    EXPECT_EQ(rowsOf(TableNo::Tran, {"INVOICE", "PATIENT", "EXTENDED"}),
              (std::vector<std::string>{"1005 SMITH1 100.00", "1010 JONES1 80.00",
                                        "1005 SMITH1 -30.00", "1009 SMITH1 10.00",
                                        "1011 JONES1 20.00", "1011 JONES1 5.00"}));
}

// A read the totals depend on that fails puts no total in place (totals from part of the rows
// would be wrong ones): the reset says that none changed, and stays owed.
TEST_F(BalanceResetTest, AFailedReadOfTheLinesPutsNoTotalInPlace) {
    addBillsAndLines({{"1005", "SMITH1", "SMITH1"}, {"1006", "JONES1", "G1"}}, {});
    {
        // Enough lines for the order by bill number to have leaves below its root.
        auto lines = own(TableNo::Tran);
        for (int n = 0; n < 300; ++n) {
            ASSERT_TRUE(addRow(*lines, {{"INVOICE", n % 2 ? "1006" : "1005"},
                                        {"PATIENT", n % 2 ? "JONES1" : "SMITH1"},
                                        {"CLIENT", n % 2 ? "G1" : "SMITH1"},
                                        {"CLIENTTYPE", n % 2 ? "G" : "S"},
                                        {"CODE", "EXAM"},
                                        {"DATE", "3/4/2024"},
                                        {"EXTENDED", "10"}})
                            .ok());
        }
    }
    practice.files.closeAll();
    const auto bytesOf = [&](int table) {
        std::ifstream in(practice.path(table), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string bills = bytesOf(TableNo::Invoice);
    const std::string patients = bytesOf(TableNo::Patient);
    const std::string guarantors = bytesOf(TableNo::Contact);
    // The lines of the last bill can no longer be read in bill-number order.
    DamageLeafHolding(practice.path(TableNo::Tran), "INVOICE", 300);

    EXPECT_FALSE(reset());
    EXPECT_TRUE(messages.lastText().startsWith(
        "Reset Balances could not put the new totals in place"))
        << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("No total has been changed."))
        << messages.lastText().toStdString();
    EXPECT_EQ(bytesOf(TableNo::Invoice), bills);
    EXPECT_EQ(bytesOf(TableNo::Patient), patients);
    EXPECT_EQ(bytesOf(TableNo::Contact), guarantors);
    EXPECT_TRUE(WorkFiles::ResetOwed(QString::fromStdString(practice.path(TableNo::Tran))));
}

// The rebuilt tax line carries the provider bill entry gives it: that of the bill's first line
// in item order that has one, else the bill's own provider; it ages from the bill's date.
TEST_F(BalanceResetTest, TheRebuiltTaxLineCarriesTheBillsProvider) {
    for (const char* provider : {"RDH", "DDS"}) {
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "100"}, {"EMPLOYEE", "DDS"}}))
            << messages.lastText().toStdString();
        ASSERT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10.10"}, {"EMPLOYEE", provider}}));
        ASSERT_TRUE(s->Close());
    }
    // Bill 1: the goods line comes first in item order although it is later in the file.
    // Bill 2: no line names a provider.
    auto lines = own(TableNo::Tran);
    for (db::Status s = lines->first(); s && !lines->eof(); s = lines->next()) {
        if (lines->asString("TAXFLAG") == "Y") continue;
        ASSERT_TRUE(lines->edit().ok());
        if (lines->asString("INVOICE") == "1")
            ASSERT_TRUE(lines->setNumber("ITEM", lines->asString("CODE") == "GOODS" ? 1 : 2).ok());
        else
            ASSERT_TRUE(lines->setBlank("EMPLOYEE").ok());
        ASSERT_TRUE(lines->post().ok());
    }
    lines.reset();
    auto bills = own(TableNo::Invoice);
    ASSERT_TRUE(moveTo(*bills, "INVOICE", "2"));
    ASSERT_TRUE(bills->edit() && bills->setString("EMPLOYEE", "DDS") && bills->post());
    bills.reset();

    ASSERT_TRUE(reset()) << messages.lastText().toStdString();
    std::vector<std::string> taxLines;
    for (const std::string& row :
         rowsOf(TableNo::Tran, {"TAXFLAG", "INVOICE", "EMPLOYEE", "EXTENDED", "AGE_DATE"}))
        if (row.starts_with("Y ")) taxLines.push_back(row);
    // Aged from the bill's date, as bill entry's tax line.
    EXPECT_EQ(taxLines,
              (std::vector<std::string>{"Y 1 RDH 0.63 20240304", "Y 2 DDS 0.63 20240304"}));
}

// A reset that a full disk stops at any point of its writing says the disk is full, not that
// another workstation may be in the way, and puts none of its totals in place; when its new
// totals could not be written it says that no total changed.
TEST_F(BalanceResetTest, AResetStoppedByAFullDiskSaysTheDiskIsFull) {
    addBillsAndLines({{"1005", "SMITH1", "SMITH1"}, {"1006", "JONES1", "G1"}},
                     {{"1005", "SMITH1", "SMITH1", "EXAM", "100"},
                      {"1005", "SMITH1", "SMITH1", "PAY", "-30"},
                      {"1006", "JONES1", "G1", "EXAM", "80"}});
    const auto billTotals = [&] { return rowsOf(TableNo::Invoice, {"INVOICE", "CHARGES"}); };
    // A reset from stale totals (so that one put in place shows), its tables all opened through
    // a file system whose disk is full from the given write on (none: never); the writes made.
    const auto resetFromStale = [&](int fullFrom, bool* ranThrough) {
        auto bills = own(TableNo::Invoice);
        for (db::Status s = bills->first(); s && !bills->eof(); s = bills->next())
            EXPECT_TRUE(bills->edit() && bills->setNumber("CHARGES", 1) && bills->post());
        bills.reset();
        practice.files.closeAll();
        db::FaultInjectingFileSystem fs;
        if (fullFrom > 0) fs.injectAt(fullFrom, db::FaultInjectingFileSystem::Fault::DiskFull, true);
        practice.files.FileSystem = &fs;
        *ranThrough = reset();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
        return fs.writes();
    };
    // The first reset also writes every line again; the ones after it only what they rewrite.
    bool ranThrough = false;
    resetFromStale(0, &ranThrough);
    ASSERT_TRUE(ranThrough) << messages.lastText().toStdString();
    const int writes = resetFromStale(0, &ranThrough);
    ASSERT_TRUE(ranThrough) << messages.lastText().toStdString();
    const auto sound = billTotals();
    int notDone = 0;
    for (int from = 1; from <= writes; ++from) {
        SCOPED_TRACE(from);
        messages.clear();
        resetFromStale(from, &ranThrough);
        EXPECT_FALSE(ranThrough);
        ASSERT_FALSE(messages.shown().isEmpty());
        const QString text = messages.lastText();
        EXPECT_FALSE(text.contains("no other workstation")) << text.toStdString();
        EXPECT_TRUE(
            text.endsWith("\nDisk full during Reset Balances. Run Reset Balances "
                          "again when the disk has room."))
            << text.toStdString();
        const auto after = billTotals();
        const auto stale =
            std::vector<std::string>{"1005 1.00", "1006 1.00"};  // as resetFromStale left them
        EXPECT_TRUE(after == stale || after == sound);
        if (text.startsWith("Reset Balances could not put the new totals in place")) {
            ++notDone;
            EXPECT_TRUE(text.contains("No total has been changed.")) << text.toStdString();
            // Nor does it list the rows of the set it could not write.
            EXPECT_FALSE(text.contains(", record ")) << text.toStdString();
            EXPECT_EQ(after, stale);
        }
    }
    EXPECT_GT(notDone, 0);
}

// Killed at any rename of its swap (a child process ends on the spot), the reset leaves bills,
// patients and guarantors all as before it or all reset, each with a sound index, once they are
// opened again.
TEST_F(BalanceResetTest, AResetKilledAtAnyRenameLeavesBillsPatientsAndGuarantorsAllOldOrNew) {
    // Every total is stale until the reset.
    addBillsAndLines({{"1005", "SMITH1", "SMITH1"}, {"1006", "JONES1", "G1"}},
                     {{"1005", "SMITH1", "SMITH1", "EXAM", "100"},
                      {"1005", "SMITH1", "SMITH1", "PAY", "-30"},
                      {"1006", "JONES1", "G1", "EXAM", "80"}});
    practice.files.closeAll();

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(practice.path(TableNo::Invoice)).parent_path();
    const fs::path saved = folder.string() + "_saved";
    fs::create_directory(saved);
    for (const auto& entry : fs::directory_iterator(folder)) fs::copy(entry.path(), saved);
    auto putBack = [&] {
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        for (const auto& entry : fs::directory_iterator(saved)) fs::copy(entry.path(), folder);
    };
    const int held[] = {TableNo::Invoice, TableNo::Patient, TableNo::Contact};
    auto state = [&] {
        for (int table : held) {
            auto opened =
                db::testing::openOnceLetGo(practice.path(table), db::AccessMode::Shared, 200);
            EXPECT_TRUE(opened.ok()) << opened.status().message();
            if (opened) {
                EXPECT_TRUE((*opened)->checkIndex().ok()) << table;
            }
        }
        return std::vector<std::vector<std::string>>{
            rowsOf(TableNo::Invoice, {"INVOICE", "CHARGES", "PAYMENTS"}),
            rowsOf(TableNo::Patient, {"CODE", "CHARGES", "PAYMENTS"}),
            rowsOf(TableNo::Contact, {"CODE", "FAMILY_FEE", "FAMILY_PAY"})};
    };
    const auto before = state();
    ASSERT_TRUE(reset()) << messages.lastText().toStdString();
    practice.files.closeAll();
    const auto after = state();
    ASSERT_NE(before[0], after[0]);
    ASSERT_NE(before[1], after[1]);
    ASSERT_NE(before[2], after[2]);

    // A sample of the renames (db/crash_steps.h says how to kill it at every one).
    const db::testing::CrashSteps steps(2);
    SCOPED_TRACE(steps.repeat());
    bool finished = false;
    for (int crashAt = 1; crashAt < 100 && !finished; ++crashAt) {
        if (!steps.cuts(crashAt)) continue;
        SCOPED_TRACE("killed at rename " + std::to_string(crashAt));
        putBack();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            db::FaultInjectingFileSystem faults;
            faults.crashAtRename(crashAt);
            practice.files.FileSystem = &faults;
            ::_exit(reset() ? 1 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << WEXITSTATUS(status);
        finished = WEXITSTATUS(status) == 1;
        const auto now = state();
        EXPECT_TRUE(now == before || now == after);
        if (finished) {
            EXPECT_EQ(now, after);
        }
    }
    EXPECT_TRUE(finished);
    fs::remove_all(saved);
}

}  // namespace
}  // namespace tolvenix::test
