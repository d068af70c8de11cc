// Which file names an export may write: never a file of a practice, never outside the data
// folder for a name without a full path, never a name the engine keeps for its work files, and
// only an ordinary file is replaced (after asking).
#include <gtest/gtest.h>

#include <QFile>

#include "backup/exchange/export_target.h"
#include "backup/exchange_practice.h"

namespace tolvenix::test {
namespace {

using ExportTargetTest = ExchangeTest;

TEST_F(ExportTargetTest, RefusesPracticeFilesPlacesOutsideAndWhatIsNoOrdinaryFile) {
    // These files give the checks something that exists: practice tables and indexes, a table with
    // another prefix, and OLD.csv as an ordinary file that may be replaced.
    for (const char* name : {"DEMO01.dbf", "DEMO04.dbf", "DEMO04.cdx", "DEMO12.dbf", "DEMO12.cdx",
                             "OTHER01.DBF", "OLD.csv"})
        write(name, "x");
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("sub"));
    // link.csv points at DEMO04.dbf, and its case is refused as a practice file, so the check
    // follows the link rather than judging the name.
    ASSERT_TRUE(QFile::link(m_folder.filePath("DEMO04.dbf"), m_folder.filePath("link.csv")));
    QTemporaryDir elsewhere;

    // DEMO07.fpt and demorebuild.dbf are refused though never written, so refusal goes by name in
    // any letter case. DEMO2024.csv still passes although it starts with DEMO. Engine names are
    // refused even outside the data folder, and blanks around a typed name are trimmed.
    struct Case {
        QString typed;
        const QString* refusal;  // nullptr: allowed
        bool replaces;
        QString path;  // where an allowed export goes
    } cases[] = {
        {"DEMO04.dbf", &kExportPracticeFileMessage, false, {}},
        {"demo04.DBF", &kExportPracticeFileMessage, false, {}},
        {"DEMO12.cdx", &kExportPracticeFileMessage, false, {}},
        {"DEMO12.DBF", &kExportPracticeFileMessage, false, {}},
        {"DEMO07.fpt", &kExportPracticeFileMessage, false, {}},
        {"DEMO12.tjl", &kExportPracticeFileMessage, false, {}},
        {"demorebuild.dbf", &kExportPracticeFileMessage, false, {}},
        {"DEMOREBUILD.run", &kExportPracticeFileMessage, false, {}},
        {"other03.cdx", &kExportPracticeFileMessage, false, {}},
        {"link.csv", &kExportPracticeFileMessage, false, {}},
        {"DEMO04~pack.swp", &kExportEngineFileMessage, false, {}},
        {"demo04~PACK.dbf", &kExportEngineFileMessage, false, {}},
        {"list~pack.csv", &kExportEngineFileMessage, false, {}},
        {"sub/DEMO04.dbf.restoring", &kExportEngineFileMessage, false, {}},
        {"list.tjl", &kExportEngineFileMessage, false, {}},
        {elsewhere.filePath("x~pack.swp"), &kExportEngineFileMessage, false, {}},
        {"../escape-export.csv", &kExportOutsideDataMessage, false, {}},
        {"sub/../../escape-export.csv", &kExportOutsideDataMessage, false, {}},
        {"/dev/full", &kExportNotOrdinaryMessage, false, {}},
        {"sub", &kExportNotOrdinaryMessage, false, {}},
        {"NEW.csv", nullptr, false, m_folder.filePath("NEW.csv")},
        {" sub/list.csv ", nullptr, false, m_folder.filePath("sub/list.csv")},
        {"OLD.csv", nullptr, true, m_folder.filePath("OLD.csv")},
        {"DEMO2024.csv", nullptr, false, m_folder.filePath("DEMO2024.csv")},
        {elsewhere.filePath("x.csv"), nullptr, false, elsewhere.filePath("x.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const ExportTarget target = CheckExportTarget(c.typed);
        if (c.refusal) {
            // The refusal text quotes the name trimmed, as it was checked.
            EXPECT_EQ(target.refusal, c.refusal->arg(c.typed.trimmed()));
            continue;
        }
        // An empty refusal marks an allowed target; replaces is true only where an ordinary file
        // already stands, OLD.csv here.
        EXPECT_EQ(target.refusal, "");
        EXPECT_EQ(target.replaces, c.replaces);
        EXPECT_EQ(target.path, c.path);
    }
    // DEMO04.dbf still holds its one byte after every case, link.csv included, so checking a
    // target writes nothing.
    EXPECT_EQ(read("DEMO04.dbf"), "x");
}

}  // namespace
}  // namespace tolvenix::test
