// The conversion of an older dBase set: a hand-made dBase III practice (DBF with DBT memos and
// an MDX beside it) arrives in the current tables with its data intact, and every original file
// is kept under a backup name.
#include <QFile>

#include "core/maintenance/dbase_conversion.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/shell/messages.h"
#include "maintenance_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

struct DField {
    const char* name;
    char type;
    int length;
    int decimals;
};

// Writes a dBase III table (version 0x83 when it has memos) and its DBT memo file.
void writeDBase(const QString& base, const QList<DField>& fields, const QList<QStringList>& rows) {
    QByteArray memo(512, '\0');
    int nextBlock = 1;
    int recordLength = 1;
    bool hasMemo = false;
    for (const DField& f : fields) {
        recordLength += f.length;
        hasMemo |= f.type == 'M';
    }
    QByteArray dbf(32, '\0');
    dbf[0] = char(hasMemo ? 0x83 : 0x03);
    dbf[1] = char(99);
    dbf[2] = 5;
    dbf[3] = 17;
    const int count = int(rows.size());
    for (int i = 0; i < 4; ++i) dbf[4 + i] = char((count >> (8 * i)) & 0xFF);
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    dbf[8] = char(headerLength & 0xFF);
    dbf[9] = char(headerLength >> 8);
    dbf[10] = char(recordLength & 0xFF);
    dbf[11] = char(recordLength >> 8);
    for (const DField& f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(f.name)), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        dbf += d;
    }
    dbf += '\r';
    for (const QStringList& row : rows) {
        QByteArray record(" ");
        for (int i = 0; i < fields.size(); ++i) {
            const DField& f = fields[i];
            QByteArray value = row[i].toLatin1();
            if (f.type == 'M') {
                if (value.isEmpty()) {
                    value = QByteArray(f.length, ' ');
                } else {
                    QByteArray text = value + "\x1A\x1A";
                    text.resize(((text.size() + 511) / 512) * 512, '\0');
                    memo += text;
                    value = QByteArray::number(nextBlock).rightJustified(f.length, ' ');
                    nextBlock += int(text.size() / 512);
                }
            } else if (f.type == 'N') {
                value = value.rightJustified(f.length, ' ');
            } else {
                value = value.leftJustified(f.length, ' ');
            }
            record += value;
        }
        dbf += record;
    }
    dbf += '\x1A';
    for (int i = 0; i < 4; ++i) memo[i] = char((nextBlock >> (8 * i)) & 0xFF);
    QFile out(base + ".DBF");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(dbf);
    if (hasMemo) {
        QFile m(base + ".DBT");
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(memo);
    }
    // The production index of dBase IV: kept, never read.
    QFile mdx(base + ".MDX");
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    mdx.write(QByteArray(2048, '\x5A'));
}

TEST(DBaseConversion, ADBaseThreeSetConvertsWithItsDataAndKeepsTheOriginals) {
    TestPractice practice;
    const QString base = practice.dir() + "DATA";
    writeDBase(base + "01", {{"NAME", 'C', 40, 0}, {"VERSION", 'N', 6, 0}},
               {{"Old Dental", "3005"}});
    writeDBase(base + "02", {{"EMPLOYEE", 'C', 10, 0}, {"LASTNAME", 'C', 30, 0}},
               {{"E1", "Jones"}});
    writeDBase(base + "04",
               {{"CODE", 'C', 10, 0},
                {"LASTNAME", 'C', 30, 0},
                {"BIRTHDATE", 'D', 8, 0},
                {"ACCEPT", 'L', 1, 0},
                {"CHARGES", 'N', 12, 2},
                {"NOTES", 'M', 10, 0},
                {"OLD_FIELD", 'C', 5, 0}},
               {{"P1", "Smith", "19700102", "T", "125.50", "Allergic to penicillin", "old"},
                {"P2", "Brown", "", "F", "-3.25", QString(700, 'x'), ""},
                {"P3", "Green", "", " ", "0", "", ""}});
    ASSERT_TRUE(DBaseConversion::Pending(practice.dir(), "DATA"));
    const auto originals = practice.snapshot();

    ScriptedMessages messages;
    MaintenanceProgress progress;
    ASSERT_TRUE(DBaseConversion(practice, progress, practice.dir(), "DATA").Run());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_FALSE(DBaseConversion::Pending(practice.dir(), "DATA"));

    // Every original file is still there, byte for byte, under its backup name.
    const auto after = practice.snapshot();
    for (auto it = originals.begin(); it != originals.end(); ++it) {
        const QString kept = it.key().left(6) + ".DBASE." + it.key().mid(7).toLower();
        EXPECT_EQ(after.value(kept), it.value()) << kept.toStdString();
    }

    const auto patients = practice.rows(TableNo::Patient);
    ASSERT_EQ(patients.size(), 3);
    EXPECT_EQ(patients[0]["CODE"], "P1");
    EXPECT_EQ(patients[0]["LASTNAME"], "Smith");
    EXPECT_EQ(patients[0]["BIRTHDATE"], "19700102");
    EXPECT_EQ(patients[0]["ACCEPT"], "T");
    EXPECT_EQ(patients[0]["CHARGES"].toDouble(), 125.5);
    EXPECT_EQ(patients[0]["NOTES"], "Allergic to penicillin");
    EXPECT_EQ(patients[1]["NOTES"], QString(700, 'x')) << "a memo over two blocks";
    EXPECT_EQ(patients[1]["CHARGES"].toDouble(), -3.25);
    EXPECT_EQ(patients[2]["BIRTHDATE"], "");
    EXPECT_EQ(practice.rows(TableNo::Employee)[0]["LASTNAME"], "Jones");
    const auto firm = practice.rows(TableNo::Firm);
    ASSERT_EQ(firm.size(), 1);
    EXPECT_EQ(firm[0]["NAME"], "Old Dental");
    EXPECT_EQ(firm[0]["VERSION"].toDouble(), 5004);

    // The new tables carry their tags.
    auto t = db::Table::open(practice.tableFile(TableNo::Patient).toStdString(),
                             db::AccessMode::ReadOnly);
    ASSERT_TRUE(t.ok()) << t.status().message();
    EXPECT_TRUE((*t)->checkIndex().ok());
    EXPECT_FALSE((*t)->indexTags().empty());
}

