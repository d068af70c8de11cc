// Rebuild Data killed part way (a child process ends on the spot at a change to a file): once
// the practice is opened again, the patient, bill and guarantor totals are all as before the
// run, or the opening says the run was interrupted and finishes its balance reset, so they are
// all as a finished run leaves them. Never a mix.
//
// The kill points are a sample of the run's changes (the seed is printed; TOLVENIX_CRASH_SEED=n
// repeats one), so the test stays short on a busy machine. The whole loop, every change in
// turn, runs with TOLVENIX_CRASH_STEPS=all (several minutes), as the other crash loops do:
//   TOLVENIX_CRASH_STEPS=all build/tests/core/core_tests --gtest_filter='RebuildKill.*'
// The renames of the runs' own work files are cut one by one in maintenance_crash_test.cpp.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "billing/balance_reset.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/maintenance_roads.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "db/crashing_child.h"
#include "file_form_test_util.h"
#include "tolvenix/db/date.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

// Answers OK to each information box (the opening's reports of an interrupted run) and keeps
// every text; any other box is a failure of the test.
class InformationOnly : public ScriptedMessages {
public:
    MessageAnswer present(const Message& message) override {
        m_texts << message.text;
        if (message.kind != MessageKind::Information)
            ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
        return MessageAnswer::Ok;
    }
    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
};

