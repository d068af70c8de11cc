#pragma once

#include <QSerialPort>
#include <QString>

#include "platform/telephone/telephone_line.h"

namespace tolvenix {

// A Hayes-compatible modem on a serial port placing voice calls: "ATDT<digits>;" (the ";"
// keeps the modem in command mode so the handset carries the call), "ATH" to hang up.
class ModemLine : public TelephoneLine {
public:
    explicit ModemLine(QString portName, int replyTimeoutMs = 60000);
    ~ModemLine() override;

    bool open() override;
    bool dial(const QString& number, bool translate) override;
    void hangUp() override;

    bool callActive() const { return m_callActive; }

private:
    // The modem's next result line ("OK", "NO CARRIER", ...), empty on a time-out.
    QByteArray command(const QByteArray& text);
    QByteArray readResult();
    void lineReply();

    QString m_portName;
    int m_timeoutMs;
    QSerialPort m_port;
    QByteArray m_pending;
    bool m_callActive = false;
};

}  // namespace tolvenix
