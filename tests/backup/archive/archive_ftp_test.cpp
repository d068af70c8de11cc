// Archives on an FTP server: a local server on loopback (started by the test; skipped without
// pyftpdlib) takes the archive and gives it back; the password never shows in what the run
// reports.
#include <gtest/gtest.h>

#include <QProcess>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"

namespace tolvenix::test {
namespace {

using archive::TUBackPro;

const QString kServer = QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/backup/archive/ftp_server.py");
const QString kPassword = QStringLiteral("s3cret-Floss");

class ArchiveFtp : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // The distribution's packages serve the distribution's interpreter, which need not be
        // the first python3 on the path.
        for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess probe;
            probe.start(python, {"-c", "import pyftpdlib"});
            if (probe.waitForFinished(30000) && probe.exitCode() == 0) {
                m_python = python;
                break;
            }
        }
        if (m_python.isEmpty()) {
            GTEST_SKIP() << "python3 with pyftpdlib is needed for the FTP tests";
        }
        QDir(m_dir.path()).mkpath("server/practice");
        m_new = {{"DEMO01.DBF", RowsOf(30000, 1)}, {"DEMO01.CDX", NoiseOf(7000, 2)}};
        for (const auto& [name, bytes] : m_new) {
            WriteAll(data(name), bytes);
            WriteAll(restored(name), "old " + name.toLatin1());
        }
    }
    void TearDown() override {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }
    archive::TFTPConnection serve() {
        m_server.start(m_python, {kServer, m_dir.filePath("server"), "dentist", kPassword});
        EXPECT_TRUE(m_server.waitForReadyRead(30000)) << m_server.readAllStandardError().toStdString();
        archive::TFTPConnection connection;
        connection.host = "127.0.0.1";
        connection.port = m_server.readLine().trimmed().toInt();
        connection.user = "dentist";
        connection.password = kPassword;
        return connection;
    }
    void prepare(TUBackPro& run, const archive::TFTPConnection& connection) {
        run.BackupToFTP = true;
        run.FTPConnection = connection;
        run.BackupDestination = "practice";
        run.RestoreTo = restored();
    }
    void expectNoPassword(const TUBackPro& run) {
        EXPECT_FALSE(run.lastError().contains(kPassword));
        EXPECT_FALSE(run.log().join('\n').contains(kPassword));
    }

    QString m_python;
    QProcess m_server;
    std::vector<std::pair<QString, QByteArray>> m_new;
};

TEST_F(ArchiveFtp, SendsTheArchiveAndRestoresFromIt) {
    const archive::TFTPConnection connection = serve();
    TUBackPro run;
    prepare(run, connection);
    run.IncludeNames = archive::PracticeMasks("DEMO", data());
    ASSERT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
    // One file, no volume number.
    const QByteArray stored = ReadAll(m_dir.filePath("server/practice/ROVUZADE"));
    EXPECT_EQ(stored.size() % 4096, 0);
    EXPECT_TRUE(stored.startsWith("\xDD\xCC\xBB\x7A"));
    expectNoPassword(run);

    TUBackPro back;
    prepare(back, connection);
    back.IncludeNames = archive::PracticeMasks("DEMO");
    ASSERT_EQ(back.Restore(), archive::kArchiveOk) << back.lastError().toStdString();
    for (const auto& [name, bytes] : m_new) {
        EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
    }
}

TEST_F(ArchiveFtp, AWrongPasswordAMissingFolderOrNoServerIsAnFtpErrorThatKeepsThePassword) {
    archive::TFTPConnection connection = serve();
    TUBackPro sent;
    prepare(sent, connection);
    sent.IncludeNames = archive::PracticeMasks("DEMO", data());
    ASSERT_EQ(sent.Backup(), archive::kArchiveOk);

    archive::TFTPConnection wrong = connection;
    wrong.password = "not-" + kPassword;
    archive::TFTPConnection closed = connection;
    closed.port = 1;  // nothing listens there
    for (const auto& [what, server, folder] :
         {std::tuple{"wrong password", wrong, "practice"},
          std::tuple{"missing folder", connection, "elsewhere"},
          std::tuple{"no server", closed, "practice"}}) {
        TUBackPro back;
        prepare(back, server);
        back.BackupDestination = folder;
        back.IncludeNames = archive::PracticeMasks("DEMO");
        EXPECT_EQ(back.Restore(), archive::kFtpError) << what;
        expectNoPassword(back);
        for (const auto& [name, bytes] : m_new) {
            EXPECT_EQ(ReadAll(restored(name)), "old " + name.toLatin1()) << what;
        }
        TUBackPro refused;
        prepare(refused, server);
        refused.BackupDestination = folder;
        refused.IncludeNames = archive::PracticeMasks("DEMO", data());
        EXPECT_EQ(refused.Backup(), archive::kFtpError) << what;
        expectNoPassword(refused);
    }
}

}  // namespace
}  // namespace tolvenix::test
