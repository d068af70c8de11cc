#pragma once

#include <QString>
#include <cstdint>
#include <memory>

struct pa_simple;

namespace tolvenix {

// 16 kHz mono signed 16-bit speech for the recogniser.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual bool start(QString* error) = 0;
    // Blocks until up to `count` samples came in; 0 when the source has ended.
    virtual int64_t read(int16_t* samples, int64_t count) = 0;
};

// Why the microphone cannot be heard, as the dictation window's status bar says it.
inline const QString kNoSoundServerMessage = QStringLiteral(
    "No sound server (PulseAudio or PipeWire) is running on this machine, so dictation cannot "
    "hear the microphone.");
inline const QString kNoMicrophoneMessage =
    QStringLiteral("No microphone was found on this machine, so dictation cannot listen.");

// The default microphone through PulseAudio (or PipeWire's PulseAudio service).
class PulseAudioSource : public AudioSource {
public:
    ~PulseAudioSource() override;
    bool start(QString* error) override;
    int64_t read(int16_t* samples, int64_t count) override;

private:
    ::pa_simple* m_stream = nullptr;
};

}  // namespace tolvenix
