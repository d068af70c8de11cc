// Another program holding a practice table open: every run refuses it with its message
// and leaves every file exactly as it was. The two programs are sequenced by pipes.
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "billing/balance_reset.h"
#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/shell/messages.h"
#include "maintenance_test_support.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Pipe() {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    void send(char c) { (void)!::write(m_fds[1], &c, 1); }
    char receive() {
        char c = 0;
        return ::read(m_fds[0], &c, 1) == 1 ? c : '\0';
    }

private:
    int m_fds[2];
};

// A second program that opens `path` shared, says so, and keeps it open until told to end.
class Holder {
public:
    explicit Holder(const QString& path) {
        const std::string file = path.toStdString();
        m_pid = ::fork();
        if (m_pid == 0) {
            auto c = db::Cursor::open(file, db::AccessMode::Shared);
            m_up.send(c.ok() ? 'H' : 'E');
            (void)m_down.receive();
            ::_exit(0);
        }
        EXPECT_EQ(m_up.receive(), 'H');
    }
    ~Holder() {
        m_down.send('Q');
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    Pipe m_up;
    Pipe m_down;
    pid_t m_pid = -1;
};

struct Case {
    int held;
    QString refusal;
};

// A table held while the run holds the practice is this program's own; the practice record
// held means another workstation is in the practice, and the message says so.
TEST(MaintenanceExclusive, ATableHeldByAnotherProgramIsRefusedAndNothingIsTouched) {
    const Case cases[] = {
        {TableNo::Patient, MaintenanceText::CouldNotOpenExclusively("DATA04.dbf")},
        {TableNo::Firm,
         "Could not open DATA01.dbf exclusively. The practice is open on another workstation; "
         "close it there, then try again."}};
    for (const Case& c : cases) {
        for (MaintenanceMode mode :
             {MaintenanceMode::Reindex, MaintenanceMode::Rebuild, MaintenanceMode::Pack}) {
            SCOPED_TRACE(::testing::Message() << c.held << " mode " << int(mode));
            TestPractice practice;
            practice.createAll();
            practice.addRow(TableNo::Patient, {{"CODE", "P1"}, {"NOTES", "note"}});
            practice.addRow(TableNo::Tran, {{"INVOICE", "1"}, {"DATE", dbfDate(2026, 1, 1)}});
            Holder holder(practice.tableFile(c.held));
            practice.openAll();
            const auto before = practice.snapshot();

            ScriptedMessages messages;
            MaintenanceProgress progress;
            MaintenanceRun run(practice, progress);
            TableTicks ticks{};
            ticks[TableNo::Patient - 1] = true;
            EXPECT_FALSE(run.Process(mode, ticks));
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.lastText(), c.refusal);
            EXPECT_EQ(practice.snapshot(), before);
            // The shared components are open again.
            EXPECT_TRUE(practice.isOpen(TableNo::Firm));
            EXPECT_TRUE(practice.isOpen(TableNo::Patient));
        }
    }
}

// The refusal names who holds the table: another workstation, or a window of this program (a
// cursor of its own beside the shared ones), which the user is asked to close.
TEST(MaintenanceExclusive, TheBalanceResetRefusesAndReturnsTheOpenedFilesToSharedUse) {
    for (const bool ownWindow : {false, true}) {
        SCOPED_TRACE(ownWindow ? "held by this program's window" : "held by another program");
        TestPractice practice;
        practice.createAll();
        std::optional<Holder> holder;
        if (!ownWindow) holder.emplace(practice.tableFile(TableNo::Patient));
        practice.openAll();
        std::unique_ptr<db::Cursor> window;
        if (ownWindow) {
            auto opened = db::Cursor::open(practice.tableFile(TableNo::Patient).toStdString(),
                                           db::AccessMode::Shared);
            ASSERT_TRUE(opened.ok());
            window = std::move(*opened);
        }
        const auto before = practice.snapshot();

        ScriptedMessages messages;
        MaintenanceProgress progress;
        BalanceReset reset(practice, progress, {});
        EXPECT_FALSE(reset.Run(false));
        EXPECT_EQ(messages.lastText(),
                  ownWindow ? MaintenanceText::HeldByOwnWindowsMessage("DATA04.dbf")
                            : MaintenanceText::InUseElsewhereMessage("DATA04.dbf"));
        EXPECT_EQ(practice.snapshot(), before);
        ASSERT_TRUE(practice.isOpen(TableNo::Contact));
        EXPECT_EQ(practice.cursor(TableNo::Contact)->accessMode(), db::AccessMode::Shared);
        EXPECT_TRUE(practice.isOpen(TableNo::Patient));
    }
}

// The rebuilt bill lines carry no totals: the balances are reset even when a later table of
// the run is refused.
TEST(MaintenanceExclusive, BalancesFollowRebuiltBillLinesEvenWhenALaterTableFails) {
    TestPractice practice;
    practice.createAll();
    practice.addRow(TableNo::Patient, {{"CODE", "P1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "P1"}});
    for (const char* amount : {"10", "20.5"}) {
        practice.addRow(TableNo::Tran, {{"INVOICE", "1"},
                                        {"PATIENT", "P1"},
                                        {"CLIENT", "P1"},
                                        {"CLIENTTYPE", "S"},
                                        {"DATE", dbfDate(2026, 1, 1)},
                                        {"EXTENDED", amount}});
    }
    Holder holder(practice.tableFile(TableNo::Recall));
    practice.openAll();

    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceHooks hooks;
    hooks.resetBalances = [&] { return BalanceReset(practice, progress, {}).Run(false); };
    MaintenanceRun run(practice, progress, hooks);
    TableTicks ticks{};
    ticks[TableNo::Tran - 1] = ticks[TableNo::Recall - 1] = true;
    EXPECT_FALSE(run.Process(MaintenanceMode::Rebuild, ticks));
    EXPECT_EQ(messages.lastText(), "Could not open DATA17.dbf exclusively.");
    EXPECT_TRUE(run.billLinesRebuilt());
    const auto patients = practice.rows(TableNo::Patient);
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients[0]["CHARGES"].toDouble(), 30.5);
    EXPECT_EQ(patients[0]["BALANCE"].toDouble(), 30.5);
}

}  // namespace
