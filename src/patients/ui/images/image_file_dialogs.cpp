/*
 * Sends the file dialogs of the image menus either to an installed presenter or to a modal Qt file
 * dialog built from the request. ScriptedFileDialogs installs itself as that presenter for its
 * lifetime, records each request and answers from its queue.
 */
#include "patients/ui/images/image_file_dialogs.h"

#include <QFileDialog>

namespace tolvenix::patients {

namespace {

// Not owned; each setPresenter call replaces the previous pointer.
FileDialogPresenter* g_presenter = nullptr;

QString qtDialog(const FileDialogRequest& request, QWidget* parent) {
    QFileDialog dialog(parent, request.caption, request.folder, request.pattern);
    // Save mode accepts a new name, while open mode requires an existing file.
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling or accepting with nothing selected both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

namespace ImageFileDialogs {

QString choose(const FileDialogRequest& request, QWidget* parent) {
    return g_presenter ? g_presenter->choose(request, parent) : qtDialog(request, parent);
}

void setPresenter(FileDialogPresenter* presenter) { g_presenter = presenter; }

}  // namespace ImageFileDialogs

ScriptedFileDialogs::ScriptedFileDialogs() { ImageFileDialogs::setPresenter(this); }

ScriptedFileDialogs::~ScriptedFileDialogs() { ImageFileDialogs::setPresenter(nullptr); }

QString ScriptedFileDialogs::choose(const FileDialogRequest& request, QWidget*) {
    m_requests.append(request);
    if (m_answers.empty()) return {};
    QString next = m_answers.front();
    m_answers.pop_front();
    return next;
}

}  // namespace tolvenix::patients
