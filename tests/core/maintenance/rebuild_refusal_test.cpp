// Rebuild Data meeting a failure that is not in the rows it copies: a table the rules read that
// cannot be opened, a read the system refuses. The table is left as it was and the run says so
// by name; no row is dropped as damaged, and no totals are rebuilt from part of the lines.
#include <QFile>

#include "billing/balance_reset.h"
#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "maintenance_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

// Appends `count` lines of 1.00 each for patient P1 through one cursor.
void addLines(TestPractice& practice, int count) {
    auto lines = db::Cursor::open(practice.tableFile(TableNo::Tran).toStdString(),
                                  db::AccessMode::Exclusive);
    ASSERT_TRUE(lines.ok());
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE((*lines)->append().ok());
        for (const auto& [field, value] : {std::pair{"INVOICE", "1"},
                                           {"PATIENT", "P1"},
                                           {"CLIENT", "P1"},
                                           {"CLIENTTYPE", "S"},
                                           {"CODE", "EXAM"},
                                           {"EXTENDED", "1"}})
            ASSERT_TRUE((*lines)->setString(field, value).ok());
        ASSERT_TRUE((*lines)->setDate("DATE", db::julianDay(2026, 1, 1 + i % 28)).ok());
        ASSERT_TRUE((*lines)->post().ok());
    }
}

// A practice whose totals do not match its lines, so a reset would show.
void addBilling(TestPractice& practice, int lines) {
    practice.addRow(TableNo::Patient, {{"CODE", "P1"},
                                       {"CLIENT", "P1"},
                                       {"CLIENTTYPE", "S"},
                                       {"CHARGES", "5000"},
                                       {"BALANCE", "5000"}});
    practice.addRow(TableNo::Invoice, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}});
    practice.addRow(TableNo::Code, {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}});
    addLines(practice, lines);
}

bool anyDamageWarning(const ScriptedMessages& messages) {
    for (const auto& shown : messages.shown())
        if (shown.text.contains("DATA CORRUPTION")) return true;
    return false;
}

// A table the rules on post or the repairs read, refused when the run opens it: the table to
// be rebuilt is left whole (not emptied row by row as "damaged") and the failure names it.
TEST(RebuildRefusal, AHelperTableThatCannotBeOpenedLeavesTheTableAsItWas) {
    struct Case {
        int rebuilt;
        int refused;
    };
    for (const Case c :
         {Case{TableNo::Code, TableNo::FeeDetail}, Case{TableNo::Tran, TableNo::Patient},
          Case{TableNo::Invoice, TableNo::Patient}}) {
        SCOPED_TRACE(::testing::Message() << c.rebuilt << " without " << c.refused);
        TestPractice practice(QStringLiteral("DATA"), /*withRules=*/true);
        practice.createAll();
        addBilling(practice, 20);
        practice.addRow(TableNo::FeeSchedule, {{"FEE_CODE", "STD"}});
        practice.openAll();
        const auto rows = practice.rows(c.rebuilt);
        const auto before = practice.snapshot();

        db::FaultInjectingFileSystem fs;
        practice.module().FileSystem = &fs;
        practice.close(c.refused);
        fs.failSharedOpensOf(practice.tableFile(c.refused).toStdString());
        ScriptedMessages messages;
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        EXPECT_FALSE(run.Process(MaintenanceMode::Rebuild, only(c.rebuilt)));
        fs.clear();
        practice.module().FileSystem = &db::FileSystem::posix();

        EXPECT_FALSE(anyDamageWarning(messages));
        const QString fileName = WorkFiles::FileNameOf(practice.tableFile(c.rebuilt));
        EXPECT_TRUE(messages.lastText().startsWith(fileName + " could not be rebuilt: "))
            << messages.lastText().toStdString();
        EXPECT_TRUE(
            messages.lastText().contains(WorkFiles::FileNameOf(practice.tableFile(c.refused))))
            << messages.lastText().toStdString();
        practice.closeAll();
        EXPECT_EQ(practice.rows(c.rebuilt), rows);
        EXPECT_EQ(practice.snapshot(), before);
    }
}

