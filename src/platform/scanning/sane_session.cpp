/*
 * Drives the SANE C library behind the scanning interface. It starts the library once, lists and
 * opens devices, reads and sets their options, and turns their frames into page images through
 * FrameAssembler. SaneScanner::acquire opens a SaneSession, applies the settings and calls
 * scanPages. scanPages repeats readPage while a feeder has pages, and each readPage reads frames
 * until the assembler holds a complete picture. A cancel can come from another thread at any
 * moment. SaneScanner's mutex decides whether it reaches the open session or waits in a flag until
 * the session is ready.
 */
#include "platform/scanning/sane_session.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <pthread.h>

#include <QObject>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/scanning/frame_assembler.h"

namespace tolvenix::platform {

namespace {

// Backends end their reader threads with pthread_exit and cancel them asynchronously. The C
// library loads its unwinder on the first thread exit, under the loader's lock; a cancel landing
// in that load leaves the lock held for good (the next library load, and the process's exit,
// then wait for ever). One thread that exits first makes the load happen here, safely.
void LoadThreadUnwinder() {
    // The thread only exits; joining it waits until that exit, and so the unwinder load, has
    // finished.
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, [](void*) -> void* { pthread_exit(nullptr); }, nullptr) == 0)
        pthread_join(thread, nullptr);
}

// SANE is started once and left running: its backends keep state (the device list, the
// configuration read at start) for the whole process.
bool StartSane(QString* error) {
    // The status is static so every later call reports the same start failure; call_once never
    // retries sane_init.
    static std::once_flag once;
    static SANE_Status status = SANE_STATUS_GOOD;
    std::call_once(once, [] {
        LoadThreadUnwinder();
        SANE_Int version = 0;
        status = sane_init(&version, nullptr);
    });
    if (status != SANE_STATUS_GOOD && error)
        *error = QObject::tr("The scanner interface cannot be started: %1").arg(sane_strstatus(status));
    return status == SANE_STATUS_GOOD;
}

SANE_Handle handleOf(void* handle) { return static_cast<SANE_Handle>(handle); }

QString statusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

FrameFormat formatOf(SANE_Frame frame) {
    switch (frame) {
        case SANE_FRAME_RGB:
            return FrameFormat::Rgb;
        case SANE_FRAME_RED:
            return FrameFormat::Red;
        case SANE_FRAME_GREEN:
            return FrameFormat::Green;
        case SANE_FRAME_BLUE:
            return FrameFormat::Blue;
        default:
            return FrameFormat::Gray;
    }
}

QStringList stringList(const SANE_Option_Descriptor* d) {
    QStringList list;
    if (d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) list << QString::fromUtf8(*s);
    return list;
}

double wordValue(const SANE_Option_Descriptor* d, SANE_Word w) {
    // Fixed-point words are unscaled to real numbers, and integer words are taken as they are.
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

// The resolutions offered: the device's list, or the usual steps within its range.
QList<int> resolutionList(const SANE_Option_Descriptor* d) {
    QList<int> list;
    if (!d) return list;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        // A SANE word list keeps its count in element 0, so {3, 150, 300, 600} gives 150, 300 and
        // 600.
        const SANE_Word* words = d->constraint.word_list;
        for (int i = 1; i <= words[0]; ++i) list << int(std::lround(wordValue(d, words[i])));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const double low = wordValue(d, d->constraint.range->min);
        const double high = wordValue(d, d->constraint.range->max);
        // A range keeps only the listed steps inside it: a range of 50 to 600 gives 75, 100, 150,
        // 200, 300 and 600.
        for (int r : {75, 100, 150, 200, 300, 600, 1200})
            if (r >= low && r <= high) list << r;
    }
    return list;
}

}  // namespace

// A source counts as a feeder when its name contains ADF, Feeder or Duplex in any case, so "adf
// front" counts.
bool IsFeederSource(const QString& source) {
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive);
}

