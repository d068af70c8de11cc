// Archives on an FTP server: a local server on loopback (started by the test; skipped without
// pyftpdlib) takes the archive and gives it back, in the clear or over TLS when the server offers
// it; the password never shows in what the run reports, nor reaches a server unprotected.
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"

namespace tolvenix::test {
namespace {

using archive::TUBackPro;

const QString kServer = QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/backup/archive/ftp_server.py");
const QString kPassword = QStringLiteral("s3cret-Floss");

class ArchiveFtp : public ArchiveTest {
protected:
    // The Python modules the server needs.
    virtual QString modules() const { return QStringLiteral("pyftpdlib"); }

    void SetUp() override {
        ArchiveTest::SetUp();
        // The distribution's packages serve the distribution's interpreter, which need not be
        // the first python3 on the path.
        for (const QString& python :
             {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess probe;
            probe.start(python, {"-c", "import " + modules()});
            if (probe.waitForFinished(30000) && probe.exitCode() == 0) {
                m_python = python;
                break;
            }
        }
        if (m_python.isEmpty()) {
            GTEST_SKIP() << "python3 with " << modules().toStdString()
                         << " is needed for these tests";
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
    // A server on loopback; with `tls` it offers TLS with a certificate the connection trusts.
    archive::TFTPConnection serve(bool tls = false) {
        QStringList arguments{kServer, m_dir.filePath("server"), "dentist", kPassword};
        if (tls) arguments << "--tls" << m_dir.path();
        m_server.start(m_python, arguments);
        // The port comes as a whole line, not necessarily in one piece.
        while (!m_server.canReadLine() && m_server.waitForReadyRead(30000)) {
        }
        EXPECT_TRUE(m_server.canReadLine()) << m_server.readAllStandardError().toStdString();
        archive::TFTPConnection connection;
        connection.host = "127.0.0.1";
        connection.port = m_server.readLine().trimmed().toInt();
        connection.user = "dentist";
        connection.password = kPassword;
        if (tls) connection.caCertificates = m_dir.filePath("cert.pem");
        return connection;
    }
    // The commands of the server's next `count` sessions, each as the server received them.
    std::vector<QStringList> sessions(int count) {
        std::vector<QStringList> seen(1);
        while (int(seen.size()) <= count &&
               (m_server.canReadLine() || m_server.waitForReadyRead(30000))) {
            while (int(seen.size()) <= count && m_server.canReadLine()) {
                const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
                if (line == "CLOSED") {
                    seen.emplace_back();
                } else {
                    seen.back() << line;
                }
            }
        }
        seen.pop_back();
        return seen;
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
    // Backs the practice up to the server and restores it from there; the commands of the two
    // sessions, each of which asked for TLS first.
    std::vector<QStringList> roundTrip(const archive::TFTPConnection& connection) {
        TUBackPro run;
        prepare(run, connection);
        run.IncludeNames = archive::PracticeMasks("DEMO", data());
        EXPECT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
        // One file, no volume number, sent under a name of its own and then given its name.
        EXPECT_EQ(QDir(m_dir.filePath("server/practice")).entryList(QDir::Files),
                  QStringList{"ROVUZADE"});
        const QByteArray stored = ReadAll(m_dir.filePath("server/practice/ROVUZADE"));
        EXPECT_EQ(stored.size() % 4096, 0);
        EXPECT_TRUE(stored.startsWith("\xDD\xCC\xBB\x7A"));
        expectNoPassword(run);

        TUBackPro back;
        prepare(back, connection);
        back.IncludeNames = archive::PracticeMasks("DEMO");
        EXPECT_EQ(back.Restore(), archive::kArchiveOk) << back.lastError().toStdString();
        for (const auto& [name, bytes] : m_new) {
            EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
        }
        std::vector<QStringList> seen = sessions(2);
        EXPECT_EQ(seen.size(), 2u);
        if (!seen.empty()) {
            const QStringList& sending = seen.front();
            const qsizetype stored = sending.indexOf("STOR ROVUZADE.part");
            EXPECT_GE(stored, 0) << sending.join(' ').toStdString();
            EXPECT_GT(sending.indexOf("RNTO ROVUZADE"), stored) << sending.join(' ').toStdString();
        }
        for (const QStringList& session : seen) {
            EXPECT_TRUE(!session.isEmpty() && session.front().startsWith("AUTH"))
                << session.join(' ').toStdString();
        }
        return seen;
    }

    QString m_python;
    QProcess m_server;
    std::vector<std::pair<QString, QByteArray>> m_new;
};

TEST_F(ArchiveFtp, SendsTheArchiveAndRestoresFromIt) {
    // TLS was asked for; this server has none, so the runs went on in the clear.
    roundTrip(serve());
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
        // No file is said to be backed up by an archive that never reached the server.
        const QString log = refused.log().join('\n');
        EXPECT_FALSE(log.contains("backed up successfully")) << what << log.toStdString();
    }
}

class ArchiveFtps : public ArchiveFtp {
protected:
    QString modules() const override { return QStringLiteral("pyftpdlib, OpenSSL, cryptography"); }

    // Whether `session` gave the server the user name or the password.
    static bool loggedIn(const QStringList& session) {
        return std::any_of(session.begin(), session.end(), [](const QString& line) {
            return line.startsWith("USER") || line == "PASS";
        });
    }
};

TEST_F(ArchiveFtps, SendsAndRestoresOverTlsWithTheTrustedCertificate) {
    // Both sessions went encrypted before logging in, and protected their data connection.
    for (const QStringList& session : roundTrip(serve(true))) {
        EXPECT_TRUE(session.contains("PROT P")) << session.join(' ').toStdString();
        EXPECT_TRUE(loggedIn(session)) << session.join(' ').toStdString();
    }
}

TEST_F(ArchiveFtps, AnUntrustedCertificateIsRefusedBeforeTheLoginAndTouchesNothing) {
    const archive::TFTPConnection connection = serve(true);
    TUBackPro sent;
    prepare(sent, connection);
    sent.IncludeNames = archive::PracticeMasks("DEMO", data());
    ASSERT_EQ(sent.Backup(), archive::kArchiveOk) << sent.lastError().toStdString();
    const QByteArray stored = ReadAll(m_dir.filePath("server/practice/ROVUZADE"));

    archive::TFTPConnection untrusted = connection;
    untrusted.caCertificates.clear();  // the system's authorities never signed it
    archive::TFTPConnection otherName = connection;
    otherName.host = "localhost";  // the certificate names 127.0.0.1 only
    for (const auto& [what, server] :
         {std::pair{"untrusted", untrusted}, std::pair{"other name", otherName}}) {
        TUBackPro back;
        prepare(back, server);
        back.IncludeNames = archive::PracticeMasks("DEMO");
        EXPECT_EQ(back.Restore(), archive::kFtpError) << what;
        EXPECT_TRUE(back.lastError().contains("certificate")) << back.lastError().toStdString();
        expectNoPassword(back);
        for (const auto& [name, bytes] : m_new) {
            EXPECT_EQ(ReadAll(restored(name)), "old " + name.toLatin1()) << what;
        }
        TUBackPro refused;
        prepare(refused, server);
        refused.IncludeNames = archive::PracticeMasks("DEMO", data());
        EXPECT_EQ(refused.Backup(), archive::kFtpError) << what;
        expectNoPassword(refused);
        EXPECT_EQ(ReadAll(m_dir.filePath("server/practice/ROVUZADE")), stored) << what;
    }
    // The refused sessions stopped at the handshake: no fallback to a login in the clear.
    const std::vector<QStringList> seen = sessions(5);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(loggedIn(seen.front()));
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_FALSE(loggedIn(seen[i])) << seen[i].join(' ').toStdString();
    }
}

}  // namespace
}  // namespace tolvenix::test
