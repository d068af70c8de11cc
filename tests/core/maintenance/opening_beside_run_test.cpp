// Another workstation opens the practice while a run works on it: the run's program is stopped
// before one of its changes to a file (a sample of them, drawn afresh each run; db/crash_steps.h
// says how to repeat a draw or stop at every one) and this program opens the practice as the
// program does. The opening says the files are in use and changes no file; the run, continued,
// leaves every file as an uninterrupted run does.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "backup/archive/archive_masks.h"
#include "backup/archive/practice_hold.h"
#include "backup/archive/ubackpro.h"
#include "billing/balance_reset.h"
#include "core/data/rules/rules_on_post_install.h"
#include "core/maintenance/dbase_conversion.h"
#include "core/maintenance/maintenance_roads.h"
#include "db/crash_steps.h"
#include "file_form_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

using FolderBytes = QMap<QString, QByteArray>;

class OpeningBesideRun : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        ASSERT_TRUE(m_backup.isValid());
        m_messages.answer(MessageAnswer::Ok);  // "create the data files?"
        ASSERT_FALSE(open()->StartupFailed);
        m_messages.clear();
        addBilling();
        backUp();
        // The practice moves on after its backup, so that a restore changes it.
        addPatients({"AFTER"});
        m_pristine = folderBytes();
    }

    // A table with rows of every kind the runs change: stale totals for the reset, deleted rows
    // for the pack, memo text and tags for the rebuilds.
    void addBilling() {
        auto codes = cursor(tablePath(TableNo::Code));
        add(*codes, {{"CODE", "EXAM"}, {"CODE_TYPE", "S"}});
        add(*codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}});
        auto contacts = cursor(tablePath(TableNo::Contact));
        add(*contacts, {{"CODE", "G1"}, {"FAMILY_BAL", "7"}});
        auto patients = cursor(tablePath(TableNo::Patient));
        for (const char* code : {"P1", "P2", "GONE", "P3"})
            add(*patients,
                {{"CODE", code}, {"CLIENTTYPE", "S"}, {"CLIENT", code}, {"CHARGES", "9"}});
        ASSERT_TRUE(patients->goTo(3).ok() && patients->deleteRecord().ok());
        auto bills = cursor(tablePath(TableNo::Invoice));
        for (const char* number : {"100", "101"})
            add(*bills, {{"INVOICE", number},
                         {"PATIENT", "P1"},
                         {"CLIENTTYPE", "S"},
                         {"CLIENT", "P1"},
                         {"BALANCE", "55"}});
        auto lines = cursor(tablePath(TableNo::Tran));
        const char* rows[][3] = {
            {"100", "EXAM", "120"}, {"100", "PAY", "-40"}, {"101", "EXAM", "35"}};
        for (const auto& [invoice, code, amount] : rows)
            add(*lines, {{"INVOICE", invoice},
                         {"PATIENT", "P1"},
                         {"CLIENTTYPE", "S"},
                         {"CLIENT", "P1"},
                         {"CODE", code},
                         {"EXTENDED", amount},
                         {"UNITS", "1"}});
    }
    static void add(db::Cursor& c, const QMap<QString, QString>& values) {
        ASSERT_TRUE(c.append().ok());
        for (auto it = values.begin(); it != values.end(); ++it)
            ASSERT_TRUE(c.setString(it.key().toStdString(), it.value().toStdString()).ok())
                << it.key().toStdString();
        ASSERT_TRUE(c.post().ok());
    }
    void backUp() {
        archive::TUBackPro run;
        run.BackupDestination = m_backup.path();
        run.IncludeNames = archive::PracticeMasks(DataPrefix(), m_data.path());
        ASSERT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
    }

    FolderBytes folderBytes() const {
        FolderBytes files;
        for (const QString& name : dataFiles()) {
            QFile f(dataFile(name));
            if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
        }
        return files;
    }
    void putPristineBack() {
        for (const QString& name : dataFiles()) QFile::remove(dataFile(name));
        for (auto it = m_pristine.begin(); it != m_pristine.end(); ++it) {
            QFile f(dataFile(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
        }
    }

    // The practice opened as the program does, through `fs`, its runs' seams in place (and
    // then changed by `seamsSet`).
    std::unique_ptr<TFileForm> openPractice(db::FileSystem& fs,
                                            const std::function<void()>& seamsSet = {}) {
        auto form = std::make_unique<TFileForm>();
        form->FileSystem = &fs;
        form->InstallRules = [](TFileForm& f) { InstallRulesOnPost(f); };
        InstallBalanceReset([](const QString&, const QString&) { return DuplicateBillAnswer{}; });
        InstallMaintenanceSeams(*form, m_windows);
        if (seamsSet) seamsSet();
        form->FileFormCreate(OpeningSender::Startup);
        return form;
    }
    // From here the run's changes count, and the one chosen stops its program.
    void arm(db::FaultInjectingFileSystem& fs) {
        m_armedAt = fs.changes();
        if (m_stopAt > 0) fs.stopAtChange(m_stopAt);
    }

    // A maintenance run over the tables the totals are made of, from an opened practice.
    std::function<bool(db::FaultInjectingFileSystem&)> maintenance(MaintenanceMode mode) {
        return [this, mode](db::FaultInjectingFileSystem& fs) {
            auto files = openPractice(fs);
            if (files->StartupFailed) return false;
            TableTicks ticks{};
            for (int table : {TableNo::Patient, TableNo::Code, TableNo::Invoice, TableNo::Tran,
                              TableNo::Contact})
                ticks[size_t(table - 1)] = true;
            arm(fs);
            return RunMaintenance(*files, mode, ticks, m_windows);
        };
    }
    // The conversion of a practice waiting for it, which its opening runs; its changes count
    // until the conversion ends (the opening's own come after).
    std::function<bool(db::FaultInjectingFileSystem&)> conversion() {
        return [this](db::FaultInjectingFileSystem& fs) {
            m_windows.confirmUpdate = [] { return true; };
            auto files = openPractice(fs, [this, &fs] {
                auto convert = Maintenance().convertFromDBase;
                Maintenance().convertFromDBase = [this, &fs, convert] {
                    arm(fs);
                    const bool converted = convert();
                    m_endedAt = fs.changes();
                    return converted;
                };
            });
            return !files->StartupFailed &&
                   !DBaseConversion::Pending(m_data.path() + '/', DataPrefix());
        };
    }
    std::function<bool(db::FaultInjectingFileSystem&)> reset() {
        return [this](db::FaultInjectingFileSystem& fs) {
            auto files = openPractice(fs);
            if (files->StartupFailed) return false;
            arm(fs);
            return RunBalanceReset(*files, false, m_windows);
        };
    }
    // A restore as the backup window runs it: every table held alone, then the archive's files.
    std::function<bool(db::FaultInjectingFileSystem&)> restore() {
        return [this](db::FaultInjectingFileSystem& fs) {
            QStringList tables;
            for (int n = 1; n <= TableNo::Count; ++n) tables << tablePath(n);
            archive::PracticeHold hold;
            if (!hold.take(tables, nullptr).ok()) return false;
            archive::TUBackPro run(fs);
            run.BackupDestination = m_backup.path();
            run.CompressionThreads = 1;
            archive::PreparePracticeRestore(run, m_data.path(), DataPrefix());
            arm(fs);
            if (run.Restore() != archive::kArchiveOk) return false;
            for (const auto& row : run.restoredFiles())
                if (!row.error.isEmpty()) return false;
            return true;
        };
    }

    // Runs `work` uninterrupted, then stopped at a sample of its changes while this program
    // opens the practice.
    void openBeside(const std::function<bool(db::FaultInjectingFileSystem&)>& work) {
        int changes = 0;
        {
            ScriptedMessages quiet;
            quiet.closeUnansweredQuestions();
            db::FaultInjectingFileSystem counting;
            m_stopAt = 0;
            m_endedAt = 0;
            ASSERT_TRUE(work(counting));
            changes = (m_endedAt > 0 ? m_endedAt : counting.changes()) - m_armedAt;
            // Their seams name the practice just closed.
            Maintenance() = MaintenanceSeams{};
        }
        const FolderBytes finished = folderBytes();
        ASSERT_NE(finished, m_pristine);
        ASSERT_GT(changes, 2);

        const db::testing::CrashSteps steps(std::max(1, changes / 5));
        SCOPED_TRACE(steps.repeat());
        for (int step = 1; step <= changes; ++step) {
            if (!steps.cuts(step)) continue;
            SCOPED_TRACE("stopped before change " + std::to_string(step) + " of " +
                         std::to_string(changes));
            putPristineBack();
            m_stopAt = step;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ScriptedMessages quiet;
                quiet.closeUnansweredQuestions();
                db::FaultInjectingFileSystem fs;
                ::_exit(work(fs) ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the run ended before the change: " << status;

            const FolderBytes held = folderBytes();
            m_messages.clear();
            EXPECT_TRUE(open()->StartupFailed);
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_EQ(m_messages.lastText(), kFilesInUseMessage);
            EXPECT_TRUE(folderBytes() == held) << "the opening changed a file of the run";

            ::kill(child, SIGCONT);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_TRUE(folderBytes() == finished) << "the run did not end as an uninterrupted one";
        }
    }

    QTemporaryDir m_backup;
    FolderBytes m_pristine;
    MaintenanceWindows m_windows;
    int m_stopAt = 0;
    int m_armedAt = 0;
    int m_endedAt = 0;  // where a run inside the opening ended, 0 when it is the whole work
};

TEST_F(OpeningBesideRun, PackData) {
    openBeside(maintenance(MaintenanceMode::Pack));
}

TEST_F(OpeningBesideRun, RebuildIndexes) {
    openBeside(maintenance(MaintenanceMode::Reindex));
}

TEST_F(OpeningBesideRun, RebuildData) {
    openBeside(maintenance(MaintenanceMode::Rebuild));
}

TEST_F(OpeningBesideRun, ResetBalances) {
    openBeside(reset());
}

TEST_F(OpeningBesideRun, Restore) {
    openBeside(restore());
}

// A practice whose employee index gave way to a dBase one waits for the conversion.
TEST_F(OpeningBesideRun, DBaseConversion) {
    ASSERT_TRUE(QFile::remove(dataFile(DataPrefix() + "02.cdx")));
    QFile mdx(dataFile(DataPrefix() + "02.MDX"));
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    mdx.close();
    m_pristine = folderBytes();
    openBeside(conversion());
}

// The practice record converted from dBase is held alone from its making to the end of the
// run: another workstation that goes for a shared hold of it the moment its conversion is
// complete (its completion mark about to be written) is refused, and the conversion, continued,
// ends with the practice converted.
TEST_F(OpeningBesideRun, TheConvertedPracticeRecordIsHeldWithoutAGap) {
    for (const char* table : {"01", "02"}) {
        QFile::remove(dataFile(DataPrefix() + table + ".cdx"));  // the record has none
        QFile mdx(dataFile(DataPrefix() + table + ".MDX"));
        ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    }
    m_pristine = folderBytes();
    const std::string recordMark =
        (dataFile(DataPrefix() + "01.DBASE") + ".run").toStdString();
    int stopAt = 0;
    {
        ScriptedMessages quiet;
        quiet.closeUnansweredQuestions();
        db::FaultInjectingFileSystem counting;
        std::vector<db::FileEvent> log;
        counting.record(&log);
        ASSERT_TRUE(conversion()(counting));
        counting.record(nullptr);
        Maintenance() = MaintenanceSeams{};
        int changes = 0;
        for (const db::FileEvent& e : log) {
            if (e.kind == db::FileEvent::Kind::Sync || e.kind == db::FileEvent::Kind::SyncFolder)
                continue;
            ++changes;
            if (e.kind == db::FileEvent::Kind::Rename && e.path == recordMark) {
                stopAt = changes - m_armedAt;
                break;
            }
        }
    }
    ASSERT_GT(stopAt, 0) << "no completion mark of the practice record";
    putPristineBack();
    m_stopAt = stopAt;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ScriptedMessages quiet;
        quiet.closeUnansweredQuestions();
        db::FaultInjectingFileSystem fs;
        ::_exit(conversion()(fs) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the conversion ended before the mark: " << status;

    // Another workstation's shared hold, as an opening takes it first.
    auto record = db::FileSystem::posix().open(
        QFile::encodeName(dataFile(DataPrefix() + "01.dbf")).toStdString(),
        db::OpenMode::ReadOnly);
    ASSERT_TRUE(record.ok()) << record.status().message();
    EXPECT_FALSE((*record)->lockOpenMode(db::LockMode::Shared).ok())
        << "the new practice record is not held";
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    record->reset();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(DBaseConversion::Pending(m_data.path() + '/', DataPrefix()));
}

}  // namespace
}  // namespace tolvenix::test
