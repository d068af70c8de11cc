/*
 * Reads a typed number with ReadTypedNumber; when it is refused, it shows the refusal in an error
 * box and gives nothing. The line edit forms also put the focus back on the edit with its text
 * selected, ready for retyping. TypedCountOf also limits a whole number to the range 0 to most.
 */
#include "core/ui/kit/typed_number_edit.h"

#include <QLineEdit>

#include "core/shell/messages.h"

namespace tolvenix::ui {

namespace {

// %1 is the trimmed typed text and %2 the upper bound.
const QString kCountOutOfRange = QStringLiteral("\"%1\" is not a number from 0 to %2");

void refocus(QLineEdit* edit) {
    edit->setFocus();
    // Selecting all lets the next keystroke replace the refused text.
    edit->selectAll();
}

}  // namespace

std::optional<double> TypedNumberOf(const QString& text, TypedDecimals decimals) {
    const TypedNumber n = ReadTypedNumber(text, decimals);
    if (n.ok()) return n.value;
    Messages::error(n.refusal);
    return std::nullopt;
}

std::optional<double> TypedNumberOf(QLineEdit* edit, TypedDecimals decimals) {
    const std::optional<double> n = TypedNumberOf(edit->text(), decimals);
    if (!n) refocus(edit);
    return n;
}

std::optional<int> TypedCountOf(QLineEdit* edit, int most) {
    const std::optional<double> n = TypedNumberOf(edit, TypedDecimals::Whole);
    if (!n) return std::nullopt;
    // Both ends are inclusive: with most 99, "120" is refused with the message that "120" is not a
    // number from 0 to 99.
    if (*n < 0 || *n > most) {
        Messages::error(kCountOutOfRange.arg(edit->text().trimmed()).arg(most));
        refocus(edit);
        return std::nullopt;
    }
    return int(*n);
}

}  // namespace tolvenix::ui
