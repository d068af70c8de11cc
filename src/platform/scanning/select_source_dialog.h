#pragma once

#include <QDialog>

#include "platform/scanning/scanner.h"

class QListWidget;

namespace tolvenix::platform {

inline const QString SelectSourceCaption = QStringLiteral("Select Source");

// The list of scanners and cameras to acquire from, with the current choice selected.
class SelectSourceDialog : public QDialog {
    Q_OBJECT
public:
    SelectSourceDialog(const QList<ScanDevice>& devices, const QString& current, QWidget* parent = nullptr);
    QString chosenDevice() const;
    QListWidget* deviceList() const { return m_list; }

private:
    QListWidget* m_list;
};

}  // namespace tolvenix::platform
