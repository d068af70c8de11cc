#pragma once

#include <QStringList>
#include <memory>

namespace tolvenix {

class TelephoneLine;

// The telephone line devices dialing can use, in a fixed order: the practice settings keep the
// chosen device by its position in this list.
class LineDevices {
public:
    virtual ~LineDevices() = default;
    virtual QStringList deviceNames() const = 0;
    // The device at a position of the list; nullptr for a list that only names its devices.
    virtual std::unique_ptr<TelephoneLine> device(int index) const;

    // The installed list; the standard one unless another was installed.
    static LineDevices& instance();
    static void install(LineDevices* devices);  // the caller keeps ownership; nullptr: default
};

inline const QString kTelHandlerDeviceName = QStringLiteral("Desktop telephone (tel: links)");

// The desktop's "tel:" handler first, then every serial port (where a modem may answer AT
// commands) by port name, so positions stay put while the machine's ports do.
class StandardLineDevices : public LineDevices {
public:
    QStringList deviceNames() const override;
    std::unique_ptr<TelephoneLine> device(int index) const override;
};

}  // namespace tolvenix