// Two workstations at the conversion's question: the second to say OK finds the practice
// converted and does nothing (no second set of originals, no table converted again).
TEST(DBaseConversion, AConversionThatFindsThePracticeConvertedDoesNothing) {
    TestPractice practice;
    const QString base = practice.dir() + "DATA";
    writeDBase(base + "01", {{"NAME", 'C', 40, 0}, {"VERSION", 'N', 6, 0}},
               {{"Old Dental", "3005"}});
    writeDBase(base + "02", {{"EMPLOYEE", 'C', 10, 0}, {"LASTNAME", 'C', 30, 0}},
               {{"E1", "Jones"}});
    ScriptedMessages messages;
    MaintenanceProgress progress;
    DBaseConversion second(practice, progress, practice.dir(), "DATA");
    ASSERT_TRUE(DBaseConversion(practice, progress, practice.dir(), "DATA").Run());
    practice.closeAll();
    const auto converted = practice.snapshot();

    EXPECT_TRUE(second.Run());
    practice.closeAll();
    EXPECT_EQ(practice.snapshot(), converted);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(practice.rows(TableNo::Employee).size(), 1);
}

// A conversion that stopped at its last table (the practice record's could not be written)
// leaves the practice half converted: it is still offered, and the next conversion does the
// tables left, not those done.
TEST(DBaseConversion, AConversionLeftHalfDoneIsOfferedAgainAndFinished) {
    TestPractice practice;
    const QString base = practice.dir() + "DATA";
    writeDBase(base + "01", {{"NAME", 'C', 40, 0}, {"VERSION", 'N', 6, 0}},
               {{"Old Dental", "3005"}});
    writeDBase(base + "02", {{"EMPLOYEE", 'C', 10, 0}, {"LASTNAME", 'C', 30, 0}},
               {{"E1", "Jones"}});
    ScriptedMessages messages;
    MaintenanceProgress progress;
    db::FaultInjectingFileSystem fs;
    practice.module().FileSystem = &fs;
    fs.failWritesTo(practice.tableFile(TableNo::Firm).toStdString());
    EXPECT_FALSE(DBaseConversion(practice, progress, practice.dir(), "DATA").Run());
    fs.clear();
    practice.module().FileSystem = &db::FileSystem::posix();
    practice.closeAll();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(DBaseConversion::Pending(practice.dir(), "DATA"));

    messages.clear();
    ASSERT_TRUE(DBaseConversion(practice, progress, practice.dir(), "DATA").Run())
        << messages.lastText().toStdString();
    practice.closeAll();
    EXPECT_FALSE(DBaseConversion::Pending(practice.dir(), "DATA"));
    const auto firm = practice.rows(TableNo::Firm);
    ASSERT_EQ(firm.size(), 1);
    EXPECT_EQ(firm[0]["NAME"], "Old Dental");
    EXPECT_EQ(firm[0]["VERSION"].toDouble(), 5004);
    EXPECT_EQ(practice.rows(TableNo::Employee).size(), 1);
    // The employees converted by the first run were not taken for dBase ones again.
    for (const QString& name : practice.snapshot().keys())
        EXPECT_FALSE(name.contains("DBASE2")) << name.toStdString();
}

