#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/dictation/audio_source.h"
#include "platform/dictation/speech_engine.h"

struct ps_decoder_s;

namespace tolvenix {

inline const QString kSpeechModelDir = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// CMU PocketSphinx, offline, with Debian's US English model. Listening runs on a thread of its
// own; each phrase (speech up to a pause) is handed to the sink on the engine's thread. What it
// learns of the speaker is the channel's cepstral mean, kept in the user's own settings folder
// and given to the decoder at the next start.
class PocketSphinxEngine : public SpeechEngine {
public:
    using SourceFactory = std::function<std::unique_ptr<AudioSource>()>;

    explicit PocketSphinxEngine(QString modelDir = kSpeechModelDir, SourceFactory sources = {},
                                QString speakerFile = {});
    ~PocketSphinxEngine() override;

    bool initialise(QString* error) override;
    void attach(TextSink sink) override { m_sink = std::move(sink); }
    bool setEnabled(bool on, QString* error) override;
    bool isEnabled() const override { return m_listening.load(); }
    bool hasSomethingToSave() const override { return m_unsaved.load(); }
    bool updateSpeaker() override;

private:
    void listen(std::unique_ptr<AudioSource> source);
    void deliver(const char* hypothesis);
    void stopListening();

    QString m_modelDir;
    SourceFactory m_sources;
    QString m_speakerFile;
    TextSink m_sink;
    QObject m_owner;  // phrases are posted to its thread
    ps_decoder_s* m_decoder = nullptr;
    void* m_config = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unsaved{false};
};

}  // namespace tolvenix
