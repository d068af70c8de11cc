#pragma once

#include <optional>

#include "core/text/typed_number.h"

class QLineEdit;

namespace tolvenix::ui {

// The number typed into an edit, read by the one rule for typed numbers. A refused text is told
// (the message names it), the focus goes back to the edit with its text selected, and the answer
// is empty: the caller stops its step. Blanks read as 0.
std::optional<double> TypedNumberOf(QLineEdit* edit, TypedDecimals decimals);

// The same for text typed elsewhere (a grid's cell, a combo box's edit): told when refused.
std::optional<double> TypedNumberOf(const QString& text, TypedDecimals decimals);

// A count typed into an edit (a label's row, a line's width): a whole number from 0 to `most`,
// blanks read as 0; anything else is told and refused as above.
std::optional<int> TypedCountOf(QLineEdit* edit, int most);

}  // namespace tolvenix::ui
