// The offline speech engine on recorded speech, and its answer when its model is missing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "core/test_app.h"
#include "patients/dictation/recorded_speech.h"
#include "platform/dictation/pocketsphinx_engine.h"

namespace tolvenix {
namespace {

// Each call of the factory opens a new RecordedSpeech, so every start reads the file from its
// beginning.
PocketSphinxEngine::SourceFactory recording(const QString& path) {
    return [path] { return std::make_unique<test::RecordedSpeech>(path); };
}

// Runs the events until the engine stopped listening and its phrases arrived.
void waitForEngine(SpeechEngine& engine) {
    QElapsedTimer waited;
    waited.start();
    while (engine.isEnabled() && waited.elapsed() < 120000) QCoreApplication::processEvents();
    // A last pass delivers phrases that were queued just as the engine disabled itself.
    QCoreApplication::processEvents();
}

TEST(PocketSphinxEngine, RecognisesRecordedSpeechAndSavesWhatItLearnt) {
    test::EnsureTestApplication();
    QTemporaryDir dir;
    const QString speaker = dir.filePath("speaker.txt");
    PocketSphinxEngine engine(kSpeechModelDir, recording(test::kGoForwardRecording), speaker);
    QStringList phrases;
    engine.attach([&](const QString& words) { phrases << words; });
    QString error;
    ASSERT_TRUE(engine.initialise(&error)) << error.toStdString();
    // Nothing is worth saving until speech has been recognised.
    EXPECT_FALSE(engine.hasSomethingToSave());
    ASSERT_TRUE(engine.setEnabled(true, &error)) << error.toStdString();
    waitForEngine(engine);
    EXPECT_EQ(phrases.join(' '), "go forward ten meters");
    EXPECT_TRUE(engine.hasSomethingToSave());

    // updateSpeaker writes the speaker file and clears the pending flag. The test then expects
    // thirteen comma-separated fields in that file.
    ASSERT_TRUE(engine.updateSpeaker());
    EXPECT_FALSE(engine.hasSomethingToSave());
    QFile saved(speaker);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().trimmed().split(',').size(), 13);

    // The next start reads what was learnt and still recognises the speaker.
    PocketSphinxEngine next(kSpeechModelDir, recording(test::kGoForwardRecording), speaker);
    QStringList again;
    next.attach([&](const QString& words) { again << words; });
    // The second engine is enabled without an explicit initialise call, and still recognises the
    // same words using the saved speaker file.
    ASSERT_TRUE(next.setEnabled(true, &error)) << error.toStdString();
    waitForEngine(next);
    EXPECT_EQ(again.join(' '), "go forward ten meters");
}

TEST(PocketSphinxEngine, MissingModelOrMicrophoneIsReported) {
    QTemporaryDir dir;
    // This engine is built without a speaker file path.
    PocketSphinxEngine absent(dir.filePath("no-model"), recording(test::kGoForwardRecording));
    QString error;
    // initialise fails, and its error names the missing model path.
    EXPECT_FALSE(absent.initialise(&error));
    EXPECT_TRUE(error.contains("no-model"));

    PocketSphinxEngine deaf(kSpeechModelDir, recording(dir.filePath("no-such.raw")),
                            dir.filePath("speaker.txt"));
    error.clear();
    // An unreadable recording makes enabling fail with a non-empty error, and the engine stays
    // disabled.
    EXPECT_FALSE(deaf.setEnabled(true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(deaf.isEnabled());
}

}  // namespace
}  // namespace tolvenix
