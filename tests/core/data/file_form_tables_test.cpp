// The practice tables' file routines: creation from the dictionary, tags, index repair.

#include <QFileInfo>
#include <QProcess>

#include "core/data/practice_table_files.h"
#include "file_form_test_util.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

class TableFiles : public PracticeTest {};

// Opens the table through the local 8-bit file name. On failure it records a non-fatal expectation
// with the status message and returns nullptr, so callers must check the pointer before use (as
// the ASSERT_TRUE(table) calls do).
std::shared_ptr<db::Table> openTable(const QString& path,
                                     db::AccessMode mode = db::AccessMode::Shared) {
    auto t = db::Table::open(QFile::encodeName(path).toStdString(), mode);
    EXPECT_TRUE(t.ok()) << t.status().message();
    return t ? *t : nullptr;
}

// Returns the byte at offset 28, the same byte setHeaderFlags writes. The whole file is read just
// to take that one byte.
uint8_t headerFlags(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return uint8_t(f.readAll().at(28));
}

// Writes the header's index mark byte; false when the file does not open.
bool setHeaderFlags(const QString& path, char flags) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    // ReadWrite mode with a seek means the single byte is overwritten in place and the rest of the
    // file stays as it was.
    f.seek(28);
    f.write(&flags, 1);
    return true;
}

// Checks that the table's index tags match EffectiveTableTags. The counts must be equal, and each
// dictionary tag is found by name with the same key expression, the same descending flag and no
// FOR filter. Tag order is not checked. The ASSERTs here end only this helper, not the calling
// test.
void expectTagsOfDictionary(db::Table& table, int number) {
    std::vector<DictTagDef> wanted = EffectiveTableTags(number);
    std::vector<db::IndexTagInfo> tags = table.indexTags();
    ASSERT_EQ(tags.size(), wanted.size()) << "table " << number;
    for (const DictTagDef& tag : wanted) {
        auto it = std::find_if(tags.begin(), tags.end(),
                               [&](const db::IndexTagInfo& t) { return t.name == tag.name; });
        ASSERT_NE(it, tags.end()) << "table " << number << " tag " << tag.name;
        EXPECT_EQ(it->expression, tag.key) << "table " << number << " tag " << tag.name;
        EXPECT_EQ(it->descending, tag.descending) << "table " << number << " tag " << tag.name;
        EXPECT_TRUE(it->forExpression.empty());
    }
}

// Builds every table number from 1 to Count in turn. Each table's fields are compared, in order,
// with the parsed TableFieldList of its dictionary entry.
TEST_F(TableFiles, EveryTableHasTheFieldsAndTagsOfItsLayout) {
    for (int n = 1; n <= TableNo::Count; ++n) {
        db::Status created = CreateTableAndIndexes(TableFileName("DATA", n), n);
        ASSERT_TRUE(created) << "table " << n << ": " << created.message();
        auto table = openTable(tablePath(n));
        ASSERT_TRUE(table);
        auto fields = db::parseFieldList(TableFieldList(n).toStdString());
        ASSERT_TRUE(fields.ok());
        const auto& made = table->layout().fields;
        ASSERT_EQ(made.size(), fields->size()) << "table " << n;
        // Set once any field is a memo; a .fpt file must exist exactly when one is.
        bool memo = false;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].name, (*fields)[i].name) << "table " << n;
            EXPECT_EQ(made[i].type, (*fields)[i].type) << "table " << n << " " << made[i].name;
            EXPECT_EQ(made[i].length, (*fields)[i].length) << "table " << n << " " << made[i].name;
            EXPECT_EQ(made[i].decimals, (*fields)[i].decimals) << "table " << n;
            memo = memo || made[i].isMemo();
        }
        // The table number is zero-padded to two digits, so n = 4 gives the base name DATA04.
        const QString base = dataFile(QStringLiteral("DATA%1").arg(n, 2, 10, QChar('0')));
        EXPECT_EQ(QFileInfo::exists(base + ".fpt"), memo) << "table " << n;
        // Firm and MultiUserLocks are the only tables expected without a .cdx file. Every other
        // table must have one carrying its dictionary's tags.
        const bool tagged = n != TableNo::Firm && n != TableNo::MultiUserLocks;
        EXPECT_EQ(QFileInfo::exists(base + ".cdx"), tagged) << "table " << n;
        if (tagged) expectTagsOfDictionary(*table, n);
    }
    // Estimates are bills in a file of their own.
    EXPECT_EQ(openTable(tablePath(19))->layout().fields.size(),
              openTable(tablePath(11))->layout().fields.size());
}

