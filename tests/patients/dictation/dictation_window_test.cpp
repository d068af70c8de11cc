// Dictation from a caller's notes: recorded speech through the engine into window 92's memo,
// merged into the notes on OK; the not-installed road when the engine is missing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/shell/messages.h"
#include "core/test_app.h"
#include "core/ui/shell/window_factory.h"
#include "patients/dictation/dictation_merge.h"
#include "patients/dictation/recorded_speech.h"
#include "patients/ui/dictation/dictation_form.h"
#include "patients/ui/dictation/dictation_start.h"
#include "platform/dictation/pocketsphinx_engine.h"

namespace tolvenix {
namespace {

using ui::TDictationForm;

// Each test builds its own engines, factory and message catcher. The destructor uninstalls the
// engine so no global pointer outlives these members.
class Dictation : public ::testing::Test {
protected:
    Dictation() { test::EnsureTestApplication(); }
    ~Dictation() override { SpeechEngine::install(nullptr); }

    // The next dictation window: checks it starts empty, dictates the recording, then presses
    // the button named.
    void dictateAndPress(const char* button) {
        // The callback runs on the next dictation window shown modally. It notes the memo's
        // starting text, starts listening, and pumps events until the microphone button pops out
        // or two minutes pass. Then it presses the button whose text, mnemonic included, matches.
        test::onNextModal<TDictationForm>([this, button](TDictationForm* form) {
            memoAtStart = form->memo()->toPlainText();
            form->micButton()->click();
            QElapsedTimer waited;
            waited.start();
            while (form->micButton()->isChecked() && waited.elapsed() < 120000)
                QCoreApplication::processEvents();
            // One more pass delivers events queued as listening ended, before a button is pressed.
            QCoreApplication::processEvents();
            for (auto* b : form->findChildren<QPushButton*>())
                if (b->text() == QLatin1String(button)) b->click();
        });
    }

    QTemporaryDir dir;
    // Each start reads the recording afresh. The speaker file lives in the temporary directory, so
    // what is learnt goes away with the test.
    PocketSphinxEngine engine{kSpeechModelDir,
                              [] {
                                  return std::make_unique<test::RecordedSpeech>(
                                      test::kGoForwardRecording);
                              },
                              dir.filePath("speaker.txt")};
    ui::WindowFactory factory{nullptr};
    ScriptedMessages messages;
    // The starting value is not empty, so an expectation of "" fails if the callback never ran.
    QString memoAtStart = "<not shown>";
};

// Notes that are empty or only whitespace are replaced by the dictated text. Any other notes get
// CRLF and then the text.
TEST(DictationMerge, EmptyNotesTakeTheTextOtherNotesGetANewLine) {
    EXPECT_EQ(MergeDictation("", "go forward"), "go forward");
    EXPECT_EQ(MergeDictation("  \r\n ", "go forward"), "go forward");
    EXPECT_EQ(MergeDictation("Seen today.", "go forward"), "Seen today.\r\ngo forward");
}

TEST_F(Dictation, RecognisedWordsAreAddedToTheNotesOnOk) {
    SpeechEngine::install(&engine);
    ui::InstallDictationWindow(factory, nullptr);
    QPlainTextEdit notes;
    notes.setPlainText("Seen today.");
    dictateAndPress("&OK");
    EXPECT_TRUE(ui::StartDictation(factory, &notes, "Patient: Archer, Ann"));
    // The notes read back with "\n" between the old text and the recognised words.
    EXPECT_EQ(notes.toPlainText(), "Seen today.\ngo forward ten meters");
    EXPECT_EQ(memoAtStart, "");

    // Cancel changes nothing; the window is reused and starts empty again.
    QWidget* first = factory.form(TDictationForm::FormNumber);
    dictateAndPress("&Cancel");
    // Cancel returns false and leaves the notes as they were.
    EXPECT_FALSE(ui::StartDictation(factory, &notes, ""));
    EXPECT_EQ(notes.toPlainText(), "Seen today.\ngo forward ten meters");
    EXPECT_EQ(memoAtStart, "");
    // The second start reused the first window rather than building a new one.
    EXPECT_EQ(factory.form(TDictationForm::FormNumber), first);

    QPlainTextEdit empty;
    dictateAndPress("&OK");
    EXPECT_TRUE(ui::StartDictation(factory, &empty, ""));
    EXPECT_EQ(empty.toPlainText(), "go forward ten meters");
    EXPECT_TRUE(messages.shown().isEmpty());
    delete first;
}

TEST_F(Dictation, MissingEngineShowsNotInstalledAndTheNextPressTriesAgain) {
    // An engine pointed at a missing model directory is given an empty source factory.
    PocketSphinxEngine absent(dir.filePath("no-model"), {});
    SpeechEngine::install(&absent);
    ui::InstallDictationWindow(factory, nullptr);
    QPlainTextEdit notes;
    notes.setPlainText("Seen today.");
    EXPECT_FALSE(ui::StartDictation(factory, &notes, ""));
    EXPECT_EQ(messages.lastText(), ui::kDictationNotInstalledMessage);
    // The not-installed path returns before any dictation window is created.
    EXPECT_FALSE(factory.FormCreated(TDictationForm::FormNumber));
    EXPECT_EQ(notes.toPlainText(), "Seen today.");

    // Installing a working engine is enough for the very next start to succeed, with no state left
    // over from the failure.
    SpeechEngine::install(&engine);
    dictateAndPress("&OK");
    EXPECT_TRUE(ui::StartDictation(factory, &notes, ""));
    EXPECT_EQ(notes.toPlainText(), "Seen today.\ngo forward ten meters");
    delete factory.form(TDictationForm::FormNumber);
}

// The sound server is looked for where none runs: the microphone button says what is missing,
// not the library's "Connection refused", whole in a box (the status line keeps the caller's
// text), and the window stays for Cancel.
TEST_F(Dictation, WithoutASoundServerTheWindowSaysSo) {
    // The old PULSE_SERVER value is kept, and the variable is pointed at a socket path that does
    // not exist. The old value is restored, or the variable unset if it was null, right after the
    // window closes.
    const QByteArray kept = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath("no-sound-server")));
    PocketSphinxEngine microphone(kSpeechModelDir, [] { return std::make_unique<PulseAudioSource>(); },
                                  dir.filePath("speaker.txt"));
    SpeechEngine::install(&microphone);
    ui::InstallDictationWindow(factory, nullptr);
    QPlainTextEdit notes;
    QString said;
    bool stayed = false;
    test::onNextModal<TDictationForm>([&](TDictationForm* form) {
        form->micButton()->click();
        said = form->statusBar()->currentMessage();
        // The window must still be visible, with the microphone button popped back out, after the
        // failed start.
        stayed = form->isVisible() && !form->micButton()->isChecked();
        form->reject();
    });
    EXPECT_FALSE(ui::StartDictation(factory, &notes, "Patient: Archer, Ann"));
    kept.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", kept);
    EXPECT_EQ(messages.lastText(), kNoSoundServerMessage);
    // The status bar still shows the caller's text, so the error appeared only in the message box.
    EXPECT_EQ(said, "Patient: Archer, Ann");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(notes.toPlainText(), "");
    delete factory.form(TDictationForm::FormNumber);
}

}  // namespace
}  // namespace tolvenix
