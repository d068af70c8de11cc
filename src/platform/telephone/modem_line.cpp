#include "platform/telephone/modem_line.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace tolvenix {

namespace {

bool isFinalResult(const QByteArray& line) {
    static const QByteArray results[] = {"OK",        "ERROR",       "NO CARRIER", "BUSY",
                                         "NO ANSWER", "NO DIALTONE", "NO DIAL TONE"};
    for (const QByteArray& r : results)
        if (line == r) return true;
    return line.startsWith("CONNECT");
}

}  // namespace

ModemLine::ModemLine(QString portName, int replyTimeoutMs)
    : m_portName(std::move(portName)), m_timeoutMs(replyTimeoutMs) {
    // A call the line ends by itself (the other side hung up) is ended here too.
    QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] { lineReply(); });
}

ModemLine::~ModemLine() {
    if (m_port.isOpen()) {
        if (m_callActive) hangUp();
        m_port.close();
    }
}

bool ModemLine::open() {
    if (m_port.isOpen()) return true;
    m_port.setPortName(m_portName);
    if (!m_port.open(QIODevice::ReadWrite)) return false;
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool ModemLine::dial(const QString& number, bool /*translate: the digits are all a modem takes*/) {
    // Only dial characters follow ATDT, so no text can end the command and start another.
    static const QRegularExpression dialString(QStringLiteral("^[0-9*#,]+$"));
    if (!dialString.match(number).hasMatch() || !m_port.isOpen()) return false;
    if (command("ATDT" + number.toLatin1() + ";\r") == "OK") {
        m_callActive = true;
        return true;
    }
    hangUp();
    return false;
}

void ModemLine::hangUp() {
    m_callActive = false;
    if (m_port.isOpen()) command("ATH\r");
}

QByteArray ModemLine::command(const QByteArray& text) {
    m_pending.clear();
    m_port.write(text);
    m_port.waitForBytesWritten(m_timeoutMs);
    return readResult();
}

QByteArray ModemLine::readResult() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (isFinalResult(line)) return line;
            continue;  // the echo of the command, or a blank line
        }
        const qint64 left = m_timeoutMs - waited.elapsed();
        if (left <= 0) return {};
        // Blocking reads here; readyRead's slot sees nothing while a command waits.
        const QSignalBlocker quiet(m_port);
        if (m_port.waitForReadyRead(int(left))) m_pending += m_port.readAll();
    }
}

void ModemLine::lineReply() {
    m_pending += m_port.readAll();
    const qsizetype end = m_pending.lastIndexOf('\n');
    if (end < 0) return;
    const QList<QByteArray> lines = m_pending.left(end).split('\n');
    m_pending.remove(0, end + 1);
    for (const QByteArray& line : lines)
        if (m_callActive && line.trimmed() == "NO CARRIER") hangUp();
}

}  // namespace tolvenix
