/*
 * Records the default microphone through the PulseAudio simple API as 16 kHz mono signed 16-bit
 * little-endian samples, and turns the sound server's error codes into messages for the user.
 * start() opens the stream, read() blocks on it and the destructor frees it.
 */
#include "platform/dictation/audio_source.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace tolvenix {

namespace {

// What the user is told of a sound server's error code: what is missing, not the library's
// bare words ("Connection refused").
QString SourceErrorText(int code) {
    // Refused, invalid, dropped and timed-out connections all mean no server answered, while a
    // missing entity means there is no capture device.
    switch (code) {
        case PA_ERR_CONNECTIONREFUSED:
        case PA_ERR_INVALIDSERVER:
        case PA_ERR_CONNECTIONTERMINATED:
        case PA_ERR_TIMEOUT: return kNoSoundServerMessage;
        case PA_ERR_NOENTITY: return kNoMicrophoneMessage;
        default:
            return QStringLiteral("Dictation cannot listen to the microphone: the sound server "
                                  "said \"%1\".")
                .arg(QString::fromUtf8(pa_strerror(code)));
    }
}

}  // namespace

PulseAudioSource::~PulseAudioSource() {
    if (m_stream) pa_simple_free(m_stream);
}

bool PulseAudioSource::start(QString* error) {
    pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
    int code = 0;
    // The null server and device arguments take the default server and the default recording
    // device.
    m_stream = pa_simple_new(nullptr, "Tolvenix", PA_STREAM_RECORD, nullptr, "Dictation", &spec,
                             nullptr, nullptr, &code);
    if (!m_stream && error) *error = SourceErrorText(code);
    return m_stream != nullptr;
}

int64_t PulseAudioSource::read(int16_t* samples, int64_t count) {
    int code = 0;
    // A failed read, or one before start() succeeded, gives 0, which callers take as the end of
    // the source. A successful read fills the whole buffer.
    if (!m_stream || pa_simple_read(m_stream, samples, size_t(count) * sizeof(int16_t), &code) < 0)
        return 0;
    return count;
}

}  // namespace tolvenix
