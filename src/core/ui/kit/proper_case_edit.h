#pragma once

class QLineEdit;

namespace tolvenix::ui {

// Leaving a name, company, address or city edit: a text typed all in lower case is trimmed and
// capitalised word by word (ProperCase); any other text is left untouched, not even trimmed.
void ProperCaseEdit(QLineEdit* edit);

}  // namespace tolvenix::ui
