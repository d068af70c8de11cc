#pragma once

// A pseudo-terminal standing in for a Hayes modem: the program opens its slave side as a serial
// port; the test reads each command's exact bytes from the master side and answers it.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <thread>

namespace tolvenix::test {

class PtyModem {
public:
    PtyModem() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PtyModem() {
        if (m_thread.joinable()) m_thread.join();
        if (m_master >= 0) close(m_master);
    }
    QString slavePath() const { return m_slave; }

    // Answers the next commands in turn, one reply each, on a thread of its own; `received`
    // holds each command's bytes once `finish` has been called.
    void answer(QList<QByteArray> replies) {
        m_thread = std::thread([this, replies] {
            for (const QByteArray& reply : replies) {
                const QByteArray command = readCommand();
                m_received << command;
                if (command.isEmpty()) return;
                // An echo and a blank line first, as modems with echo on send them.
                const QByteArray out = command + "\r\n" + reply + "\r\n";
                if (write(m_master, out.constData(), size_t(out.size())) < 0) return;
            }
        });
    }
    QList<QByteArray> finish() {
        if (m_thread.joinable()) m_thread.join();
        return m_received;
    }

private:
    QByteArray readCommand() {
        QByteArray command;
        for (;;) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return command;
            char c;
            if (read(m_master, &c, 1) != 1) return command;
            command += c;
            if (c == '\r') return command;
        }
    }

    int m_master = -1;
    QString m_slave;
    std::thread m_thread;
    QList<QByteArray> m_received;
};

}  // namespace tolvenix::test
