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

// Collects the effective dictionary tags of `table` into a set, so comparisons ignore their order.
std::set<std::string> dictionaryTags(int table) {
    std::set<std::string> names;
    for (const DictTagDef& tag : EffectiveTableTags(table)) names.insert(tag.name);
    return names;
}

// Opens a table with its index and proves each dictionary tag present and sound.
void expectSoundIndex(TestPractice& practice, int table) {
    // Failures name the table, since the reindex test calls this once per table.
    SCOPED_TRACE(table);
    auto t = db::Table::open(practice.tableFile(table).toStdString(), db::AccessMode::ReadOnly);
    ASSERT_TRUE(t.ok()) << t.status().message();
    std::set<std::string> names;
    for (const auto& tag : (*t)->indexTags()) names.insert(tag.name);
    // Set equality means the rebuilt index has no tag missing and none extra.
    EXPECT_EQ(names, dictionaryTags(table));
    const db::Status check = (*t)->checkIndex();
    EXPECT_TRUE(check.ok()) << check.message();
}

TEST(MaintenanceReindex, EveryDictionaryTagComesBackSound) {
    TestPractice practice;
    practice.createAll();
    // The codes go in out of order (P3 is record 1, P1 record 2, P2 record 3), so walking the CODE
    // tag in key order gives records 2, 3, 1, as the expected reader output below says.
    for (const char* code : {"P3", "P1", "P2"}) {
        practice.addRow(TableNo::Patient, {{"CODE", code}, {"LASTNAME", "Name"}});
    }
    practice.addRow(TableNo::Tran, {{"INVOICE", "7"}, {"DATE", dbfDate(2026, 1, 2)}});
    // One index damaged, one gone.
    {
        // Opened without truncating, so 16 bytes of 0xFF overwrite the start of the patient index
        // in place; the transaction index is removed outright just below.
        QFile cdx(practice.path("DATA04.cdx"));
        ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
        ASSERT_EQ(cdx.write(QByteArray(16, '\xFF')), 16);
    }
    ASSERT_TRUE(QFile::remove(practice.path("DATA12.cdx")));
    // Each table is opened with empty options and failures are ignored; the damaged and the
    // missing index leave the patient and transaction tables closed, as the next lines check.
    for (int table = 1; table <= TableNo::Count; ++table) (void)practice.open(table, {});
    EXPECT_FALSE(practice.isOpen(TableNo::Patient));
    EXPECT_FALSE(practice.isOpen(TableNo::Tran));

    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Reindex, allTicked()));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();
    practice.closeAll();

    // Tables with no dictionary tag are skipped because they carry no index to check.
    for (int table = 2; table <= TableNo::Count; ++table) {
        if (!dictionaryTags(table).empty()) {
            expectSoundIndex(practice, table);
        }
    }
    EXPECT_EQ(practice.rows(TableNo::Patient).size(), 3);

    // An independent reader walks the rebuilt tag in key order.
    QProcess perl;
    // An external Perl script reads the CDX file directly, given the CODE tag and its type C, and
    // prints each key in hex followed by its record number.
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

// Packs one table, as the window does with only that table ticked: no message comes.
void packAlone(TestPractice& practice, int table) {
    // Any message shown during the run is caught here, and the pack must show none.
    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    TableTicks ticks{};
    // Table numbers start at 1, so table n's tick is at n - 1.
    ticks[size_t(table - 1)] = true;
    ASSERT_TRUE(run.Process(MaintenanceMode::Pack, ticks));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText();
}

TEST(MaintenancePack, KeepsTheLiveRowsShrinksTheMemoFileAndKeepsEveryTag) {
    TestPractice practice;
    practice.createAll();
    // Notes are 3000 characters of one letter each: record 1 gets 'b', up to record 6 with 'g'.
    for (int i = 1; i <= 6; ++i) {
        practice.addRow(TableNo::Tran, {{"INVOICE", QString::number(100 + i)},
                                        {"DATE", dbfDate(2026, 2, i)},
                                        {"NOTES", QString(3000, QChar('a' + i))}});
    }
    {
        auto c = db::Cursor::open(practice.tableFile(TableNo::Tran).toStdString(),
                                  db::AccessMode::Exclusive);
        ASSERT_TRUE(c.ok());
        // The even records are deleted through an exclusive cursor, which closes at the end of
        // this block before the practice opens its tables.
        for (uint32_t recno : {2u, 4u, 6u}) {
            ASSERT_TRUE((*c)->goTo(recno).ok());
            ASSERT_TRUE((*c)->deleteRecord().ok());
        }
    }
    const qint64 memoBefore = QFile(practice.path("DATA12.fpt")).size();
    practice.openAll();
    packAlone(practice, TableNo::Tran);

    const auto lines = practice.rows(TableNo::Tran);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The survivors are records 1, 3 and 5, so invoices 101, 103, 105 with notes of 'b', 'd'
        // and 'f'.
        EXPECT_EQ(lines[i]["INVOICE"], QString::number(101 + 2 * i));
        EXPECT_EQ(lines[i]["NOTES"], QString(3000, QChar('a' + 1 + 2 * i)));
    }
    auto t =
        db::Table::open(practice.tableFile(TableNo::Tran).toStdString(), db::AccessMode::ReadOnly);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ((*t)->recordCount(), 3u) << "deleted rows are gone for good";
    // The read-only table handle is released before the memo size is read and before the index is
    // checked.
    t->reset();
    // Three deleted notes of 3000 characters each must come out of the memo file, so it has to
    // shrink by more than 9000 bytes.
    EXPECT_LT(QFile(practice.path("DATA12.fpt")).size(), memoBefore - 3 * 3000);
    practice.closeAll();
    expectSoundIndex(practice, TableNo::Tran);
    // A successful pack leaves no DATAREBUILD work files behind.
    EXPECT_TRUE(WorkFiles::ExistingFiles(practice.path("DATAREBUILD")).isEmpty());
}