class RebuildKill : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        m_messages.answer(MessageAnswer::Ok);  // "create the data files?"
        ASSERT_FALSE(open()->StartupFailed);
        m_messages.clear();
        addStaleBilling();
        m_pristine = m_data.path() + "_pristine";
        copyFolder(m_data.path(), m_pristine);
    }
    void TearDown() override {
        QDir(m_pristine).removeRecursively();
        PracticeTest::TearDown();
    }

    static void copyFolder(const QString& from, const QString& to) {
        QDir(to).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(to));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
    }
    void putPristineBack() {
        for (const QString& name : QDir(m_data.path()).entryList(QDir::Files))
            QFile::remove(dataFile(name));
        for (const QString& name : QDir(m_pristine).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(m_pristine + "/" + name, dataFile(name)));
    }

    static void add(db::Cursor& c, const QMap<QString, QString>& values) {
        ASSERT_TRUE(c.append().ok());
        for (auto it = values.begin(); it != values.end(); ++it)
            ASSERT_TRUE(c.setString(it.key().toStdString(), it.value().toStdString()).ok())
                << it.key().toStdString();
        const db::Status s = c.post();
        ASSERT_TRUE(s.ok()) << s.message();
    }
    // Patients (one answering for itself, one for another patient, one with a guarantor),
    // bills, lines (a payment, a taxable line and its old tax line, an amount with more than
    // cents, a line whose bill is not on file), all written without the rules on post: every
    // total on file is stale, so the reset changes each of them.
    void addStaleBilling() {
        auto firm = cursor(tablePath(TableNo::Firm));
        ASSERT_TRUE(firm->first() && firm->edit() && firm->setNumber("TAX_RATE", 8.25) &&
                    firm->post());
        auto codes = cursor(tablePath(TableNo::Code));
        add(*codes, {{"CODE", "EXAM"}, {"CODE_TYPE", "S"}});
        add(*codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}});
        auto contacts = cursor(tablePath(TableNo::Contact));
        add(*contacts, {{"CODE", "G1"}, {"FAMILY_FEE", "7"}, {"FAMILY_BAL", "7"}});
        auto patients = cursor(tablePath(TableNo::Patient));
        const char* people[][3] = {{"P1", "S", "P1"}, {"P2", "P", "P1"}, {"P3", "G", "G1"}};
        for (const auto& [code, type, client] : people)
            add(*patients, {{"CODE", code},
                            {"CLIENTTYPE", type},
                            {"CLIENT", client},
                            {"CHARGES", "999"},
                            {"PAYMENTS", "-1"},
                            {"BALANCE", "5"}});
        auto bills = cursor(tablePath(TableNo::Invoice));
        const char* billRows[][4] = {
            {"100", "P1", "S", "P1"}, {"101", "P2", "P", "P1"}, {"102", "P3", "G", "G1"}};
        for (const auto& [number, patient, type, client] : billRows)
            add(*bills, {{"INVOICE", number},
                         {"PATIENT", patient},
                         {"CLIENTTYPE", type},
                         {"CLIENT", client},
                         {"DATE", date(2)},
                         {"TAX_RATE", "8.25"},
                         {"CHARGES", "55"},
                         {"BALANCE", "55"}});
        auto lines = cursor(tablePath(TableNo::Tran));
        struct Line {
            const char *invoice, *patient, *type, *client, *code, *amount, *taxable, *taxFlag;
        } lineRows[] = {
            {"100", "P1", "S", "P1", "EXAM", "120", "F", "N"},
            {"100", "P1", "S", "P1", "PAY", "-40", "F", "N"},
            {"101", "P2", "P", "P1", "EXAM", "35.005", "T", "N"},
            {"101", "P2", "P", "P1", "TAX", "9.99", "F", "Y"},
            {"102", "P3", "G", "G1", "EXAM", "80", "T", "N"},
            {"102", "P3", "G", "G1", "PAY", "-25", "F", "N"},
            {"103", "P1", "S", "P1", "EXAM", "15", "F", "N"},
        };
        int day = 1;
        for (const Line& l : lineRows)
            add(*lines, {{"INVOICE", l.invoice},
                         {"PATIENT", l.patient},
                         {"CLIENTTYPE", l.type},
                         {"CLIENT", l.client},
                         {"CODE", l.code},
                         {"EXTENDED", l.amount},
                         {"AMOUNT", l.amount},
                         {"TAXABLE", l.taxable},
                         {"TAXFLAG", l.taxFlag},
                         {"UNITS", "1"},
                         {"DATE", date(++day)}});
    }
    static QString date(int day) {
        char out[9] = {};
        db::julianToDbf(db::julianDay(2026, 3, day), out);
        return QString::fromLatin1(out, 8);
    }

    // The opening as the program does it, its maintenance seams in place, through `fs`.
    std::unique_ptr<TFileForm> openPractice(db::FileSystem& fs = db::FileSystem::posix()) {
        auto form = std::make_unique<TFileForm>();
        form->FileSystem = &fs;
        form->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
        InstallBalanceReset([](const QString&, const QString&) {
            ADD_FAILURE() << "no bill number is doubled";
            return DuplicateBillAnswer{};
        });
        InstallMaintenanceSeams(*form, m_windows);
        form->FileFormCreate(OpeningSender::Startup);
        return form;
    }
    // The tables the totals are made of (every table would add only copies of empty ones,
    // each synced, to the time of every kill).
    bool rebuildBilling(TFileForm& files) {
        TableTicks ticks{};
        for (int table :
             {TableNo::Patient, TableNo::Code, TableNo::Invoice, TableNo::Tran, TableNo::Contact})
            ticks[size_t(table - 1)] = true;
        return RunMaintenance(files, MaintenanceMode::Rebuild, ticks, m_windows);
    }

    // The totals of every patient, bill and guarantor, and the bill lines (as a sorted list:
    // a rerun may leave rows in another order), each table's index proved against its rows.
    std::vector<QStringList> totals() {
        const std::pair<int, QStringList> wanted[] = {
            {TableNo::Patient,
             {"CODE", "CHARGES", "PAYMENTS", "BALANCE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL",
              "BAL_FLAG", "LAST_PMT", "LAST_PDATE", "LAST_DATE"}},
            {TableNo::Invoice,
             {"INVOICE", "PATIENT", "CHARGES", "PAYMENTS", "TAXABLE", "TAX", "BALANCE"}},
            {TableNo::Contact, {"CODE", "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL"}},
            {TableNo::Tran, {"INVOICE", "PATIENT", "CODE", "EXTENDED", "TAXFLAG"}},
        };
        std::vector<QStringList> out;
        for (const auto& [table, fields] : wanted) {
            auto c = cursor(tablePath(table));
            if (!c) return out;
            const db::Status checked = c->table().checkIndex();
            EXPECT_TRUE(checked.ok()) << table << ": " << checked.message();
            QStringList rows;
            for (auto s = c->first(); s && !c->eof(); s = c->next()) {
                QStringList row;
                for (const QString& f : fields)
                    row << QString::fromStdString(c->asString(f.toStdString())).trimmed();
                rows << row.join(' ');
            }
            if (table == TableNo::Tran) rows.sort();
            out.push_back(rows);
        }
        return out;
    }

    // The changes to kill the run at: every one, or a sample of one in each of `budget` equal
    // stretches of the run (with the first and the last); then one past the last, which lets
    // the run finish.
    static std::vector<int> killPoints(int changes, int budget) {
        std::vector<int> points;
        const char* all = std::getenv("TOLVENIX_CRASH_STEPS");
        if ((all && std::string(all) == "all") || changes <= budget) {
            for (int n = 1; n <= changes + 1; ++n) points.push_back(n);
            return points;
        }
        const char* given = std::getenv("TOLVENIX_CRASH_SEED");
        const unsigned seed =
            given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
        std::printf("kill points sampled with TOLVENIX_CRASH_SEED=%u\n", seed);
        std::fflush(stdout);
        std::mt19937 random(seed);
        points.push_back(1);
        for (int i = 0; i < budget; ++i) {
            const int from = 2 + (changes - 2) * i / budget;
            const int to = 1 + (changes - 2) * (i + 1) / budget;
            points.push_back(std::uniform_int_distribution<int>(from, std::max(from, to))(random));
        }
        points.push_back(changes);
        points.push_back(changes + 1);
        return points;
    }

    QString m_pristine;
    MaintenanceWindows m_windows;
};

