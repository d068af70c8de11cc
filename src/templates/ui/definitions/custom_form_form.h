#pragma once

#include <array>

#include "templates/ui/definitions/definition_editor.h"

class QPlainTextEdit;

namespace tolvenix::ui {

inline const QString kCustomFormCaption = QStringLiteral("Design Custom Form");

// "Design Custom Form" (window 48): a form or label definition's files, joins, filters, its six
// fonts and the raw template. Posting sets the label flag from the template.
class TCustomFormForm : public TDefinitionEditor {
    Q_OBJECT
public:
    static constexpr int FormNumber = 48;
    explicit TCustomFormForm(TFileForm& files, QWidget* parent = nullptr);

    // Then shows the template page with line `LineToSelect` (from 1) selected, when one is given.
    void FormSetup();
    // "Form &View" and F9: saves the definition and opens the template designer on it.
    void ViewClick();

    int LineToSelect = 0;
    QPlainTextEdit* MemoFormData;
    std::array<QPushButton*, 6> BitBtnFont{};
    QPushButton* BitBtnView;

protected:
    db::Status beforePost(db::Cursor& header) override;
};

}  // namespace tolvenix::ui
