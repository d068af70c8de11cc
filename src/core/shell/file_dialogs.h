#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// The open and save dialogs for a file name, behind one seam: the windows install Qt's dialogs,
// tests install answers. Without dialogs every request is cancelled (an empty name).
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // `filter` as Qt writes it ("SQL Files (*.sql)"); `defaultSuffix` without the dot.
    virtual QString openFileName(const QString& caption, const QString& folder,
                                 const QString& filter, const QString& defaultSuffix) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder,
                                 const QString& filter, const QString& defaultSuffix) = 0;

    static FileDialogs* instance();
    static void install(FileDialogs* dialogs);  // the caller keeps ownership; nullptr uninstalls
};

// Test dialogs: each request answers the next name given (empty: cancelled) and records what
// was asked. Installs itself for its lifetime.
class ScriptedFileDialogs : public FileDialogs {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;

    void answer(const QString& fileName) { m_answers.append(fileName); }
    const QString& lastSuffix() const { return m_lastSuffix; }
    const QString& lastFolder() const { return m_lastFolder; }

    QString openFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;

private:
    QString next(const QString& folder, const QString& suffix);

    QStringList m_answers;
    QString m_lastSuffix, m_lastFolder;
    FileDialogs* m_previous;
};

}  // namespace tolvenix
