// Pay Item as one whole post: the charge line, the payment line, the payment's write-off and
// the rows the line rules add for them (audit, stock, reminder) go in together or not at all,
// across a refused write and a killed program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "bill_session_fixture.h"
#include "core/data/whole_post.h"
#include "core/shell/clock.h"
#include "db/crashing_child.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

class ItemPayments : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        // A payment code whose line takes stock, makes a reminder and is followed by the fee
        // schedule's write-off: every row the line rules add comes with one payment.
        addCode("PAYKIT", "PP",
                {{"INVENTORY", "T"},
                 {"ON_HAND", "10"},
                 {"RECALL", "T"},
                 {"RCL_FREQ", "M"},
                 {"RCL_VALUE", "6"},
                 {"RCL_CODE", "RECARE"}});
        setFee("PAYKIT", "0", {{"WO_CODE", "WO"}, {"WO_AMOUNT", "3"}});
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "120"}}));
        m_bill = QString::number(s->billNumber(), 'f', 0);
        ASSERT_TRUE(s->Close());
    }

    // The bill opened again with audit rows on; `charge` gets its charge line.
    std::unique_ptr<BillSession> openBill(uint32_t* charge) {
        auto s = session();
        s->setRights(true, true, true);
        EXPECT_TRUE(open(*s, "SMITH1", m_bill));
        EXPECT_TRUE(s->lines().first().ok());
        *charge = s->lines().recordNumber();
        return s;
    }
    static ItemPayment payment(uint32_t charge) {
        return {charge, 1, "25.00", "PAYKIT", QDate(2024, 3, 5), QDate(2024, 3, 6), "DDS", true,
                "by cheque"};
    }

    // Every visible row of the tables a Pay Item could touch, field by field.
    std::string state() {
        std::string out;
        for (int table : {TableNo::Tran, TableNo::Audit, TableNo::Code, TableNo::Recall,
                          TableNo::Invoice, TableNo::Patient, TableNo::Contact}) {
            auto c = db::Cursor::open(practice.path(table), db::AccessMode::ReadOnly);
            if (!c.ok()) return "<unreadable>";
            out += "#" + std::to_string(table) + "\n";
            for (db::Status st = (*c)->first(); st && !(*c)->eof(); st = (*c)->next()) {
                for (int f = 0; f < (*c)->fieldCount(); ++f) out += (*c)->asString(f) + "|";
                out += "\n";
            }
        }
        return out;
    }

    std::filesystem::path folder() const {
        return std::filesystem::path(practice.path(TableNo::Patient)).parent_path();
    }

    QString m_bill;
    // The audit row and the new lines carry the time: a still clock keeps them the same.
    TestClock m_clock;
};

// The rows one Pay Item writes: both lines and the write-off, the audit row, the stock, the
// reminder.
TEST_F(ItemPayments, APaymentWritesItsLinesAndEveryRowTheirRulesAdd) {
    uint32_t charge = 0;
    auto s = openBill(&charge);
    const int lines = rows(TableNo::Tran);
    ASSERT_TRUE(s->PayItem(payment(charge)));
    EXPECT_EQ(rows(TableNo::Tran), lines + 2);
    EXPECT_EQ(read(TableNo::Tran, "CODE", "PAYKIT", "EXTENDED"), "-25.00");
    EXPECT_EQ(read(TableNo::Tran, "CODE", "WO", "EXTENDED"), "-3.00");
    EXPECT_EQ(read(TableNo::Tran, "CODE", "WO", "DATE"), "20240305") << "the payment's date";
    EXPECT_EQ(read(TableNo::Tran, "CODE", "EXAM", "AGE_DATE"), "20240306");
    EXPECT_EQ(read(TableNo::Tran, "CODE", "EXAM", "PAT_RESP"), "120.00");
    EXPECT_EQ(rows(TableNo::Audit), 1);
    EXPECT_EQ(read(TableNo::Audit, "CODE", "EXAM", "AGE_DATE"), "") << "the line before the edit";
    EXPECT_EQ(code("PAYKIT", "ON_HAND"), "9.00000");
    EXPECT_EQ(read(TableNo::Recall, "PATIENT", "SMITH1", "PROCEDURE"), "RECARE");
    ASSERT_TRUE(s->Close());
    EXPECT_EQ(bill(m_bill.toStdString(), "PAYMENTS"), "-25.00");
    EXPECT_EQ(bill(m_bill.toStdString(), "CHARGES"), "117.00") << "less the write-off";
}

