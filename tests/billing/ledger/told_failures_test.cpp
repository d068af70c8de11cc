// Steps that come after the user's own change and once went unseen when they failed: the stock,
// reminder and tax code that follow a stored or deleted bill line, the bill session's write-backs
// to the lines, and the shared tables opened again after the runs. Each is made to fail alone
// through the practice's file system, is told, and loses nothing the user stored.
#include <gtest/gtest.h>

#include <functional>

#include "bill_session_fixture.h"
#include "billing/balance_reset.h"
#include "billing/deposit/deposit_table.h"
#include "billing/export/quickbooks_post.h"
#include "billing/fees/fee_adjust.h"
#include "billing/finance/run_files.h"
#include "core/data/file_form_tables.h"
#include "core/maintenance/maintenance_seams.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

class ToldFailures : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        practice.files.closeAll();
        practice.files.FileSystem = &faults;
        practice.open();
    }
    void TearDown() override {
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
    }
    // Writes to the table fail from now on; the messages shown so far are forgotten.
    void failWrites(int table) {
        messages.clear();
        faults.failWritesTo(practice.path(table));
    }
    bool toldInjectedFailure() const {
        for (const auto& shown : messages.shown())
            if (shown.text.contains("Injected")) return true;
        return false;
    }
    // Changes a field of the first bill line through a cursor of the test's own; the field as
    // it then reads.
    std::string changeFirstLine(const char* field, const QString& text) {
        auto lines = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        EXPECT_TRUE(lines.ok());
        if (!lines) return {};
        db::Cursor& c = **lines;
        EXPECT_TRUE(c.first().ok() && c.edit().ok() && setValues(c, {{field, text}}).ok() &&
                    c.post().ok());
        return c.asString(field);
    }
    std::string firstLine(const char* field) {
        auto lines = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        return lines && (*lines)->first().ok() ? (*lines)->asString(field) : "<missing>";
    }

    db::FaultInjectingFileSystem faults;
};

// The last bill line on file, one of its fields.
std::string lastLine(BillPractice& practice, const char* field) {
    auto lines = db::Cursor::open(practice.practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
    return lines && (*lines)->last().ok() && !(*lines)->eof() ? (*lines)->asString(field)
                                                              : "<missing>";
}

// After a line is stored, its stock, its reminder and the tax code each fail alone: the failure
// is told, saying what was not saved, and the line itself is stored as the user asked; a line
// whose stock was not taken does not say it was.
TEST_F(ToldFailures, StepsAfterALineIsStoredAreTold) {
    struct Case {
        const char* step;
        const char* code;      // the line's code
        int failing;           // the table whose writes fail
        int linesAfter;        // the bill lines on file afterwards
        const char* told;      // the start of the message that says what was not saved
        std::function<void()> unchanged;
    };
    const Case cases[] = {
        {"stock of a stored line", "STOCK", TableNo::Code, 1,
         "The line is stored, but the stock of STOCK could not be saved: ",
         [&] {
             EXPECT_EQ(code("STOCK", "ON_HAND"), "10.00000");
             EXPECT_EQ(lastLine(*this, "INV_POSTED"), "F");
         }},
        {"reminder of a stored line", "CLEAN", TableNo::Recall, 1,
         "The line is stored, but the recall for CLEAN could not be saved: ",
         [&] { EXPECT_EQ(rows(TableNo::Recall), 0); }},
        {"tax code of a stored line", "TAX", TableNo::Code, 1,
         "The line is stored, but the tax code TAX could not be saved: ",
         [&] { EXPECT_EQ(code("TAX", "CODE"), "<missing>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        faults.clear();
        const int linesBefore = rows(TableNo::Tran);
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        failWrites(c.failing);
        EXPECT_TRUE(line(*s, c.code, {{"AMOUNT", "5"}}));
        EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
        bool toldWhat = false;
        for (const auto& shown : messages.shown()) toldWhat |= shown.text.startsWith(c.told);
        EXPECT_TRUE(toldWhat) << messages.lastText().toStdString();
        faults.clear();
        c.unchanged();
        EXPECT_EQ(rows(TableNo::Tran), linesBefore + c.linesAfter);
        ASSERT_TRUE(s->Close()) << messages.lastText().toStdString();
    }
}

// A deleted line's stock that cannot be given back stops the deletion (one whole post): the
// failure is told and the line and its stock stay as they were.
TEST_F(ToldFailures, ALineWhoseStockCannotComeBackStays) {
    auto s = session();
    ASSERT_TRUE(open(*s, "SMITH1"));
    ASSERT_TRUE(line(*s, "STOCK", {{"AMOUNT", "5"}}));
    const int lines = rows(TableNo::Tran);
    failWrites(TableNo::Code);
    EXPECT_FALSE(s->DeleteLine());
    EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
    faults.clear();
    EXPECT_EQ(code("STOCK", "ON_HAND"), "9.00000");
    EXPECT_EQ(rows(TableNo::Tran), lines);
    ASSERT_TRUE(s->Close()) << messages.lastText().toStdString();
}

// The bill session puts a line of another patient, a line without an item number and a stale
// item balance right as it sums the bill; a write-back that fails is told and the line is as
// it was.
TEST_F(ToldFailures, TheSessionsWriteBacksToTheLinesAreTold) {
    struct Case {
        const char* step;
        const char* field;
        const char* stale;
        bool itemBalances;
    };
    const Case cases[] = {
        {"line of another patient", "PATIENT", "JONES1", false},
        {"line without an item number", "ITEM", "0", false},
        {"stale item balance", "ITEM_BAL", "99", true},
    };
    {
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "20"}}));
        ASSERT_TRUE(s->Close());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        faults.clear();
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1", "1"));
        s->setShowItemBalances(c.itemBalances);
        const std::string stale = changeFirstLine(c.field, c.stale);
        failWrites(TableNo::Tran);
        s->CalcBalances();
        EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
        EXPECT_EQ(firstLine(c.field), stale);
        // Once the file takes writes again the close puts the line right.
        faults.clear();
        ASSERT_TRUE(s->Close()) << messages.lastText().toStdString();
        EXPECT_NE(firstLine(c.field), stale);
    }
}

