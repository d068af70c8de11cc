#pragma once

namespace tolvenix {

// "Use Enter Key for Next Field": loaded from the practice record, switched off by pick lists
// while they are shown.
bool TrapEnter();
void SetTrapEnter(bool on);

// The focused control as the Enter-as-Tab rule sees it.
enum class ControlKind {
    Button,
    Memo,  // also rich edits
    ScrollBar,
    OpenDropDown,
    EditableGrid,
    ReadOnlyGrid,
    Other,
};

enum class NavigationKey { Enter, Up, Down };
// Press: the focus stays and the focused button is pressed.
enum class FocusMove { Stay, Next, Previous, Press };

// Where the focus goes for an unmodified Enter, Up or Down while TrapEnter is on.
FocusMove EnterKeyMove(ControlKind control, NavigationKey key);

}  // namespace tolvenix
