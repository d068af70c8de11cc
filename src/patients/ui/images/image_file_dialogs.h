#pragma once

#include <QList>
#include <QString>
#include <deque>

class QWidget;

namespace tolvenix::patients {

// One open or save dialog as asked: its caption, the folder and pattern it starts at and the
// extension given to a name typed without one.
struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString folder;
    QString pattern;  // "*.bmp"
    QString defaultSuffix;
};

// Shows the file dialogs of the photo and image menus; tests install a scripted one.
class FileDialogPresenter {
public:
    virtual ~FileDialogPresenter() = default;
    // The chosen file, empty when the dialog was cancelled.
    virtual QString choose(const FileDialogRequest& request, QWidget* parent) = 0;
};

namespace ImageFileDialogs {
QString choose(const FileDialogRequest& request, QWidget* parent);
// Installs the presenter (nullptr: Qt's dialogs); the caller keeps ownership.
void setPresenter(FileDialogPresenter* presenter);
}  // namespace ImageFileDialogs

// Test presenter: answers from a queue (then as cancelled) and keeps every request. Installs
// itself for its lifetime.
class ScriptedFileDialogs : public FileDialogPresenter {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    void answer(const QString& path) { m_answers.push_back(path); }
    const QList<FileDialogRequest>& requests() const { return m_requests; }
    QString choose(const FileDialogRequest& request, QWidget* parent) override;

private:
    std::deque<QString> m_answers;
    QList<FileDialogRequest> m_requests;
};

}  // namespace tolvenix::patients
