#pragma once

#include <QDialog>

namespace tolvenix::ui {

inline const QString kLoadDictationCaption = QStringLiteral("Loading Dictation Engine");

// The note shown while the speech engine loads on the first dictation of a run.
class TLoadDictation : public QDialog {
    Q_OBJECT

public:
    explicit TLoadDictation(QWidget* parent = nullptr);
};

}  // namespace tolvenix::ui
