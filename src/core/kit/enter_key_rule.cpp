/*
 * Holds the global Enter-as-Tab switch and decides the focus move for Enter, Up and Down by
 * control kind. Buttons are pressed on Enter, editable grids advance on Enter, memos, scroll bars,
 * open drop-downs and read-only grids keep every key, and other controls step forward or back.
 */
#include "core/kit/enter_key_rule.h"

namespace tolvenix {
namespace {
bool g_trapEnter = false;
}  // namespace

bool TrapEnter() {
    return g_trapEnter;
}

void SetTrapEnter(bool on) {
    g_trapEnter = on;
}

FocusMove EnterKeyMove(ControlKind control, NavigationKey key) {
    // Up steps back, while Enter and Down both step forward.
    const FocusMove forward = key == NavigationKey::Up ? FocusMove::Previous : FocusMove::Next;
    switch (control) {
        case ControlKind::Button:
            return key == NavigationKey::Enter ? FocusMove::Press : FocusMove::Stay;
        case ControlKind::Memo:
        case ControlKind::ScrollBar:
        case ControlKind::OpenDropDown:
            return FocusMove::Stay;
        case ControlKind::EditableGrid:
            return key == NavigationKey::Enter ? FocusMove::Next : FocusMove::Stay;
        case ControlKind::ReadOnlyGrid:
            return FocusMove::Stay;
        case ControlKind::Other:
            return forward;
    }
    return FocusMove::Stay;
}

}  // namespace tolvenix