// Under FORMSETUP the report tables are bound to the master definitions: an older practice's
// report table converts into FORMS1.DBF, whose earlier contents are kept aside, and no practice
// report table is made in its place.
TEST(DBaseConversion, UnderFormSetupTheReportTablesConvertIntoTheMasterDefinitions) {
    TestPractice practice;
    practice.module().setTableFile(TableNo::ReportHeader, practice.path("FORMS1.DBF"));
    ASSERT_TRUE(practice.createTableAndIndexes(TableNo::ReportHeader).ok());
    practice.addRow(TableNo::ReportHeader, {{"CODE", "MASTER"}});
    const QString base = practice.dir() + "DATA";
    writeDBase(base + "01", {{"NAME", 'C', 40, 0}}, {{"Old Dental"}});
    writeDBase(base + "02", {{"EMPLOYEE", 'C', 10, 0}}, {{"E1"}});
    writeDBase(base + "13", {{"CODE", 'C', 10, 0}, {"DESC", 'C', 40, 0}},
               {{"OLDFORM", "Converted form"}});

    ScriptedMessages messages;
    MaintenanceProgress progress;
    ASSERT_TRUE(DBaseConversion(practice, progress, practice.dir(), "DATA").Run());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();

    const auto forms = practice.rows(TableNo::ReportHeader);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0]["CODE"], "OLDFORM");
    EXPECT_EQ(forms[0]["DESC"], "Converted form");
    const QStringList files = practice.snapshot().keys();
    EXPECT_TRUE(files.contains("FORMS1.DBASE.dbf")) << files.join(' ').toStdString();
    EXPECT_TRUE(files.contains("DATA13.DBASE.dbf"));
    EXPECT_FALSE(files.contains("DATA13.dbf"));
}

}  // namespace

namespace {

// A conversion cut short by a crash: before its new table is complete the next opening puts
// the dBase originals back (and the conversion is due again); after, it keeps the new table
// and the originals under their backup name.
TEST(DBaseConversion, AnInterruptedConversionIsUndoneOrFinishedByTheNextOpening) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "cut short");
        TestPractice practice;
        const QString base = practice.dir() + "DATA";
        writeDBase(base + "01", {{"NAME", 'C', 40, 0}}, {{"Old Dental"}});
        writeDBase(base + "02", {{"EMPLOYEE", 'C', 10, 0}}, {{"E1"}});
        ASSERT_TRUE(DBaseConversion::Pending(practice.dir(), "DATA"));
        const auto originals = practice.snapshot();
        const QString dbase = base + "02.DBF";

        // The conversion's own steps up to the crash.
        const QString table = practice.tableFile(TableNo::Employee);
        auto aside = WorkFiles::FreeAsideName(base + "02", ".DBASE");
        ASSERT_TRUE(aside.ok());
        ASSERT_TRUE(WorkFiles::BeginReplacement(*aside, dbase, true).ok());
        ASSERT_TRUE(WorkFiles::RenameSet(base + "02", *aside).ok());
        ASSERT_TRUE(practice.createTableAndIndexes(TableNo::Employee).ok());
        if (complete) {
            ASSERT_TRUE(WorkFiles::CompleteReplacement(*aside, table).ok());
        }

        auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
        ASSERT_TRUE(settled.ok()) << settled.status().message();
        if (complete) {
            EXPECT_EQ(*settled, MaintenanceText::InterruptedRunFinishedMessage("DATA02.DBF"));
            // The practice record is still a dBase one: the conversion, half done, is offered
            // again for it, and the employees are no longer among what it would convert.
            EXPECT_TRUE(DBaseConversion::Pending(practice.dir(), "DATA"));
            EXPECT_FALSE(WorkFiles::IsDBaseTable(table));
            EXPECT_FALSE(WorkFiles::ExistingFiles(*aside).isEmpty()) << "the originals are kept";
        } else {
            EXPECT_EQ(*settled, MaintenanceText::InterruptedRunUndoneMessage("DATA02.DBF"));
            EXPECT_TRUE(DBaseConversion::Pending(practice.dir(), "DATA"));
            // Back byte for byte (the extensions in lower case, as every set moves).
            QMap<QString, QByteArray> now;
            const auto snapshot = practice.snapshot();
            for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
                now[it.key().toLower()] = it.value();
            for (auto it = originals.begin(); it != originals.end(); ++it)
                EXPECT_EQ(now.value(it.key().toLower()), it.value()) << it.key().toStdString();
            EXPECT_TRUE(WorkFiles::ExistingFiles(*aside).isEmpty());
        }
        EXPECT_FALSE(QFile::exists(*aside + ".run"));
    }
}

}  // namespace
