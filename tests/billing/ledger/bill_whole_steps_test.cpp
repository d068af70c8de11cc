// A bill's close as one whole post: the bill's totals (or the empty bill's deletion), its tax
// line, the family's and the patient's totals go in together or not at all, across a refused
// write and a killed program; and so do a deleted line's audit row, deletion and stock, and an
// estimate's lines copied into a bill with their billed marks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bill_session_fixture.h"
#include "core/data/whole_post.h"
#include "core/shell/clock.h"
#include "db/crashing_child.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

// A step of a session and what the session does before it: the rows the step writes differ by
// case.
struct StepCase {
    const char* name;        // the test's name
    bool newBill;            // a new bill, else the stored one opened again (audit rows on)
    const char* deleteCode;  // the stored bill's line deleted first; "*": every line
    bool deleteOnly;         // the step is that line's deletion, else the close
    bool copyEstimate = false;  // the step bills an estimate into the new bill
};

const StepCase kSteps[] = {
    {"NewBillWithTaxLine", true, nullptr, false},
    {"TaxLineOfABillWithoutItsTaxableLine", false, "GOODS", false},
    {"EmptiedBillAndItsTaxLine", false, "*", false},
    {"DeletedLineWithAuditAndStock", false, "STOCK", true},
    {"EstimateCopiedWithItsMarks", true, nullptr, false, true},
};

// The tables a step could touch.
const int kTables[] = {TableNo::Invoice, TableNo::Tran,   TableNo::Patient,
                       TableNo::Contact, TableNo::Code,   TableNo::Audit,
                       TableNo::Recall,  TableNo::EstimateDetail};

