// Reindex and pack runs: every tag of the data dictionary comes back sound, and a pack keeps
// the live rows, frees the memo blocks of deleted ones and keeps every tag.
#include <QFile>
#include <QProcess>
#include <set>

#include "core/maintenance/maintenance_run.h"
#include "core/shell/messages.h"
#include "maintenance_test_support.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

std::set<std::string> dictionaryTags(int table) {
    std::set<std::string> names;
    for (const DictTagDef& tag : EffectiveTableTags(table)) names.insert(tag.name);
    return names;
}

// Opens a table with its index and proves each dictionary tag present and sound.
void expectSoundIndex(TestPractice& practice, int table) {
    SCOPED_TRACE(table);
    auto t = db::Table::open(practice.tableFile(table).toStdString(), db::AccessMode::ReadOnly);
    ASSERT_TRUE(t.ok()) << t.status().message();
    std::set<std::string> names;
    for (const auto& tag : (*t)->indexTags()) names.insert(tag.name);
    EXPECT_EQ(names, dictionaryTags(table));
    const db::Status check = (*t)->checkIndex();
    EXPECT_TRUE(check.ok()) << check.message();
}

TEST(MaintenanceReindex, EveryDictionaryTagComesBackSound) {
    TestPractice practice;
    practice.createAll();
    for (const char* code : {"P3", "P1", "P2"}) {
        practice.addRow(TableNo::Patient, {{"CODE", code}, {"LASTNAME", "Name"}});
    }
    practice.addRow(TableNo::Tran, {{"INVOICE", "7"}, {"DATE", dbfDate(2026, 1, 2)}});
    // One index damaged, one gone.
    {
        QFile cdx(practice.path("DATA04.cdx"));
        ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
        ASSERT_EQ(cdx.write(QByteArray(16, '\xFF')), 16);
    }
    ASSERT_TRUE(QFile::remove(practice.path("DATA12.cdx")));
    for (int table = 1; table <= TableNo::Count; ++table) (void)practice.open(table, {});
    EXPECT_FALSE(practice.isOpen(TableNo::Patient));
    EXPECT_FALSE(practice.isOpen(TableNo::Tran));

    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Reindex, allTicked()));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();
    practice.closeAll();

    for (int table = 2; table <= TableNo::Count; ++table) {
        if (!dictionaryTags(table).empty()) {
            expectSoundIndex(practice, table);
        }
    }
    EXPECT_EQ(practice.rows(TableNo::Patient).size(), 3);

    // An independent reader walks the rebuilt tag in key order.
    QProcess perl;
    perl.start("/usr/bin/perl", {QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/db/cdx_xbase_read.pl"),
                                 practice.path("DATA04.cdx"), "CODE", "C"});
    ASSERT_TRUE(perl.waitForFinished());
    const QString expected =
        QStringLiteral("%1 2\n%2 3\n%3 1\n")
            .arg(QString(QByteArray("P1").toHex()), QString(QByteArray("P2").toHex()),
                 QString(QByteArray("P3").toHex()));
    EXPECT_EQ(QString::fromLatin1(perl.readAllStandardOutput()), expected)
        << perl.readAllStandardError().toStdString();
}

TEST(MaintenancePack, KeepsTheLiveRowsShrinksTheMemoFileAndKeepsEveryTag) {
    TestPractice practice;
    practice.createAll();
    for (int i = 1; i <= 6; ++i) {
        practice.addRow(TableNo::Tran, {{"INVOICE", QString::number(100 + i)},
                                        {"DATE", dbfDate(2026, 2, i)},
                                        {"NOTES", QString(3000, QChar('a' + i))}});
    }
    {
        auto c = db::Cursor::open(practice.tableFile(TableNo::Tran).toStdString(),
                                  db::AccessMode::Exclusive);
        ASSERT_TRUE(c.ok());
        for (uint32_t recno : {2u, 4u, 6u}) {
            ASSERT_TRUE((*c)->goTo(recno).ok());
            ASSERT_TRUE((*c)->deleteRecord().ok());
        }
    }
    const qint64 memoBefore = QFile(practice.path("DATA12.fpt")).size();
    practice.openAll();

    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    TableTicks ticks{};
    ticks[TableNo::Tran - 1] = true;
    ASSERT_TRUE(run.Process(MaintenanceMode::Pack, ticks));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();

    const auto lines = practice.rows(TableNo::Tran);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["INVOICE"], QString::number(101 + 2 * i));
        EXPECT_EQ(lines[i]["NOTES"], QString(3000, QChar('a' + 1 + 2 * i)));
    }
    auto t =
        db::Table::open(practice.tableFile(TableNo::Tran).toStdString(), db::AccessMode::ReadOnly);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), 3u) << "deleted rows are gone for good";
    t->reset();
    EXPECT_LT(QFile(practice.path("DATA12.fpt")).size(), memoBefore - 3 * 3000);
    practice.closeAll();
    expectSoundIndex(practice, TableNo::Tran);
    EXPECT_TRUE(WorkFiles::ExistingFiles(practice.path("DATAREBUILD")).isEmpty());
}

}  // namespace
