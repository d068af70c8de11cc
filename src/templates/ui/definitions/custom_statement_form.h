#pragma once

#include "core/ui/shell/child_form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kCustomStatementCaption = QStringLiteral("Custom Form Definitions");

// "Custom Form Definitions" (window 57): the description and raw template of the statement or
// claim form on which the shared definition cursor stands. Kept: closing hides it.
class TCustomStatementForm : public TChildForm {
    Q_OBJECT
public:
    static constexpr int FormNumber = 57;
    explicit TCustomStatementForm(TFileForm& files, QWidget* parent = nullptr);

    // Fills the window from the shared cursor's row and shows it; a line to select (from 1) is
    // selected whole and then forgotten.
    void FormSetup();
    // Saves the shown code's description and template; false (window left open) when refused.
    bool OKClick();
    // "Form &View" and F9: saves, closes and opens the template designer on the shown code.
    void ViewClick();

    int LineToSelect = 0;
    QLabel* LabelCode;
    QLineEdit* EditDesc;
    QPlainTextEdit* MemoFormData;
    QPushButton* BitBtnView;
    QPushButton* BitBtnOK;
    QPushButton* BitBtnCancel;

private:
    TFileForm& m_files;
};

// Selects the whole line `line` (from 1) of a template memo and puts the caret there.
void SelectTemplateLine(QPlainTextEdit* memo, int line);

}  // namespace tolvenix::ui