// A pack moves rows as they are stored; only logical fields are written as true or false (a
// blank assignment flag stays blank, for the rebuild's repair to settle).
TEST(MaintenancePack, StoredBytesStayButLogicalsBecomeTrueOrFalse) {
    TestPractice practice;
    practice.createAll();
    // These six raw bytes, one per patient, are written straight into three logical fields,
    // bypassing the cursor's value handling.
    const std::string stored = {'Y', 't', '?', ' ', 'N', '\0'};
    for (size_t i = 0; i < stored.size(); ++i) {
        practice.addRow(TableNo::Patient,
                        {{"CODE", QStringLiteral("P%1").arg(i)},
                         {"LASTNAME", QStringLiteral("Name %1").arg(i)},
                         {"NOTES", i % 2 ? QStringLiteral("note %1").arg(i) : QString()}},
                        [&](db::Cursor& c) {
                            const auto byte = uint8_t(stored[i]);
                            for (const char* field : {"ACCEPT", "INS2_ASSGN", "ORTHO"})
                                ASSERT_TRUE(c.setStoredField(c.fieldIndex(field), &byte).ok());
                        });
    }
    // The raw record bytes before the pack, in physical order, are the baseline for comparing each
    // row after it.
    std::vector<std::string> before;
    {
        auto c = db::Cursor::open(practice.tableFile(TableNo::Patient).toStdString(),
                                  db::AccessMode::ReadOnly);
        ASSERT_TRUE(c.ok());
        for (db::Status s = (*c)->first(); s.ok() && !(*c)->eof(); s = (*c)->next())
            before.emplace_back(reinterpret_cast<const char*>((*c)->recordBytes()),
                                (*c)->table().recordLength());
    }
    practice.openAll();
    packAlone(practice, TableNo::Patient);
    practice.closeAll();

    // Y and t become T and everything else F; an assignment flag keeps a blank for '?', ' ' and
    // '\0', while N becomes F.
    const std::string accept = "TTFFFF";
    const std::string assignment = "TT  F ";
    auto c = db::Cursor::open(practice.tableFile(TableNo::Patient).toStdString(),
                              db::AccessMode::ReadOnly);
    ASSERT_TRUE(c.ok());
    size_t row = 0;
    for (db::Status s = (*c)->first(); s.ok() && !(*c)->eof(); s = (*c)->next(), ++row) {
        ASSERT_LT(row, before.size());
        std::string expected = before[row];
        const auto at = [&](const char* field) {
            return (*c)->layout().offsets[size_t((*c)->fieldIndex(field))];
        };
        // Every other logical field of the patient was blank: false, or blank for a flag.
        for (int f = 0; f < (*c)->fieldCount(); ++f) {
            const std::string& name = (*c)->fieldDef(f).name;
            if ((*c)->fieldDef(f).type != db::FieldType::Logical) continue;
            // An assignment flag is a ten-character name of the form INSn_ASSGN.
            const bool flag =
                name.size() == 10 && name.starts_with("INS") && name.ends_with("_ASSGN");
            expected[at(name.c_str())] = flag ? ' ' : 'F';
        }
        expected[at("ACCEPT")] = accept[row];
        expected[at("ORTHO")] = accept[row];
        expected[at("INS2_ASSGN")] = assignment[row];
        // The notes are in the new memo file, at blocks of their own.
        const int notes = (*c)->fieldIndex("NOTES");
        const size_t width = (*c)->fieldDef(notes).length;
        std::string actual(reinterpret_cast<const char*>((*c)->recordBytes()), expected.size());
        actual.replace(at("NOTES"), width, width, '.');
        expected.replace(at("NOTES"), width, width, '.');
        EXPECT_EQ(actual, expected) << "row " << row;
        auto text = (*c)->memoText(notes);
        ASSERT_TRUE(text.ok());
        // Odd rows must read back "note n" and even rows an empty memo.
        EXPECT_EQ(*text, row % 2 ? "note " + std::to_string(row) : "") << "row " << row;
    }
    // Every one of the six rows, none deleted, must survive the pack.
    EXPECT_EQ(row, stored.size());
}

}  // namespace