// The keys of one tag as Debian's XBase::cdx reads them: "key:record" in key order.
QStringList xbaseKeys(const QString& cdx, const char* tag) {
    // Runs an external Perl reader on the .cdx and waits for it to finish (30 seconds by default).
    // Each output line holding exactly two space-separated parts gives a hex-encoded key and a
    // record number. The key is decoded as Latin-1 and trimmed, so padding disappears. Other
    // lines, such as the empty one after the last newline, are skipped.
    QProcess perl;
    perl.start("perl",
               {QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/db/cdx_xbase_read.pl"), cdx, tag, "C"});
    EXPECT_TRUE(perl.waitForFinished());
    EXPECT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
    QStringList keys;
    for (const QByteArray& line : perl.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            keys << QString::fromLatin1(QByteArray::fromHex(parts[0])).trimmed() + ":" + parts[1];
    }
    return keys;
}

// Rows are added out of key order so the expected lists prove the index sorts them. Lookup's KEY
// orders by type then code (2 CAMERA, 2 XRAY, 5 90210 for records 3, 2, 1).
TEST_F(TableFiles, TagsReadBackInAnIndependentReader) {
    ASSERT_TRUE(CreateTableAndIndexes("DATA23.dbf", TableNo::Lookup));
    ASSERT_TRUE(CreateTableAndIndexes("DATA04.dbf", TableNo::Patient));
    {
        // The cursors live only in this block, so they are released before the external reader
        // opens the .cdx files.
        auto lookup = cursor(tablePath(TableNo::Lookup));
        for (auto [type, code] : {std::pair{"5", "90210"}, {"2", "XRAY"}, {"2", "CAMERA"}}) {
            ASSERT_TRUE(lookup->append());
            ASSERT_TRUE(lookup->setString("TYPE", type));
            ASSERT_TRUE(lookup->setString("CODE", code));
            ASSERT_TRUE(lookup->post());
        }
        auto patients = cursor(tablePath(TableNo::Patient));
        for (auto [last, first] : {std::pair{"Wilkinson-Smythe", "Margaret"}, {"Adams", "Jo"}}) {
            ASSERT_TRUE(patients->append());
            ASSERT_TRUE(patients->setString("LASTNAME", last));
            ASSERT_TRUE(patients->setString("FIRSTNAME", first));
            ASSERT_TRUE(patients->post());
        }
    }
    EXPECT_EQ(xbaseKeys(dataFile("DATA23.cdx"), "KEY"),
              QStringList({"2 CAMERA:3", "2 XRAY:2", "5 90210:1"}));
    // The expected NAME keys show upper-casing and a last name padded or cut to 10 characters:
    // ADAMS plus five spaces, then JO. They also show the whole key ending after 15 characters, so
    // WILKINSON-SMYTHE MARGARET becomes WILKINSON-MARGA.
    EXPECT_EQ(xbaseKeys(dataFile("DATA04.cdx"), "NAME"),
              QStringList({"ADAMS     JO:2", "WILKINSON-MARGA:1"}));
}

// Counts tags by name: REFERRAL must appear once and carry REF_TYPE+REF_CODE, and ZIP must also
// appear once. The bool adds 1 for each match.
TEST_F(TableFiles, PatientIndexKeepsTheLaterDefinitionOfATwiceNamedTag) {
    ASSERT_TRUE(CreateTableAndIndexes("DATA04.dbf", TableNo::Patient));
    auto table = openTable(tablePath(TableNo::Patient));
    int referral = 0, zip = 0;
    for (const auto& tag : table->indexTags()) {
        if (tag.name == "REFERRAL") {
            ++referral;
            EXPECT_EQ(tag.expression, "REF_TYPE+REF_CODE");
        }
        zip += tag.name == "ZIP";
    }
    EXPECT_EQ(referral, 1);
    EXPECT_EQ(zip, 1);
}

// Deleting the .cdx and calling CreateTableAndIndexes again must keep the .dbf and its three rows,
// rebuild every dictionary tag, and fill the tags with the existing records.
TEST_F(TableFiles, MissingIndexFileGetsItsTagsBackWithEveryRecord) {
    ASSERT_TRUE(CreateTableAndIndexes("DATA04.dbf", TableNo::Patient));
    ASSERT_NO_FATAL_FAILURE(addPatients({"SMITH", "ADAMS", "JONES"}));
    ASSERT_TRUE(QFile::remove(dataFile("DATA04.cdx")));
    ASSERT_TRUE(CreateTableAndIndexes("DATA04.dbf", TableNo::Patient));
    auto patients = cursor(tablePath(TableNo::Patient));
    expectTagsOfDictionary(patients->table(), TableNo::Patient);
    ASSERT_TRUE(patients->setIndex("CODE"));
    std::vector<std::string> codes;
    // The loop ends on a failed step or at end of file. Reading in CODE order must give ADAMS,
    // JONES, SMITH whatever order the rows were added in.
    for (auto s = patients->first(); s && !patients->eof(); s = patients->next())
        codes.push_back(patients->asString("CODE"));
    EXPECT_EQ(codes, (std::vector<std::string>{"ADAMS", "JONES", "SMITH"}));
}

// The table is made without indexes, then given a CODE tag of its own. The exclusive cursor is
// scoped so it is closed before the repair runs. The repair must add only the missing dictionary
// tags: the count equals the dictionary's, and CODE keeps UPPER(CODE).
TEST_F(TableFiles, IndexLackingATagGetsItAndKeepsItsOwnTags) {
    ASSERT_TRUE(CreateTableFromDictionary("DATA10.dbf", TableNo::Code));
    {
        auto table = openTable(tablePath(TableNo::Code), db::AccessMode::Exclusive);
        ASSERT_TRUE(table->addIndexTag("CODE", "UPPER(CODE)", false));
    }
    ASSERT_TRUE(CreateTableAndIndexes("DATA10.dbf", TableNo::Code));
    auto table = openTable(tablePath(TableNo::Code));
    EXPECT_EQ(table->indexTags().size(), EffectiveTableTags(TableNo::Code).size());
    for (const auto& tag : table->indexTags()) {
        if (tag.name == "CODE") {
            EXPECT_EQ(tag.expression, "UPPER(CODE)");
        }
    }
}

// Both tables get no index mark on creation. A stray mark on an existing Firm file is left at 1.
// On MultiUserLocks the same mark is reset to 0, and no .cdx is made for it.
TEST_F(TableFiles, PracticeRecordAndResourcesAreNeverIndexed) {
    ASSERT_TRUE(CreateTableAndIndexes("DATA01.dbf", TableNo::Firm));
    ASSERT_TRUE(CreateTableAndIndexes("DATA25.dbf", TableNo::MultiUserLocks));
    EXPECT_EQ(headerFlags(tablePath(1)), 0);
    // An existing practice record is left alone, even with a stray index mark.
    ASSERT_TRUE(setHeaderFlags(tablePath(1), 1));
    ASSERT_TRUE(CreateTableAndIndexes("DATA01.dbf", TableNo::Firm));
    EXPECT_EQ(headerFlags(tablePath(1)), 1);
    // The resources table without its index file: mark cleared, still no tags.
    ASSERT_TRUE(setHeaderFlags(tablePath(25), 1));
    ASSERT_TRUE(CreateTableAndIndexes("DATA25.dbf", TableNo::MultiUserLocks));
    EXPECT_EQ(headerFlags(tablePath(25)), 0);
    EXPECT_FALSE(QFileInfo::exists(dataFile("DATA25.cdx")));
}

TEST_F(TableFiles, DropRenameAndDeleteWorkOnEveryFileOfATable) {
    ASSERT_TRUE(CreateTableAndIndexes("DATA13.dbf", TableNo::ReportHeader));
    // An empty .mdx stands beside the .cdx, so DropProductionIndex must remove both index files
    // and clear the header mark, leaving only the .dbf and .fpt.
    QFile mdx(dataFile("DATA13.mdx"));
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    mdx.close();
    ASSERT_TRUE(DropProductionIndex("DATA13.dbf"));
    EXPECT_EQ(headerFlags(tablePath(13)), 0);
    EXPECT_EQ(dataFiles(), QStringList({"DATA13.dbf", "DATA13.fpt"}));
    // Missing files are skipped quietly.
    ASSERT_TRUE(RenameTableFiles("DATA13", "REBUILD"));
    EXPECT_EQ(dataFiles(), QStringList({"REBUILD.dbf", "REBUILD.fpt"}));
    ASSERT_TRUE(DeleteTableFiles("REBUILD"));
    EXPECT_TRUE(dataFiles().isEmpty());
}

}  // namespace
}  // namespace tolvenix::test
