#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/scanning/scanner.h"

namespace tolvenix::platform {

// SANE's device list (the library is started once per process).
QList<ScanDevice> SaneDevices(QString* error);

// One opened SANE device. All calls but cancel() belong to one thread at a time.
class SaneSession {
public:
    enum class PageStatus { Page, NoDocuments, Cancelled, Failed };

    static std::unique_ptr<SaneSession> open(const QString& device, QString* error);
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    ScanChoices choices() const;
    // Sets an option by its SANE name from text, a number or a flag. Options the device lacks
    // or has switched off are refused with a message.
    bool setOption(const QString& name, const QVariant& value, QString* error);
    // Source, mode and resolution, where given and offered by the device.
    bool apply(const ScanSettings& settings, QString* error);
    // Scans the next page (all its frames).
    PageStatus readPage(QImage* page, QString* error);
    // Scans one page, or every page of a feeder until it is empty, and ends the scan.
    // onPage(n) runs after each page.
    ScanOutcome scanPages(bool feeder, const std::function<void(int)>& onPage);
    // Asks the device to stop; the running readPage then ends as Cancelled.
    void cancel();

private:
    explicit SaneSession(void* handle) : m_handle(handle) {}
    int optionIndex(const QString& name) const;

    void* m_handle;
    std::atomic_bool m_cancelled = false;
};

// The SANE backend of the scanning interface.
class SaneScanner : public ImageScanner {
public:
    QList<ScanDevice> devices(QString* error) override;
    std::optional<ScanChoices> choices(const QString& device, QString* error) override;
    ScanOutcome acquire(const QString& device, const ScanSettings& settings,
                        const std::function<void(int)>& onPage) override;
    void cancel() override;

private:
    std::mutex m_mutex;  // guards m_session and m_cancelled against cancel() from another thread
    bool m_running = false;
    bool m_cancelled = false;
    SaneSession* m_session = nullptr;
};

}  // namespace tolvenix::platform