QList<ScanDevice> SaneDevices(QString* error) {
    QList<ScanDevice> list;
    if (!StartSane(error)) return list;
    const SANE_Device** devices = nullptr;
    // SANE_FALSE asks for network devices as well as local ones. The list stays owned by SANE, and
    // each entry's name is what open takes.
    if (SANE_Status s = sane_get_devices(&devices, SANE_FALSE); s != SANE_STATUS_GOOD) {
        *error = QObject::tr("The scanner list cannot be read: %1").arg(statusText(s));
        return list;
    }
    for (const SANE_Device** d = devices; d && *d; ++d) {
        const QString label = QStringLiteral("%1 %2 (%3)")
                                  .arg(QString::fromUtf8((*d)->vendor), QString::fromUtf8((*d)->model),
                                       QString::fromUtf8((*d)->type));
        list.append({QString::fromUtf8((*d)->name), label});
    }
    return list;
}

std::unique_ptr<SaneSession> SaneSession::open(const QString& device, QString* error) {
    if (!StartSane(error)) return nullptr;
    SANE_Handle handle = nullptr;
    if (SANE_Status s = sane_open(device.toUtf8().constData(), &handle); s != SANE_STATUS_GOOD) {
        *error = QObject::tr("The scanner \"%1\" cannot be opened: %2").arg(device, statusText(s));
        return nullptr;
    }
    return std::unique_ptr<SaneSession>(new SaneSession(handle));
}

SaneSession::~SaneSession() { sane_close(handleOf(m_handle)); }

int SaneSession::optionIndex(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    // Option 0 holds SANE's option count, so the search starts at 1 and stops at the first index
    // with no descriptor. An inactive option gives -1, just like a missing one.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handleOf(m_handle), i);
        if (!d) return -1;
        if (d->name && wanted == d->name) return SANE_OPTION_IS_ACTIVE(d->cap) ? i : -1;
    }
}

ScanChoices SaneSession::choices() const {
    ScanChoices c;
    // Stores the option's index through the pointer and returns null when the option is missing or
    // inactive.
    auto descriptor = [this](const char* name, int* index) {
        *index = optionIndex(QString::fromLatin1(name));
        return *index < 0 ? nullptr : sane_get_option_descriptor(handleOf(m_handle), *index);
    };
    auto text = [this](int index, const SANE_Option_Descriptor* d) {
        // The zero-filled buffer is one byte longer than the option's size (at least 1), so the
        // text keeps a terminator even when the device fills all size bytes.
        std::vector<char> buffer(size_t(std::max(d->size, 1)) + 1, '\0');
        sane_control_option(handleOf(m_handle), index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
        return QString::fromUtf8(buffer.data());
    };
    int index = -1;
    if (const auto* d = descriptor(SANE_NAME_SCAN_SOURCE, &index)) {
        c.sources = stringList(d);
        c.current.source = text(index, d);
    }
    if (const auto* d = descriptor(SANE_NAME_SCAN_MODE, &index)) {
        c.modes = stringList(d);
        c.current.mode = text(index, d);
    }
    if (const auto* d = descriptor(SANE_NAME_SCAN_RESOLUTION, &index)) {
        c.resolutions = resolutionList(d);
        SANE_Word w = 0;
        // The current resolution is read only when it is a single word; otherwise
        // current.resolution keeps its default.
        if (d->size == sizeof(SANE_Word) &&
            sane_control_option(handleOf(m_handle), index, SANE_ACTION_GET_VALUE, &w, nullptr) == SANE_STATUS_GOOD)
            c.current.resolution = int(std::lround(wordValue(d, w)));
    }
    return c;
}

bool SaneSession::setOption(const QString& name, const QVariant& value, QString* error) {
    const int index = optionIndex(name);
    const SANE_Option_Descriptor* d = index < 0 ? nullptr : sane_get_option_descriptor(handleOf(m_handle), index);
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap)) {
        *error = QObject::tr("The scanner has no setting \"%1\".").arg(name);
        return false;
    }
    SANE_Status s = SANE_STATUS_INVAL;
    SANE_Word word = 0;
    switch (d->type) {
        case SANE_TYPE_STRING: {
            // A string must fit in the option's size together with its terminator, so a size of 10
            // takes at most 9 bytes. A longer string is not sent, and s stays INVAL, which is
            // reported as a refusal.
            std::vector<char> buffer(size_t(std::max(d->size, 1)), '\0');
            const QByteArray bytes = value.toString().toUtf8();
            if (bytes.size() < qsizetype(buffer.size())) {
                std::copy(bytes.begin(), bytes.end(), buffer.begin());
                s = sane_control_option(handleOf(m_handle), index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
            }
            break;
        }
        case SANE_TYPE_BOOL:
            word = value.toBool() ? SANE_TRUE : SANE_FALSE;
            s = sane_control_option(handleOf(m_handle), index, SANE_ACTION_SET_VALUE, &word, nullptr);
            break;
        case SANE_TYPE_INT:
        case SANE_TYPE_FIXED:
            // Only single-word numbers are set; array options fall through and are reported as
            // refused.
            if (d->size == sizeof(SANE_Word)) {
                word = d->type == SANE_TYPE_FIXED ? SANE_FIX(value.toDouble()) : SANE_Word(value.toInt());
                s = sane_control_option(handleOf(m_handle), index, SANE_ACTION_SET_VALUE, &word, nullptr);
            }
            break;
        default:
            break;
    }
    if (s != SANE_STATUS_GOOD) {
        *error = QObject::tr("The scanner refused the setting %1 = %2: %3")
                     .arg(name, value.toString(), statusText(s));
        return false;
    }
    return true;
}

