/*
 * Keeps the installed FileDialogs pointer and a scripted version that installs itself over the
 * previous one. It answers open and save requests from a queue of prepared answers.
 */
#include "core/shell/file_dialogs.h"

namespace tolvenix {
namespace {
FileDialogs* g_dialogs = nullptr;
}

FileDialogs* FileDialogs::instance() {
    return g_dialogs;
}

void FileDialogs::install(FileDialogs* dialogs) {
    g_dialogs = dialogs;
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(instance()) {
    install(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs() {
    // Restores whatever was installed before, so scripted dialogs need destroying in reverse order
    // of creation.
    install(m_previous);
}

QString ScriptedFileDialogs::next(const QString& folder, const QString& suffix) {
    m_lastFolder = folder;
    m_lastSuffix = suffix;
    // The folder and suffix of each request are recorded; once the answers run out, requests get
    // an empty string.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

QString ScriptedFileDialogs::openFileName(const QString&, const QString& folder, const QString&,
                                          const QString& defaultSuffix) {
    return next(folder, defaultSuffix);
}

QString ScriptedFileDialogs::saveFileName(const QString&, const QString& folder, const QString&,
                                          const QString& defaultSuffix) {
    return next(folder, defaultSuffix);
}

}  // namespace tolvenix