// A shared table that will not open again after a run that held it is told, and stays closed
// (the balance reset then does not say it finished); a new billing code then says the fee
// schedule detail file is not open instead of being stored without its fee rows.
TEST_F(ToldFailures, ASharedTableNotOpenedAgainAfterARunIsTold) {
    struct Case {
        const char* run;
        int table;
        std::function<void()> run_;
    };
    const Case cases[] = {
        {"balance reset", TableNo::Patient,
         [&] {
             FileFormTables tables(practice.files);
             MaintenanceProgress progress;
             EXPECT_FALSE(BalanceReset(tables, progress, nullptr).Run(false));
         }},
        {"fee adjustment", TableNo::FeeDetail,
         [&] {
             FeeAdjustSession adjust(practice.files);
             ASSERT_TRUE(adjust.open().ok());
             adjust.close();
         }},
        {"finance charge or contract run", TableNo::Invoice,
         [&] {
             RunFiles files(practice.files, {TableNo::Invoice});
             EXPECT_FALSE(files.close());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        faults.clear();
        practice.open();
        messages.clear();
        faults.failSharedOpensOf(practice.path(c.table));
        c.run_();
        EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
        EXPECT_FALSE(practice.files.isOpen(c.table));
    }

    // The fee schedule detail file is closed now (the case above).
    faults.clear();
    practice.files.closeTable(TableNo::FeeDetail);
    const db::Status stored =
        addRow(practice[TableNo::Code], {{"CODE", "NEWCODE"}, {"CODE_TYPE", "CH"}});
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.message().find("fee schedule detail file is not open"), std::string::npos)
        << stored.message();
    EXPECT_EQ(code("NEWCODE", "CODE"), "<missing>");
}

// The patient's fee schedule file that will not open stops the bill before it opens: never a
// bill priced on the standard schedule for a patient of another.
TEST_F(ToldFailures, AFeeScheduleFileThatWillNotOpenStopsTheBill) {
    messages.clear();
    practice.files.closeTable(TableNo::FeeSchedule);  // no open of this program to share
    faults.failSharedOpensOf(practice.path(TableNo::FeeSchedule));
    auto s = session();
    EXPECT_FALSE(open(*s, "SMITH2"));  // on schedule PPO
    EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
    faults.clear();
    EXPECT_TRUE(open(*s, "SMITH2")) << messages.lastText().toStdString();
}

// Settings a window keeps in the practice record (the bank, the posting accounts) that the file
// will not take are told, and the record is as it was.
TEST_F(ToldFailures, SettingsKeptInThePracticeRecordThatCannotBeStoredAreTold) {
    struct Case {
        const char* settings;
        const char* field;
        std::function<void()> store;
    };
    const Case cases[] = {
        {"bank details", "BANK_NAME",
         [&] { StoreBankDetails(practice.files, "First Harbor Bank", "0042-7731"); }},
        {"posting accounts", "GL_AR",
         [&] { StorePostingAccounts(practice.files, {"1201 AR", "4101", "1001"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        failWrites(TableNo::Firm);
        c.store();
        EXPECT_TRUE(toldInjectedFailure()) << messages.lastText().toStdString();
        auto firm = db::Cursor::open(practice.path(TableNo::Firm), db::AccessMode::ReadOnly);
        ASSERT_TRUE(firm.ok() && (*firm)->first().ok());
        EXPECT_TRUE((*firm)->isBlank(c.field));
        faults.clear();
    }
}

}  // namespace
}  // namespace tolvenix::test