bool SaneSession::apply(const ScanSettings& settings, QString* error) {
    // The source first: a feeder may offer other modes and resolutions than the flatbed.
    if (!settings.source.isEmpty() && !setOption(QStringLiteral(SANE_NAME_SCAN_SOURCE), settings.source, error))
        return false;
    if (!settings.mode.isEmpty() && !setOption(QStringLiteral(SANE_NAME_SCAN_MODE), settings.mode, error))
        return false;
    // Resolution is skipped when the device has no active resolution option, whereas a given
    // source or mode the device lacks makes apply fail.
    if (settings.resolution > 0 && optionIndex(QStringLiteral(SANE_NAME_SCAN_RESOLUTION)) >= 0 &&
        !setOption(QStringLiteral(SANE_NAME_SCAN_RESOLUTION), settings.resolution, error))
        return false;
    // Device-specific options go last, so they act on the source and mode chosen above, and the
    // first refusal stops the rest.
    for (auto it = settings.deviceOptions.begin(); it != settings.deviceOptions.end(); ++it)
        if (!setOption(it.key(), it.value(), error)) return false;
    return true;
}

SaneSession::PageStatus SaneSession::readPage(QImage* page, QString* error) {
    const SANE_Handle h = handleOf(m_handle);
    // When the cancel flag is set, any status counts as Cancelled. NO_DOCS is left to scanPages,
    // because it may just mean the feeder is empty.
    auto failed = [&](SANE_Status s) {
        if (s == SANE_STATUS_CANCELLED || m_cancelled) return PageStatus::Cancelled;
        if (s == SANE_STATUS_NO_DOCS) return PageStatus::NoDocuments;
        *error = QObject::tr("The scan failed: %1").arg(statusText(s));
        return PageStatus::Failed;
    };
    FrameAssembler assembler;
    std::vector<SANE_Byte> buffer(64 * 1024);
    // A three-pass page needs one sane_start per colour frame, and the loop ends when the frame
    // marked last has been closed.
    while (!assembler.isComplete()) {
        if (m_cancelled) return PageStatus::Cancelled;
        if (SANE_Status s = sane_start(h); s != SANE_STATUS_GOOD) return failed(s);
        SANE_Parameters p{};
        if (SANE_Status s = sane_get_parameters(h, &p); s != SANE_STATUS_GOOD) return failed(s);
        // The values follow FrameParameters' field order: format, lastFrame, bytesPerLine,
        // pixelsPerLine, lines, depth.
        const FrameParameters frame{formatOf(p.format), p.last_frame == SANE_TRUE, p.bytes_per_line,
                                    p.pixels_per_line, p.lines, p.depth};
        if (!assembler.beginFrame(frame, error)) return PageStatus::Failed;
        for (;;) {
            SANE_Int length = 0;
            // EOF ends the frame, and length gives the bytes delivered by this call, which may be
            // fewer than the buffer holds.
            const SANE_Status s = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) return failed(s);
            assembler.addData(reinterpret_cast<const char*>(buffer.data()), length);
        }
        // Some devices end a cancelled frame as if it were complete.
        if (m_cancelled) return PageStatus::Cancelled;
        if (!assembler.endFrame(error)) return PageStatus::Failed;
    }
    *page = assembler.image();
    return PageStatus::Page;
}

