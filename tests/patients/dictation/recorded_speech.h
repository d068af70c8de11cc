#pragma once

// Recorded speech in place of the microphone: Debian's PocketSphinx test recordings (16 kHz mono
// 16-bit raw), read out as a microphone would give them.

#include <QFile>

#include "platform/dictation/audio_source.h"

namespace tolvenix::test {

inline const QString kGoForwardRecording =
    QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

class RecordedSpeech : public AudioSource {
public:
    explicit RecordedSpeech(QString path) : m_file(std::move(path)) {}
    bool start(QString* error) override {
        if (m_file.open(QIODevice::ReadOnly)) return true;
        if (error) *error = m_file.errorString();
        return false;
    }
    int64_t read(int16_t* samples, int64_t count) override {
        const qint64 bytes = m_file.read(reinterpret_cast<char*>(samples), count * 2);
        return bytes <= 0 ? 0 : bytes / 2;
    }

private:
    QFile m_file;
};

}  // namespace tolvenix::test
