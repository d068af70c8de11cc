/*
 * Declares the dialog that edits SpellingOptions: built from one value, it shows a check box per
 * option, and options() returns their current state.
 */
#pragma once

#include "core/ui/kit/result_dialog.h"

#include "platform/spelling/spell_engine.h"

class QCheckBox;
class QPushButton;

namespace tolvenix::ui {

// Used as the dialog's window title.
inline const QString kSpellingOptionsCaption = QStringLiteral("Spelling Options");

// The options the user may change, shown from the spelling dialog.
class TSpellingOptionsDialog : public ResultDialog {
    Q_OBJECT

public:
    explicit TSpellingOptionsDialog(const SpellingOptions& options, QWidget* parent = nullptr);
    SpellingOptions options() const;

    QCheckBox* CheckUpperCase = nullptr;
    QCheckBox* CheckNumbers = nullptr;
    QCheckBox* CheckInternet = nullptr;
    QCheckBox* CheckRepeated = nullptr;
    QCheckBox* CheckDualCapitals = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
};

}  // namespace tolvenix::ui
