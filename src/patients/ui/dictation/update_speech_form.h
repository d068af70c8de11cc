#pragma once

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

inline const QString kUpdateSpeechCaption = QStringLiteral("Update Speech Engine");

// The note shown while the speech engine saves what it learnt from a dictation.
class TUpdateSpeechForm : public ResultDialog {
    Q_OBJECT

public:
    explicit TUpdateSpeechForm(QWidget* parent = nullptr);
};

}  // namespace tolvenix::ui
