#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace tolvenix::ui {

class WindowFactory;

inline const QString kDictationNotInstalledMessage =
    QStringLiteral("Dragon NaturallySpeaking(r) not installed.");

// Gives window 92 its creator: the loading note first, then the dictation window on the
// installed speech engine (no window when the engine is not available).
void InstallDictationWindow(WindowFactory& factory, QWidget* parent);

// Every "Voice Dictation" button's one call: shows the dictation window with the caller's
// status text and, on OK, adds the dictated text to the notes edit (a bound edit puts its
// record into edit; nothing is posted). False when nothing was added.
bool StartDictation(WindowFactory& factory, QPlainTextEdit* notes, const QString& statusText);
// The same through the main window's factory.
bool StartDictation(QPlainTextEdit* notes, const QString& statusText = {});

}  // namespace tolvenix::ui