TEST_F(RebuildKill, TheTotalsAreAllOldOrTheInterruptedRunIsReportedAndFinished) {
    const std::vector<QStringList> before = totals();
    // A finished run, through a file system that counts its changes.
    int changes = 0;
    {
        InformationOnly messages;
        db::FaultInjectingFileSystem counting;
        auto files = openPractice(counting);
        ASSERT_FALSE(files->StartupFailed);
        const int opened = counting.changes();
        ASSERT_TRUE(rebuildBilling(*files));
        changes = counting.changes() - opened;
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    }
    const std::vector<QStringList> after = totals();
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < after.size(); ++i) ASSERT_NE(before[i], after[i]) << i;
    ASSERT_GT(changes, 10);

    bool finished = false;
    for (int killAt : killPoints(changes, 8)) {
        SCOPED_TRACE("killed at change " + std::to_string(killAt) + " of " +
                     std::to_string(changes));
        putPristineBack();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InformationOnly quiet;
            db::FaultInjectingFileSystem faults;
            auto files = openPractice(faults);
            if (files->StartupFailed) ::_exit(3);
            faults.crashAtChange(killAt);
            ::_exit(rebuildBilling(*files) ? 1 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
            << "the run failed without a kill: " << status;
        finished = WEXITSTATUS(status) == 1;
        const bool owed = WorkFiles::ResetOwed(tablePath(TableNo::Tran));
        // The dead child's hold on its files may outlive it by a moment: the next opening is
        // another workstation's, after the child has let go of every table.
        for (int table = 1; table <= TableNo::Count; ++table) {
            if (!QFile::exists(tablePath(table))) continue;
            (void)db::testing::openOnceLetGo(QFile::encodeName(tablePath(table)).toStdString(),
                                             db::AccessMode::Exclusive, 500);
        }

        InformationOnly messages;
        ASSERT_FALSE(openPractice()->StartupFailed);
        const std::vector<QStringList> now = totals();
        EXPECT_TRUE(now == before || now == after);
        EXPECT_FALSE(WorkFiles::ResetOwed(tablePath(TableNo::Tran)))
            << messages.texts().join('\n').toStdString();
        // The run left a reset owed exactly when it had begun to change the totals: the
        // opening said so and finished it.
        EXPECT_EQ(messages.texts().contains(MaintenanceText::kInterruptedResetMessage), owed);
        if (owed || finished) {
            EXPECT_EQ(now, after);
        }
    }
    EXPECT_TRUE(finished) << "the last change did not end the run";
}

// Killed between two tables, a run leaves no marker of a table (the first is done, the second
// not begun), yet the opening says how far it got.
TEST_F(RebuildKill, ARunKilledBetweenTwoTablesIsTold) {
    const std::pair<MaintenanceMode, QString> runs[] = {
        {MaintenanceMode::Pack, MaintenanceText::kPackData},
        {MaintenanceMode::Reindex, MaintenanceText::kRebuildIndexes}};
    TableTicks ticks{};
    for (int table : {TableNo::Patient, TableNo::Invoice, TableNo::Tran})
        ticks[size_t(table - 1)] = true;
    for (const auto& [mode, name] : runs) {
        SCOPED_TRACE(name.toStdString());
        // The change after the run's record says its first table is done.
        int killAt = 0;
        {
            InformationOnly messages;
            db::FaultInjectingFileSystem counting;
            std::vector<db::FileEvent> log;
            auto files = openPractice(counting);
            ASSERT_FALSE(files->StartupFailed);
            counting.record(&log);
            ASSERT_TRUE(RunMaintenance(*files, mode, ticks, m_windows));
            counting.record(nullptr);
            int changes = 0;
            int recorded = 0;
            for (const db::FileEvent& e : log) {
                if (e.kind == db::FileEvent::Kind::Sync ||
                    e.kind == db::FileEvent::Kind::SyncFolder)
                    continue;
                ++changes;
                // Its second write: the first says none is done yet.
                if (e.kind == db::FileEvent::Kind::Write && e.path.ends_with(".progress") &&
                    ++recorded == 2) {
                    killAt = changes + 1;
                    break;
                }
            }
        }
        ASSERT_GT(killAt, 0);
        putPristineBack();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InformationOnly quiet;
            db::FaultInjectingFileSystem faults;
            auto files = openPractice(faults);
            if (files->StartupFailed) ::_exit(3);
            faults.crashAtChange(killAt);
            ::_exit(RunMaintenance(*files, mode, ticks, m_windows) ? 1 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not killed: " << status;
        EXPECT_TRUE(QDir(m_data.path()).entryList({"*.run", "*.done"}, QDir::Files).isEmpty());
        for (int table = 1; table <= TableNo::Count; ++table)
            (void)db::testing::openOnceLetGo(QFile::encodeName(tablePath(table)).toStdString(),
                                             db::AccessMode::Exclusive, 500);

        InformationOnly messages;
        ASSERT_FALSE(openPractice()->StartupFailed);
        EXPECT_EQ(messages.texts(),
                  QStringList{MaintenanceText::RunInterruptedBetweenTablesMessage(name, 1, 3)});
        putPristineBack();
    }
}

}  // namespace
}  // namespace tolvenix::test