// One read of the fee schedules refused while the codes are rebuilt (their rule reads every
// schedule through the shared component, which the program keeps open): the component is left
// on no row, which is not a file without schedules. The tables opened again after the run, as
// the menu does, add no second standard schedule.
TEST(RebuildRefusal, ARefusedReadOfTheSchedulesSeedsNoSecondSchedule) {
    for (const int times : {1, 2}) {
        SCOPED_TRACE(times);
        TestPractice practice(QStringLiteral("DATA"), /*withRules=*/true);
        practice.createAll();
        practice.addRow(TableNo::FeeSchedule,
                        {{"FEE_CODE", "0"}, {"DESC", "Standard Fee Schedule"}});
        for (const char* code : {"EXAM", "BWX", "PROPHY"})
            practice.addRow(TableNo::Code, {{"CODE", code}, {"CODE_TYPE", "CH"}});
        db::FaultInjectingFileSystem fs;
        practice.module().FileSystem = &fs;
        practice.openAll();
        const auto codes = practice.rows(TableNo::Code);
        const QString schedules = practice.tableFile(TableNo::FeeSchedule);
        // Inside the one row.
        const qint64 row = QFile(schedules).size() - 1 -
                           practice.cursor(TableNo::FeeSchedule)->table().recordLength() / 2;

        fs.failReadsOf(schedules.toStdString(), uint64_t(row), times);
        ScriptedMessages messages;
        messages.closeUnansweredQuestions();
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        EXPECT_FALSE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Code)));
        EXPECT_TRUE(messages.lastText().startsWith("DATA10.dbf could not be rebuilt: "))
            << messages.lastText().toStdString();
        (void)practice.module().OpenFiles();  // refused or not, never a second schedule
        fs.clear();
        practice.closeAll();
        practice.module().FileSystem = &db::FileSystem::posix();

        const auto rows = practice.rows(TableNo::FeeSchedule);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["FEE_CODE"], "0");
        EXPECT_EQ(practice.rows(TableNo::Code), codes);
    }
}

class RebuildLines : public ::testing::Test {
protected:
    void SetUp() override {
        practice.createAll();
        addBilling(practice, kLines);
        practice.openAll();
        hooks.resetBalances = [this] {
            ++resets;
            return BalanceReset(practice, progress, {}).Run(false);
        };
    }
    QMap<QString, QString> patient() { return practice.rows(TableNo::Patient).value(0); }

    static constexpr int kLines = 3000;
    TestPractice practice;
    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceHooks hooks;
    int resets = 0;
};

// One block of the lines refused by the disk, as the run reads the table through or copies its
// old data: not damage. The lines stay as they were, whole, and so do the totals; the run says
// why it failed, by the table's own name, and asks nothing about damage.
TEST_F(RebuildLines, AReadRefusedBySystemLeavesTheLinesAndTotalsAsTheyWere) {
    const auto lines = practice.rows(TableNo::Tran);
    const QString table = practice.tableFile(TableNo::Tran);
    // The last row: the reading through meets it as well as the copy.
    const qint64 lastRow = QFile(table).size() - 10;
    for (const QString& refused : {practice.path("DATAREBUILD.dbf"), table}) {
        SCOPED_TRACE(refused.toStdString());
        practice.openAll();
        messages.clear();
        const auto before = practice.snapshot();
        db::FaultInjectingFileSystem fs;
        practice.module().FileSystem = &fs;
        fs.failReadsOf(refused.toStdString(), uint64_t(lastRow));
        MaintenanceRun run(practice, progress, hooks);
        EXPECT_FALSE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Tran)));
        fs.clear();
        practice.module().FileSystem = &db::FileSystem::posix();

        EXPECT_EQ(resets, 0);
        EXPECT_FALSE(anyDamageWarning(messages));
        EXPECT_TRUE(messages.lastText().startsWith("DATA12.dbf could not be rebuilt: "))
            << messages.lastText().toStdString();
        EXPECT_FALSE(messages.lastText().contains("REBUILD")) << messages.lastText().toStdString();
        EXPECT_TRUE(
            messages.lastText().endsWith("The table has been left as it was before the run."));
        practice.closeAll();
        EXPECT_EQ(practice.rows(TableNo::Tran), lines);
        EXPECT_EQ(practice.snapshot(), before);
        EXPECT_FALSE(WorkFiles::ResetOwed(table));
    }
}

