/*
 * Lists the telephone line devices and builds one by its position: the tel: handler at 0, then the
 * machine's serial ports sorted by port name. instance() gives the installed list or else a
 * built-in StandardLineDevices.
 */
#include "platform/line_devices.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "platform/telephone/modem_line.h"
#include "platform/telephone/tel_handler_line.h"

namespace tolvenix {

namespace {

LineDevices* g_devices = nullptr;

QList<QSerialPortInfo> serialPorts() {
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // Both deviceNames() and device() list the ports afresh on each call, so sorting by name gives
    // them the same order.
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.portName() < b.portName();
    });
    return ports;
}

}  // namespace

// The base list only names devices, so every position gives no device.
std::unique_ptr<TelephoneLine> LineDevices::device(int) const {
    return nullptr;
}

LineDevices& LineDevices::instance() {
    static StandardLineDevices standard;
    return g_devices ? *g_devices : standard;
}

void LineDevices::install(LineDevices* devices) {
    g_devices = devices;
}

QStringList StandardLineDevices::deviceNames() const {
    QStringList names{kTelHandlerDeviceName};
    for (const QSerialPortInfo& port : serialPorts()) {
        const QString description = port.description().trimmed();
        // A port with a blank description is named by its port name alone, such as "ttyS0";
        // otherwise the name is the port name, " - " and the description.
        names << (description.isEmpty() ? port.portName()
                                        : port.portName() + QStringLiteral(" - ") + description);
    }
    return names;
}

std::unique_ptr<TelephoneLine> StandardLineDevices::device(int index) const {
    if (index == 0) return std::make_unique<TelHandlerLine>();
    const QList<QSerialPortInfo> ports = serialPorts();
    // Ports take positions 1 up to the port count. With ports ttyS0 and ttyUSB0, index 2 opens
    // ttyUSB0 by its system location, while 3 or a negative index gives nullptr.
    if (index < 1 || index > ports.size()) return nullptr;
    return std::make_unique<ModemLine>(ports[index - 1].systemLocation());
}

}  // namespace tolvenix
