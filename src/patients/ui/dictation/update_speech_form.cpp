/*
 * Builds the wait note that the dictation window's Update Engine button shows while updateSpeaker
 * runs.
 */
#include "patients/ui/dictation/update_speech_form.h"

#include "patients/ui/dictation/wait_note.h"

namespace tolvenix::ui {

TUpdateSpeechForm::TUpdateSpeechForm(QWidget* parent) : ResultDialog(parent) {
    setWindowTitle(kUpdateSpeechCaption);
    BuildWaitNote(this, QStringLiteral("Please Wait..."),
                  QStringLiteral("Updating speech engine with the current dictation."));
}

}  // namespace tolvenix::ui