class BillStep : public ::testing::TestWithParam<StepCase>, public BillPractice {
protected:
    void SetUp() override {
        // A stored bill with a taxable line: its close made its tax line and its totals.
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"AMOUNT", "120"}}));
        ASSERT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10.10"}}));
        ASSERT_TRUE(line(*s, "STOCK", {{"AMOUNT", "5"}, {"UNITS", "2"}}));
        m_bill = QString::number(s->billNumber(), 'f', 0);
        ASSERT_TRUE(s->Close());
        ASSERT_EQ(bill(m_bill.toStdString(), "TAX"), "0.63");
    }

    // The session of the case, open and ready for its step.
    std::unique_ptr<BillSession> prepared() {
        const StepCase& c = GetParam();
        if (c.copyEstimate) {
            // Done lines with stock and a code made compound since it was estimated.
            auto e = session(true);
            EXPECT_TRUE(open(*e, "SMITH1"));
            EXPECT_TRUE(line(*e, "EXAM", {{"EST_DONE", "T"}}));
            EXPECT_TRUE(line(*e, "STOCK", {{"UNITS", "2"}, {"EST_DONE", "T"}}));
            EXPECT_TRUE(line(*e, "GOODS", {{"EST_DONE", "T"}}));
            EXPECT_TRUE(e->Close());
            e.reset();
            auto est =
                db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::Shared);
            EXPECT_TRUE(est.ok() && moveTo(**est, "CODE", "GOODS"));
            EXPECT_TRUE((*est)->edit().ok());
            EXPECT_TRUE((*est)->setString("CODE", "KIT").ok());
            EXPECT_TRUE((*est)->post().ok());
        }
        auto s = session();
        s->setRights(true, true, true);
        if (c.copyEstimate) {
            EXPECT_TRUE(open(*s, "SMITH1"));
            return s;
        }
        if (c.newBill) {
            EXPECT_TRUE(open(*s, "SMITH1"));
            EXPECT_TRUE(line(*s, "GOODS", {{"AMOUNT", "10.10"}, {"UNITS", "2"}}));
            EXPECT_TRUE(line(*s, "PAY", {{"AMOUNT", "20"}}));
            return s;
        }
        EXPECT_TRUE(open(*s, "SMITH1", m_bill));
        if (std::string(c.deleteCode) == "*") {
            EXPECT_TRUE(s->DeleteAllLines());
            return s;
        }
        db::Cursor& lines = s->lines();
        db::Status walked;
        for (walked = lines.first(); walked && !lines.eof(); walked = lines.next())
            if (lines.asString("CODE") == c.deleteCode) break;
        EXPECT_TRUE(walked.ok() && !lines.eof());
        if (!c.deleteOnly) {
            EXPECT_TRUE(s->DeleteLine());
        }
        return s;
    }
    // The case's step; false when refused.
    bool step(BillSession& s) {
        if (GetParam().copyEstimate) return s.CopyEstimateLines(1);
        return GetParam().deleteOnly ? s.DeleteLine() : s.Close();
    }
    // Only the close ends the session.
    bool keepsOpen() const { return GetParam().deleteOnly || GetParam().copyEstimate; }

    // Every visible row of the tables a step could touch, field by field.
    std::string state() {
        std::string out;
        for (int table : kTables) {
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
    std::filesystem::path pristine() const { return folder().string() + "_pristine"; }
    // The practice as the case starts from, kept to start each try from.
    void savePristine() {
        practice.files.closeAll();
        std::filesystem::remove_all(pristine());
        std::filesystem::copy(folder(), pristine(), std::filesystem::copy_options::recursive);
    }
    void putPristineBack() {
        practice.files.closeAll();
        std::filesystem::remove_all(folder());
        std::filesystem::copy(pristine(), folder(), std::filesystem::copy_options::recursive);
    }
    void dropPristine() {
        putPristineBack();
        practice.open();
        std::filesystem::remove_all(pristine());
    }

    // The writes and changes to files of the case's step, meeting no failure; `before` gets
    // the practice as it was just before the step. The practice is left closed.
    struct Counts {
        int writes = 0;
        int changes = 0;
    };
    Counts countedStep(std::string* before) {
        db::FaultInjectingFileSystem counting;
        practice.files.FileSystem = &counting;
        practice.open();
        auto s = prepared();
        *before = state();
        const Counts start{counting.writes(), counting.changes()};
        EXPECT_TRUE(step(*s));
        const Counts counts{counting.writes() - start.writes, counting.changes() - start.changes};
        s.reset();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
        return counts;
    }

    QString m_bill;
    // New lines carry the time: a still clock keeps them the same.
    TestClock m_clock;
};

// A write refused at any point of the step (each write in turn, from the same start) leaves
// the bill, its lines and the totals as they were, or the step all done; a refused close
// leaves the bill open.
TEST_P(BillStep, ARefusedWriteAnywhereLeavesTheTotalsAsTheyWere) {
    savePristine();
    std::string before;
    const Counts counts = countedStep(&before);
    const std::string after = state();
    ASSERT_NE(after, before);
    int refused = 0;
    for (int nth = 1; nth <= counts.writes; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth) + " refused");
        putPristineBack();
        db::FaultInjectingFileSystem faults;
        practice.files.FileSystem = &faults;
        practice.open();
        auto s = prepared();
        faults.injectAt(nth, db::FaultInjectingFileSystem::Fault::Fail);
        const bool done = step(*s);
        faults.clear();
        EXPECT_EQ(s->isOpen(), !done || keepsOpen());
        EXPECT_EQ(state(), done ? after : before);
        if (!done) ++refused;
        s.reset();
        practice.files.closeAll();
        practice.files.FileSystem = &db::FileSystem::posix();
    }
    EXPECT_GE(refused, 3) << "a write of each row was refused";
    dropPristine();
}

// A step killed at any change it makes is rolled back at the next opening: the practice reads
// as before the step or as after it, never the bill's totals without the patient's.
TEST_P(BillStep, AKilledStepIsRolledBackAtTheNextOpening) {
    savePristine();
    std::string before;
    const Counts counts = countedStep(&before);
    const std::string after = state();
    ASSERT_NE(after, before);
    int rolledBack = 0;
    for (int at = 1; at <= counts.changes; ++at) {
        SCOPED_TRACE("killed at change " + std::to_string(at));
        putPristineBack();
        const pid_t child = ::fork();
        if (child == 0) {
            db::FaultInjectingFileSystem faults;
            practice.files.FileSystem = &faults;
            practice.open();
            auto s = prepared();
            faults.crashAtChange(at);
            ::_exit(step(*s) ? 1 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The dead child's hold on its files may outlive it by a moment.
        for (int table : kTables)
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
    dropPristine();
}

INSTANTIATE_TEST_SUITE_P(Cases, BillStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tolvenix::test
