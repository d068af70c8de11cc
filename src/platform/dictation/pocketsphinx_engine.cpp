/*
 * Runs PocketSphinx over an AudioSource. initialise() loads the model and any saved speaker means.
 * setEnabled() starts a worker thread that feeds audio to the decoder and cuts it into phrases at
 * pauses. deliver() posts each phrase to the sink on the thread that built the engine.
 * updateSpeaker() writes the decoder's cepstral means back to the speaker file, and it refuses
 * while the worker is listening.
 */
#include "platform/dictation/pocketsphinx_engine.h"

#include <pocketsphinx.h>
#include <sphinxbase/feat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

namespace tolvenix {

namespace {

// Set by install(); while it is null, instance() gives the built-in engine.
SpeechEngine* g_engine = nullptr;

QString defaultSpeakerFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/dictation-speaker.txt");
}

}  // namespace

SpeechEngine& SpeechEngine::instance() {
    // Built on the first call to instance(), even when another engine is installed, with the
    // standard model folder and the default microphone.
    static PocketSphinxEngine standard(kSpeechModelDir,
                                       [] { return std::make_unique<PulseAudioSource>(); });
    return g_engine ? *g_engine : standard;
}

void SpeechEngine::install(SpeechEngine* engine) {
    g_engine = engine;
}

// An empty speakerFile means dictation-speaker.txt in the user's application config folder.
PocketSphinxEngine::PocketSphinxEngine(QString modelDir, SourceFactory sources,
                                       QString speakerFile)
    : m_modelDir(std::move(modelDir)),
      m_sources(std::move(sources)),
      m_speakerFile(speakerFile.isEmpty() ? defaultSpeakerFile() : std::move(speakerFile)) {}

PocketSphinxEngine::~PocketSphinxEngine() {
    // Joins the worker first so it is done with the decoder, then frees the decoder before the
    // settings it was built from.
    stopListening();
    if (m_decoder) ps_free(m_decoder);
    if (m_config) cmd_ln_free_r(static_cast<cmd_ln_t*>(m_config));
}

bool PocketSphinxEngine::initialise(QString* error) {
    // Once the decoder is loaded, later calls succeed at once without rereading the model or the
    // speaker file.
    if (m_decoder) return true;
    const QDir model(m_modelDir);
    const QString hmm = model.filePath(QStringLiteral("en-us"));
    const QString lm = model.filePath(QStringLiteral("en-us.lm.bin"));
    const QString dict = model.filePath(QStringLiteral("cmudict-en-us.dict"));
    // The acoustic model folder, the language model and the dictionary must all exist before a
    // decoder is tried.
    for (const QString& part : {hmm, lm, dict})
        if (!QFileInfo::exists(part)) {
            if (error) *error = QStringLiteral("speech model missing: %1").arg(part);
            return false;
        }
    QByteArray cmnInit;
    QFile saved(m_speakerFile);
    // The speaker file holds the comma-separated means that updateSpeaker() writes. A missing or
    // blank file means no -cmninit argument is passed.
    if (saved.open(QIODevice::ReadOnly)) cmnInit = saved.readAll().trimmed();
    const QByteArray h = hmm.toLocal8Bit(), l = lm.toLocal8Bit(), d = dict.toLocal8Bit();
    cmd_ln_t* config = cmnInit.isEmpty()
                           ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", h.constData(), "-lm",
                                         l.constData(), "-dict", d.constData(), "-logfn",
                                         "/dev/null", nullptr)
                           : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", h.constData(), "-lm",
                                         l.constData(), "-dict", d.constData(), "-logfn",
                                         "/dev/null", "-cmninit", cmnInit.constData(), nullptr);
    if (!config) {
        if (error) *error = QStringLiteral("speech engine settings refused");
        return false;
    }
    m_decoder = ps_init(config);
    if (!m_decoder) {
        // The settings are kept in m_config only once a decoder was built from them; on this
        // failure they are freed here.
        cmd_ln_free_r(config);
        if (error) *error = QStringLiteral("speech engine did not start");
        return false;
    }
    m_config = config;
    return true;
}

bool PocketSphinxEngine::setEnabled(bool on, QString* error) {
    if (!on) {
        stopListening();
        return true;
    }
    // Turning on while already listening keeps the running worker and its source.
    if (m_listening) return true;
    if (!m_decoder && !initialise(error)) return false;
    std::unique_ptr<AudioSource> source = m_sources ? m_sources() : nullptr;
    if (!source) {
        if (error) *error = kNoMicrophoneMessage;
        return false;
    }
    // The source is started before the worker is touched, so a failure leaves a running worker as
    // it was.
    if (!source->start(error)) return false;
    // A worker that ended on its own, because its source returned 0, is still joinable. It must be
    // joined before m_worker is assigned, since assigning to a joinable std::thread terminates the
    // program.
    stopListening();
    m_stop = false;
    m_listening = true;
    // The worker takes ownership of the source and frees it when it stops.
    m_worker = std::thread([this, s = std::move(source)]() mutable { listen(std::move(s)); });
    return true;
}

void PocketSphinxEngine::stopListening() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
    m_listening = false;
}

void PocketSphinxEngine::listen(std::unique_ptr<AudioSource> source) {
    int16_t samples[1600];  // a tenth of a second
    bool inSpeech = false;
    ps_start_utt(m_decoder);
    while (!m_stop) {
        const int64_t n = source->read(samples, 1600);
        if (n <= 0) break;
        ps_process_raw(m_decoder, samples, size_t(n), FALSE, FALSE);
        // A phrase ends on the block where the decoder goes from speech to no speech. For example,
        // three blocks of speech and then one of silence deliver one phrase after the fourth read.
        const bool speaking = ps_get_in_speech(m_decoder) != 0;
        if (inSpeech && !speaking) {
            // A pause ends a phrase: hand it over and listen for the next.
            ps_end_utt(m_decoder);
            deliver(ps_get_hyp(m_decoder, nullptr));
            ps_start_utt(m_decoder);
        }
        inSpeech = speaking;
    }
    // Whatever was heard before a stop or the source's end is delivered as a last phrase.
    ps_end_utt(m_decoder);
    deliver(ps_get_hyp(m_decoder, nullptr));
    source.reset();
    m_listening = false;
}

void PocketSphinxEngine::deliver(const char* hypothesis) {
    // Null or blank hypotheses are dropped and mark nothing as unsaved.
    const QString words = QString::fromUtf8(hypothesis ? hypothesis : "").trimmed();
    if (words.isEmpty()) return;
    m_unsaved = true;
    // The lambda runs later on m_owner's thread, the one that built the engine, and it reads
    // m_sink when it runs, not when it was posted.
    QMetaObject::invokeMethod(
        &m_owner, [this, words] { if (m_sink) m_sink(words); }, Qt::QueuedConnection);
}

bool PocketSphinxEngine::updateSpeaker() {
    if (!m_decoder || m_listening) return false;
    feat_t* features = ps_get_feat(m_decoder);
    if (!features || !features->cmn_struct) return false;
    const cmn_t* cmn = features->cmn_struct;
    QStringList means;
    for (int i = 0; i < cmn->veclen; ++i)
        means << QString::number(double(MFCC2FLOAT(cmn->cmn_mean[i])), 'f', 2);
    QDir().mkpath(QFileInfo(m_speakerFile).absolutePath());
    QFile out(m_speakerFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (out.write(means.join(QLatin1Char(',')).toLatin1() + '\n') < 0) return false;
    // The unsaved flag is cleared only after the write went through.
    m_unsaved = false;
    return true;
}

}  // namespace tolvenix
