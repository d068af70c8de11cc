#pragma once

#include <QString>
#include <optional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace tolvenix::ui {

// What a button of a window's row of buttons does, kept on the button: the window kit finds a
// window's Close or Cancel button by it (Escape presses it), whatever its caption says.
enum class RowButton { Ok, Cancel, Close };

// A button of a window's row, with its role; its caption the usual one ("&OK", "&Cancel",
// "&Close") unless one is given.
QPushButton* NewRowButton(RowButton role, QWidget* parent, const QString& caption = {});

// Gives a button made by a window's own maker of buttons its role.
void SetRowButton(QAbstractButton* button, RowButton role);

// The role of a button: the one kept on it, or for a button of a QDialogButtonBox the one its
// box gives it (its reject button cancels); nothing for any other button.
std::optional<RowButton> RowButtonOf(const QAbstractButton* button);

}  // namespace tolvenix::ui
