/*
 * Builds the wait note telling the user the speech engine is loading; the dictation window's
 * creator shows it before building the window.
 */
#include "patients/ui/dictation/load_dictation.h"

#include "patients/ui/dictation/wait_note.h"

namespace tolvenix::ui {

TLoadDictation::TLoadDictation(QWidget* parent) : ResultDialog(parent) {
    setWindowTitle(kLoadDictationCaption);
    BuildWaitNote(this, QStringLiteral("Please wait..."),
                  QStringLiteral("The voice recognition engine is being loaded. This may take a "
                                 "minute or two, and is done only once while the program runs."));
}

}  // namespace tolvenix::ui