// Lines truly unreadable (the old data cut short under the copy): the copy stops at them as
// promised and keeps the old data, but the totals are not rebuilt from the part copied unless
// the user agrees; refused, the user is told so.
TEST_F(RebuildLines, LinesCutShortAreNotResetFromThePartCopied) {
    messages.answer(MessageAnswer::Ok);      // where the copy stopped
    messages.answer(MessageAnswer::Cancel);  // no reset from the lines copied
    CuttingProgress cutting;
    cutting.oldData = practice.path("DATAREBUILD.dbf");
    MaintenanceRun run(practice, cutting, hooks);
    EXPECT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Tran)));
    ASSERT_TRUE(cutting.cut);

    const int copied = int(practice.rows(TableNo::Tran).size());
    EXPECT_LT(copied, kLines);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(patient()["CHARGES"].toDouble(), 5000);
    EXPECT_EQ(patient()["BALANCE"].toDouble(), 5000);
    QStringList texts;
    for (const auto& shown : messages.shown()) texts << shown.text;
    EXPECT_TRUE(texts.contains(MaintenanceText::CopyStoppedMessage(
        "DATA12.dbf", copied + 1, kLines, practice.path("DATAREBUILD.OLD"))))
        << texts.join("\n").toStdString();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[texts.size() - 2], MaintenanceText::ResetFromCutLinesQuestion("DATA12.dbf"));
    EXPECT_EQ(texts.last(), MaintenanceText::ResetSkippedForCutLinesMessage("DATA12.dbf"));
    EXPECT_FALSE(WorkFiles::ResetOwed(practice.tableFile(TableNo::Tran)));
}

// The old data of lines cut short cannot move aside as .OLD: the message says it is kept under
// the work name, and so it is. No mark is left by which the next opening would take the run for
// an interrupted one and delete it.
TEST_F(RebuildLines, OldDataThatCannotMoveAsideStaysWhereTheMessageSays) {
    messages.answer(MessageAnswer::Ok);      // the rename refused
    messages.answer(MessageAnswer::Ok);      // where the copy stopped
    messages.answer(MessageAnswer::Cancel);  // no reset from the lines copied
    CuttingProgress cutting;
    cutting.oldData = practice.path("DATAREBUILD.dbf");
    db::FaultInjectingFileSystem fs;
    practice.module().FileSystem = &fs;
    fs.failRenamesTo(".OLD");
    MaintenanceRun run(practice, cutting, hooks);
    (void)run.Process(MaintenanceMode::Rebuild, only(TableNo::Tran));
    fs.clear();
    practice.module().FileSystem = &db::FileSystem::posix();
    ASSERT_TRUE(cutting.cut);

    const int copied = int(practice.rows(TableNo::Tran).size());
    QStringList texts;
    for (const auto& shown : messages.shown()) texts << shown.text;
    EXPECT_TRUE(texts.contains(MaintenanceText::CopyStoppedMessage(
        "DATA12.dbf", copied + 1, kLines, practice.path("DATAREBUILD"))))
        << texts.join("\n").toStdString();
    QFile old(practice.path("DATAREBUILD.dbf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray kept = old.readAll();
    old.close();
    ASSERT_FALSE(kept.isEmpty());

    practice.closeAll();
    auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
    ASSERT_TRUE(settled.ok()) << settled.status().message();
    EXPECT_TRUE(settled->isEmpty()) << settled->toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), kept);
}

}  // namespace
