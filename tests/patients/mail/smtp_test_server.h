#pragma once

// SMTP servers on loopback for the mail tests: the real one (aiosmtpd, capturing every
// accepted message to a folder) and a scripted one for faults. Both are Python programs beside
// this file, started here and stopped when the object goes.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace tolvenix::test {

inline QString mailTestScript(const char* name) {
    return QStringLiteral(TOLVENIX_SOURCE_DIR "/tests/patients/mail/") + QString::fromLatin1(name);
}

class LoopbackSmtpProcess {
public:
    explicit LoopbackSmtpProcess(const QStringList& arguments) {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000)) return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~LoopbackSmtpProcess() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// aiosmtpd on a free port; recipients beginning with "reject" get 550.
class CapturingSmtpServer {
public:
    CapturingSmtpServer() : m_server({mailTestScript("smtp_capture.py"), m_dir.path()}) {
        EXPECT_GT(m_server.port(), 0) << "the loopback SMTP server did not start";
    }
    int port() const { return m_server.port(); }
    // The captured messages, oldest first: the bytes as received.
    QList<QByteArray> messages() const { return read(QStringLiteral("*.eml")); }
    QList<QByteArray> envelopes() const { return read(QStringLiteral("*.env")); }

private:
    QList<QByteArray> read(const QString& pattern) const {
        QList<QByteArray> all;
        QDir dir(m_dir.path());
        for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) all << f.readAll();
        }
        return all;
    }
    QTemporaryDir m_dir;
    LoopbackSmtpProcess m_server;
};

// One connection served by script: "greet421", "drop_in_data" or "stall".
class FaultySmtpServer : public LoopbackSmtpProcess {
public:
    explicit FaultySmtpServer(const char* mode)
        : LoopbackSmtpProcess({mailTestScript("smtp_fault.py"), QString::fromLatin1(mode)}) {}
};

}  // namespace tolvenix::test
