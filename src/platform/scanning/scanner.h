#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace tolvenix::platform {

// A scanner or camera as the platform lists it.
struct ScanDevice {
    QString name;   // what the scanner is opened by ("test:0", "genesys:libusb:001:004")
    QString label;  // vendor, model and kind, for people
};

// What the user chose in the scan options; empty or 0 leaves the device's own setting.
struct ScanSettings {
    QString source;
    QString mode;
    int resolution = 0;
    // Further device options by their SANE names, set after the three above (a workstation's
    // settings file may give them for a device that needs them, e.g. "brightness").
    QVariantMap deviceOptions;
};

// The choices a device offers for the scan options.
struct ScanChoices {
    QStringList sources;
    QStringList modes;
    QList<int> resolutions;
    ScanSettings current;
};

// The pictures an acquisition delivered, in order, and how it ended. A failed acquisition keeps
// the pages it finished before the failure, so that the user may still keep them.
struct ScanOutcome {
    enum class Status { Done, Cancelled, Failed };
    QList<QImage> pages;
    Status status = Status::Done;
    QString error;
};

// The scanning interface the record windows acquire through.
class ImageScanner {
public:
    virtual ~ImageScanner() = default;
    // The devices present now (an empty list with a message when the platform fails).
    virtual QList<ScanDevice> devices(QString* error) = 0;
    virtual std::optional<ScanChoices> choices(const QString& device, QString* error) = 0;
    // Scans one page, or from a document feeder every page until it is empty. Blocks: windows
    // run it on a worker thread. onPage(n) reports that n pages are done (from that thread).
    virtual ScanOutcome acquire(const QString& device, const ScanSettings& settings,
                                const std::function<void(int)>& onPage) = 0;
    // Stops a running acquisition as soon as the device allows; callable from any thread.
    virtual void cancel() = 0;
};

// Whether a source name is a document feeder (its scans go on until it is empty).
bool IsFeederSource(const QString& source);

}  // namespace tolvenix::platform
