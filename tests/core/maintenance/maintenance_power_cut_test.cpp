// The maintenance runs cut part way by a power cut, simulated by the fault-injecting file
// system: at a drawn change, what no sync made lasting is undone (every write not covered by a
// sync of its file lost, or in the second variant the earlier ones kept and one torn at a
// sector; every creation, rename and deletion not covered by a sync of its folder undone).
// Opened again, the practice holds each table whole old or whole new with every tag in step
// with its rows, and the totals equal to their lines; a cut after the run has ended keeps all
// of it.
//
// What the simulation does not cover: changes that do not pass through the practice's file
// system (none in these runs); unsynced writes reaching the disk out of program order (a post
// is promised to survive a killed program, not such a disk, so in-place posts are only ever
// cut as a killed program would leave them, and a torn write at most); a file whose new length
// reached the disk without its new bytes.
//
// The cuts are a sample of each run's changes (the seed is printed); every change in turn
// with TOLVENIX_CRASH_STEPS=all, as the other crash loops:
//   TOLVENIX_CRASH_STEPS=all build/tests/core_tests --gtest_filter='PowerCut.*'
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "db/crashing_child.h"
#include "stale_billing_practice.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

using Loss = db::FaultInjectingFileSystem::Loss;

class PowerCut : public StaleBillingPractice {
protected:
    using Run = std::function<bool(TFileForm&)>;

    void SetUp() override {
        StaleBillingPractice::SetUp();
        // A fee schedule without rows for the codes: the codes' rule on post adds them.
        auto schedules = cursor(tablePath(TableNo::FeeSchedule));
        add(*schedules, {{"FEE_CODE", "S1"}});
        schedules.reset();
        copyFolder(m_data.path(), m_pristine);
        m_stash = m_data.path() + "_stash";
    }
    void TearDown() override {
        QDir(m_stash).removeRecursively();
        StaleBillingPractice::TearDown();
    }

    // The fee details (sorted), their index proved against their rows.
    QStringList feeDetails() {
        auto c = cursor(tablePath(TableNo::FeeDetail));
        if (!c) return {};
        const db::Status checked = c->table().checkIndex();
        EXPECT_TRUE(checked.ok()) << checked.message();
        QStringList rows;
        for (auto s = c->first(); s && !c->eof(); s = c->next())
            rows << QString::fromStdString(c->asString("BILL_CODE") + c->asString("FEE_CODE"));
        rows.sort();
        return rows;
    }

    // Whether each bill's TAX is the sum of its tax lines on file (a reset's totals count lines
    // it wrote: when those are lost, a bill carries tax no line holds).
    bool taxEqualsItsLines() {
        std::map<long long, double> lines;
        auto tran = cursor(tablePath(TableNo::Tran));
        for (auto s = tran->first(); s && !tran->eof(); s = tran->next())
            if (tran->asString("TAXFLAG") == "Y")
                lines[std::llround(tran->asNumber("INVOICE"))] += tran->asNumber("EXTENDED");
        auto bills = cursor(tablePath(TableNo::Invoice));
        bool agree = true;
        for (auto s = bills->first(); s && !bills->eof(); s = bills->next())
            agree = agree && std::abs(bills->asNumber("TAX") -
                                      lines[std::llround(bills->asNumber("INVOICE"))]) < 0.005;
        return agree;
    }

    // Runs `run` on the pristine practice in a child whose power is cut at change `cutAt`
    // (one past the run's last: right after it ended); gives the child's exit status.
    int cutAt(int cutAt, Loss loss, uint64_t seed, const Run& run) {
        putPristineBack();
        QDir(m_stash).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(m_stash));
        const pid_t child = ::fork();
        if (child == 0) {
            InformationOnly quiet;
            db::FaultInjectingFileSystem faults;
            auto files = openPractice(faults);
            if (files->StartupFailed) ::_exit(3);
            faults.powerCutAtChange(cutAt, loss, {QFile::encodeName(m_data.path()).toStdString()},
                                    QFile::encodeName(m_stash).toStdString(), seed);
            const bool ran = run(*files);
            faults.change();
            ::_exit(ran ? 1 : 3);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // The dead child's hold on its files may outlive it by a moment.
        for (int table = 1; table <= TableNo::Count; ++table) {
            if (!QFile::exists(tablePath(table))) continue;
            (void)db::testing::openOnceLetGo(QFile::encodeName(tablePath(table)).toStdString(),
                                             db::AccessMode::Exclusive, 500);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Cuts `run` at a sample of its changes and at its end, each way a cut can lose writes;
    // after each, the practice opens and the totals and fee details are whole old or whole new
    // (all new after a cut at the end); after a run that `resets` the balances, the totals on
    // file count exactly the lines on file.
    void cutThroughout(const Run& run, bool resets) {
        putPristineBack();
        const std::vector<QStringList> before = totals();
        const QStringList feesBefore = feeDetails();
        const int changes = changesOf(run);
        const std::vector<QStringList> after = totals();
        const QStringList feesAfter = feeDetails();
        ASSERT_EQ(after.size(), 4u);
        ASSERT_GT(changes, 3);

        for (const Loss loss : {Loss::Lost, Loss::Torn}) {
            for (const int at : killPoints(changes, 3)) {
                const uint64_t seed = uint64_t(at);  // the tear, repeated with the cut
                SCOPED_TRACE("power cut at change " + std::to_string(at) + " of " +
                             std::to_string(changes) + (loss == Loss::Torn ? ", torn" : ", lost"));
                const int exit = cutAt(at, loss, seed, run);
                ASSERT_EQ(exit, 0) << "the run failed, or the cut could not be made";
                InformationOnly messages;
                ASSERT_FALSE(openPractice()->StartupFailed);
                const std::vector<QStringList> now = totals();
                const QStringList fees = feeDetails();
                EXPECT_FALSE(WorkFiles::ResetOwed(tablePath(TableNo::Tran)));
                // The stale totals of the practice as it was are the test's own.
                if (resets && now != before) {
                    EXPECT_TRUE(taxEqualsItsLines());
                }
                if (at > changes) {
                    EXPECT_EQ(now, after);
                    EXPECT_EQ(fees, feesAfter);
                    continue;
                }
                EXPECT_TRUE(now == before || now == after);
                // The codes' rule adds fee details one by one: any number of them may be kept.
                for (const QString& row : feesBefore) EXPECT_TRUE(fees.contains(row));
                for (const QString& row : fees) EXPECT_TRUE(feesAfter.contains(row));
            }
        }
    }

    QString m_stash;
};

TEST_F(PowerCut, RebuildData) {
    cutThroughout([this](TFileForm& files) { return rebuildBilling(files); }, true);
}

TEST_F(PowerCut, ResetBalances) {
    cutThroughout([this](TFileForm& files) { return RunBalanceReset(files, false, m_windows); },
                  true);
}

TEST_F(PowerCut, Pack) {
    cutThroughout(
        [this](TFileForm& files) {
            return RunMaintenance(files, MaintenanceMode::Pack, billingTicks(), m_windows);
        },
        false);
}

TEST_F(PowerCut, RebuildIndexes) {
    cutThroughout(
        [this](TFileForm& files) {
            return RunMaintenance(files, MaintenanceMode::Reindex, billingTicks(), m_windows);
        },
        false);
}

}  // namespace
}  // namespace tolvenix::test
