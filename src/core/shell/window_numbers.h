#pragma once

#include <QString>

namespace tolvenix {

// The numbered windows: most feature windows exist once and are made on first use by number.
// Each window's class is "T" + its global (92, TDictationForm, is made after its loader
// TLoadDictation).
struct WindowNumber {
    int number;
    const char* global;  // the name the window is known by (its object name)
    const char* caption;
};

inline constexpr int kWindowNumberCount = 100;  // numbers 1 to 100

// The entry of a number, or nullptr for a number that has no window.
const WindowNumber* FindWindowNumber(int number);
// The caption a numbered window starts with (empty for a number without a window).
QString WindowCaption(int number);

}  // namespace tolvenix
