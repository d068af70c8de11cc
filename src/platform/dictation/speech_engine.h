#pragma once

#include <QString>
#include <functional>

namespace tolvenix {

// A speech recogniser as dictation uses it: initialise once, attach it to a text sink, switch
// listening on and off, and save what it learnt of the speaker when there is something to save.
class SpeechEngine {
public:
    using TextSink = std::function<void(const QString& words)>;

    virtual ~SpeechEngine() = default;
    // Loads the engine; false with the reason when it or its model is not there.
    virtual bool initialise(QString* error) = 0;
    // Recognised words go to the sink, on the thread that owns the engine, one phrase at a time.
    virtual void attach(TextSink sink) = 0;
    // Starts or stops listening; starting gives false with the reason when no audio comes in.
    virtual bool setEnabled(bool on, QString* error) = 0;
    virtual bool isEnabled() const = 0;
    // Whether the last dictations taught the engine something not saved yet.
    virtual bool hasSomethingToSave() const = 0;
    virtual bool updateSpeaker() = 0;

    // The engine dictation uses (the installed one, else the standard offline engine).
    static SpeechEngine& instance();
    static void install(SpeechEngine* engine);  // the caller keeps ownership; nullptr: default
};

}  // namespace tolvenix
