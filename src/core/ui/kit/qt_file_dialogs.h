#pragma once

#include <QPointer>
#include <QWidget>

#include "core/shell/file_dialogs.h"

namespace tolvenix::ui {

// Qt's own open and save dialogs.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}

    QString openFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;

private:
    // Held weakly: the dialogs are installed once and may outlive the window they open over.
    QPointer<QWidget> m_parent;
};

}  // namespace tolvenix::ui
