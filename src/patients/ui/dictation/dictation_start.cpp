/*
 * Wires window 92 into the window factory and runs it for the notes edits. The creator shows a
 * loading note, made once and kept in g_loading, and then builds the dictation window, which
 * initialises the engine. StartDictation has the factory supply the form and closes the note
 * whether or not a form came back. It then runs the form modally and, on OK, merges the dictated
 * text into the notes edit.
 */
#include "patients/ui/dictation/dictation_start.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>

#include "core/shell/messages.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_factory.h"
#include "patients/dictation/dictation_merge.h"
#include "patients/ui/dictation/dictation_form.h"
#include "patients/ui/dictation/load_dictation.h"
#include "platform/dictation/speech_engine.h"

namespace tolvenix::ui {

namespace {

// The QPointer clears itself if the note is deleted, so the creator then makes a new one.
QPointer<TLoadDictation> g_loading;

void closeLoading() {
    if (g_loading && g_loading->isVisible()) g_loading->close();
}

}  // namespace

void InstallDictationWindow(WindowFactory& factory, QWidget* parent) {
    factory.setCreator(TDictationForm::FormNumber, [parent]() -> QWidget* {
        if (!g_loading) g_loading = new TLoadDictation(parent);
        g_loading->show();
        // Painted before create blocks while the engine loads.
        g_loading->repaint();
        QString error;
        return TDictationForm::create(SpeechEngine::instance(), parent, &error);
    });
}

bool StartDictation(WindowFactory& factory, QPlainTextEdit* notes, const QString& statusText) {
    // qobject_cast yields null when the creator returned no window.
    auto* form = qobject_cast<TDictationForm*>(factory.EnsureForm(TDictationForm::FormNumber));
    if (!form) {
        // Closed on failure too, or the loading note would stay on screen.
        closeLoading();
        Messages::error(kDictationNotInstalledMessage);
        return false;
    }
    form->statusBar()->showMessage(statusText);
    closeLoading();
    form->exec();
    // Cancel, or a null notes edit, adds nothing and returns false.
    if (form->result() != TDictationForm::ResultOk || !notes) return false;
    const QString dictated = form->dictatedText();
    // Through the edit, so that a bound edit puts its record into edit as typing would.
    notes->setPlainText(MergeDictation(notes->toPlainText(), dictated, QStringLiteral("\n")));
    return true;
}

bool StartDictation(QPlainTextEdit* notes, const QString& statusText) {
    TMainForm* main = MainForm();
    // With no main window there is no factory, so the result is false.
    return main && StartDictation(main->factory(), notes, statusText);
}

}  // namespace tolvenix::ui
