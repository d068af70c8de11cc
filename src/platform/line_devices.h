#pragma once

#include <QStringList>

namespace tolvenix {

// The telephone line devices dialing can use, in a fixed order: the practice settings keep the
// chosen device by its position in this list.
class LineDevices {
public:
    virtual ~LineDevices() = default;
    virtual QStringList deviceNames() const = 0;

    // The installed list; the serial ports (where modems answer AT commands) unless another
    // was installed.
    static LineDevices& instance();
    static void install(LineDevices* devices);  // the caller keeps ownership; nullptr: default
};

// The serial ports of the machine, by port name and description, in name order.
class SerialLineDevices : public LineDevices {
public:
    QStringList deviceNames() const override;
};

}  // namespace tolvenix
