/*
 * Replaces the edit's text only when ProperCaseEditText offers a new text.
 */
#include "core/ui/kit/proper_case_edit.h"

#include <QLineEdit>

#include "core/text/text_helpers.h"

namespace tolvenix::ui {

void ProperCaseEdit(QLineEdit* edit) {
    if (const auto text = ProperCaseEditText(edit->text())) edit->setText(*text);
}

}  // namespace tolvenix::ui
