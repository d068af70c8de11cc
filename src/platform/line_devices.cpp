#include "platform/line_devices.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace tolvenix {
namespace {
LineDevices* g_devices = nullptr;
}

LineDevices& LineDevices::instance() {
    static SerialLineDevices serial;
    return g_devices ? *g_devices : serial;
}

void LineDevices::install(LineDevices* devices) {
    g_devices = devices;
}

QStringList SerialLineDevices::deviceNames() const {
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.portName() < b.portName();
    });
    QStringList names;
    for (const QSerialPortInfo& port : ports) {
        const QString description = port.description().trimmed();
        names << (description.isEmpty() ? port.portName()
                                        : port.portName() + QStringLiteral(" - ") + description);
    }
    return names;
}

}  // namespace tolvenix
