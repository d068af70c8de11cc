#pragma once

#include "core/ui/kit/result_dialog.h"

namespace tolvenix::ui {

inline const QString kLoadDictationCaption = QStringLiteral("Loading Dictation Engine");

// The note shown while the speech engine loads on the first dictation of a run.
class TLoadDictation : public ResultDialog {
    Q_OBJECT

public:
    explicit TLoadDictation(QWidget* parent = nullptr);
};

}  // namespace tolvenix::ui