// A flatbed stops after one page, while a feeder continues until readPage returns anything but a
// page. NoDocuments after at least one page ends the batch and keeps the pages so far, but
// NoDocuments on the first read is a failure.
ScanOutcome SaneSession::scanPages(bool feeder, const std::function<void(int)>& onPage) {
    ScanOutcome outcome;
    for (;;) {
        QImage page;
        QString error;
        const PageStatus status = readPage(&page, &error);
        if (status == PageStatus::Page) {
            outcome.pages.append(page);
            if (onPage) onPage(int(outcome.pages.size()));
            if (feeder) continue;
        } else if (status == PageStatus::Cancelled) {
            outcome.status = ScanOutcome::Status::Cancelled;
        } else if (status == PageStatus::Failed ||
                   (status == PageStatus::NoDocuments && outcome.pages.isEmpty())) {
            outcome.status = ScanOutcome::Status::Failed;
            outcome.error = status == PageStatus::Failed
                                ? error
                                : QObject::tr("The scan failed: %1").arg(statusText(SANE_STATUS_NO_DOCS));
        }
        break;
    }
    // Backends run a reader thread that sane_cancel cancels asynchronously; cancelled while it is
    // still starting or already ending (inside the allocator) it can leave the allocator locked
    // and the cancel waits for it forever. Give it time to finish or reach its blocking write.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    sane_cancel(handleOf(m_handle));  // ends the batch (and a scan stopped part-way)
    return outcome;
}

void SaneSession::cancel() {
    // The flag is set before sane_cancel so readPage reports Cancelled whatever status the device
    // then returns.
    m_cancelled = true;
    sane_cancel(handleOf(m_handle));
}

QList<ScanDevice> SaneScanner::devices(QString* error) { return SaneDevices(error); }

std::optional<ScanChoices> SaneScanner::choices(const QString& device, QString* error) {
    // The session exists only to read the choices, and the device closes when it goes out of scope
    // at return.
    auto session = SaneSession::open(device, error);
    if (!session) return std::nullopt;
    return session->choices();
}

ScanOutcome SaneScanner::acquire(const QString& device, const ScanSettings& settings,
                                 const std::function<void(int)>& onPage) {
    ScanOutcome outcome;
    // The outcome starts as Failed, so an open or apply failure returns with its message already
    // in outcome.error.
    outcome.status = ScanOutcome::Status::Failed;
    {
        std::lock_guard lock(m_mutex);
        // m_running tells cancel() that a scan is being set up even though no session exists yet.
        m_running = true;
        m_cancelled = false;
    }
    auto session = SaneSession::open(device, &outcome.error);
    const bool ready = session && session->apply(settings, &outcome.error);
    bool started = false;
    {
        std::lock_guard lock(m_mutex);
        // A cancel that arrived during open or apply gives a Cancelled outcome with no pages, and
        // the scan never starts. A failed open or apply keeps its Failed outcome.
        if (ready && m_cancelled) outcome = {{}, ScanOutcome::Status::Cancelled, {}};
        started = ready && !m_cancelled;
        // The session pointer is published under the lock, so from here on cancel() reaches the
        // device.
        m_session = started ? session.get() : nullptr;
        m_running = started;
    }
    if (!started) return outcome;
    // With no source chosen, the device's current source decides whether the scan runs in feeder
    // mode.
    const QString source = settings.source.isEmpty() ? session->choices().current.source : settings.source;
    outcome = session->scanPages(IsFeederSource(source), onPage);
    std::lock_guard lock(m_mutex);
    // The pointer is cleared under the lock before the session is destroyed at return, so a later
    // cancel() finds no session.
    m_session = nullptr;
    m_running = false;
    return outcome;
}

void SaneScanner::cancel() {
    // The cancel goes to the running session, or, while acquire is still opening the device,
    // leaves a flag that acquire checks before it starts the scan. Outside acquire it does
    // nothing.
    std::lock_guard lock(m_mutex);
    if (m_session)
        m_session->cancel();
    else if (m_running)
        m_cancelled = true;  // the device is still being opened: stop before the scan starts
}

}  // namespace tolvenix::platform
