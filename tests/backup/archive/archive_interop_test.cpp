// The archive against an independent reader and writer (a Python script written from the byte
// layout alone): what we write it reads, and what it writes (Windows paths, garbage filler, other
// zlib settings, a volume ending in a short record) restores byte for byte.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"

namespace tolvenix::test {
namespace {

const QString kTool = QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/backup/archive/archive_tool.py");

class ArchiveInterop : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "no python3";
        m_files = {{"DEMO01.DBF", RowsOf(70000, 1)},
                   {"DEMO01.CDX", NoiseOf(9000, 2)},
                   {"DEMO05.FPT", QByteArray()},
                   {"DEMO07.DBF", RowsOf(4097, 3)}};
        for (const auto& [name, bytes] : m_files) WriteAll(data(name), bytes);
    }
    QString tool(const QStringList& arguments) {
        QProcess python;
        python.start("python3", QStringList{kTool} + arguments);
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromLatin1(python.readAllStandardOutput());
    }
    std::vector<std::pair<QString, QByteArray>> m_files;
};

TEST_F(ArchiveInterop, AnIndependentReaderReadsOurArchive) {
    archive::TUBackPro run;
    prepareBackup(run, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(run.Backup(), archive::kArchiveOk);
    const QString listing = tool({"read", backup(), "ROVUZADE", restored()});
    for (const auto& [name, bytes] : m_files) {
        EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
        EXPECT_TRUE(listing.contains(name + ' ' + QString::number(bytes.size()) + ' '))
            << listing.toStdString();
    }
}

TEST_F(ArchiveInterop, AnArchiveWrittenElsewhereRestores) {
    QStringList paths;
    for (const auto& [name, bytes] : m_files) paths << data(name);
    tool(QStringList{"write", backup(), "ROVUZADE"} + paths);
    ASSERT_NE(ReadAll(backup("ROVUZADE.001")).size() % 4096, 0);  // the short tail

    archive::TUBackPro run;
    prepareRestore(run, archive::PracticeMasks("demo"));
    int asked = 0;
    run.OnNextDisk = [&](int, archive::TReaction&) { ++asked; };
    ASSERT_EQ(run.Restore(), archive::kArchiveOk) << run.lastError().toStdString();
    EXPECT_EQ(asked, 0);  // both volumes are in the folder
    for (const auto& [name, bytes] : m_files) {
        EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
        EXPECT_EQ(run.restoredFiles().size(), int(m_files.size()));
    }
    // 15 January 2024 10:30:00, local time.
    struct stat st {};
    ::stat(restored("DEMO01.DBF").toLocal8Bit().constData(), &st);
    EXPECT_EQ(archive::dosDateTime(st.st_mtim.tv_sec),
              (44u << 9 | 1u << 5 | 15u) << 16 | (10u << 11 | 30u << 5));
}

}  // namespace
}  // namespace tolvenix::test
