#pragma once

class QLineEdit;

namespace tolvenix::ui {

// The position of a masked edit just after the last character typed into its mask (the first
// place typing can continue from); the first place of the mask when nothing is typed.
int FirstFreeMaskPosition(const QLineEdit* edit);

// Makes every masked line edit of the program put the caret no further than its first free
// position when it is clicked, so that typing after a click into the blank part of a mask
// (say the middle of an empty birth date) fills the mask from its start instead of landing
// in a later part that then drops it. Installed once on the application.
void InstallMaskedEditClicks();

}  // namespace tolvenix::ui