// A charge line of the tax code, made by its first line and gone from the codes since, makes
// it again with the payment, in the same post (the code's rules staged, not refused).
TEST_F(ItemPayments, AMissingTaxCodeIsMadeWithThePayment) {
    uint32_t charge = 0;
    auto s = openBill(&charge);
    ASSERT_TRUE(line(*s, "TAX", {{"AMOUNT", "3"}}));
    charge = s->lines().recordNumber();
    db::Cursor& codes = practice[TableNo::Code];
    ASSERT_TRUE(moveTo(codes, "CODE", "TAX"));
    ASSERT_TRUE(codes.deleteRecord().ok());
    ASSERT_EQ(code("TAX", "DESC"), "<missing>");
    ItemPayment paid = payment(charge);
    paid.code = "PAY";
    ASSERT_TRUE(s->PayItem(paid));
    EXPECT_EQ(code("TAX", "DESC"), "State Sales Tax");
    EXPECT_EQ(read(TableNo::Tran, "CODE", "PAY", "EXTENDED"), "-25.00");
}

// A write refused at any point of a Pay Item (each write in turn) leaves none of it: lines,
// audit row, stock, reminder and totals all as before, and the step is refused.
TEST_F(ItemPayments, ARefusedWriteAnywhereLeavesNoRowOfThePayment) {
    practice.files.closeAll();
    db::FaultInjectingFileSystem faults;
    practice.files.FileSystem = &faults;
    practice.open();
    uint32_t charge = 0;
    auto s = openBill(&charge);
    const std::string before = state();
    int refused = 0;
    for (int nth = 1; nth < 200; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth));
        faults.injectAt(nth, db::FaultInjectingFileSystem::Fault::Fail);
        const bool paid = s->PayItem(payment(charge));
        faults.clear();
        if (paid) break;
        ++refused;
        EXPECT_EQ(s->lines().state(), db::CursorState::Browse);
        ASSERT_EQ(state(), before);
    }
    EXPECT_GE(refused, 6) << "a write of each row was refused";
    EXPECT_NE(state(), before) << "the payment went in once no write failed";
    EXPECT_EQ(code("PAYKIT", "ON_HAND"), "9.00000");
    ASSERT_TRUE(s->Close());
    practice.files.closeAll();
    practice.files.FileSystem = &db::FileSystem::posix();
    practice.open();
}

// A Pay Item killed at any change it makes is rolled back at the next opening: the practice
// reads as before it or as after it.
TEST_F(ItemPayments, AKilledPaymentIsRolledBackAtTheNextOpening) {
    const std::filesystem::path pristine = folder().string() + "_pristine";
    const auto putPristineBack = [&] {
        practice.files.closeAll();
        std::filesystem::remove_all(folder());
        std::filesystem::copy(pristine, folder(), std::filesystem::copy_options::recursive);
    };
    practice.files.closeAll();
    std::filesystem::remove_all(pristine);
    std::filesystem::copy(folder(), pristine, std::filesystem::copy_options::recursive);
    const std::string before = state();
    int changes = 0;
    {
        db::FaultInjectingFileSystem counting;
        practice.files.FileSystem = &counting;
        practice.open();
        uint32_t charge = 0;
        auto s = openBill(&charge);
        const int start = counting.changes();
        ASSERT_TRUE(s->PayItem(payment(charge)));
        changes = counting.changes() - start;
        s.reset();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
    }
    const std::string after = state();
    ASSERT_NE(after, before);
    int rolledBack = 0;
    for (int at = 1; at <= changes; ++at) {
        SCOPED_TRACE("killed at change " + std::to_string(at));
        putPristineBack();
        const pid_t child = ::fork();
        if (child == 0) {
            db::FaultInjectingFileSystem faults;
            practice.files.FileSystem = &faults;
            practice.open();
            uint32_t charge = 0;
            auto s = openBill(&charge);
            faults.crashAtChange(at);
            ::_exit(s->PayItem(payment(charge)) ? 1 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The dead child's hold on its files may outlive it by a moment.
        for (int table : {TableNo::Tran, TableNo::Code, TableNo::Audit, TableNo::Recall})
            (void)db::testing::openOnceLetGo(practice.path(table), db::AccessMode::Exclusive, 500);
        // As the opening does: every table opened, then a step left half done taken back.
        practice.open();
        const db::Status settled = SettleWholePosts(db::FileSystem::posix(), folder().string());
        ASSERT_TRUE(settled.ok()) << settled.message();
        const std::string now = state();
        EXPECT_TRUE(now == before || now == after) << now;
        if (now == before) ++rolledBack;
    }
    EXPECT_GT(rolledBack, 0);
    putPristineBack();
    practice.open();
    std::filesystem::remove_all(pristine);
}

}  // namespace
}  // namespace tolvenix::test
