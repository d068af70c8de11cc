#pragma once

class QDialog;

namespace tolvenix::platform {

// A dialog of fields alone has nothing to gain from a bigger window: its size is fixed, so the
// window manager draws no resize handle along its bottom edge. One with a list, a grid or a text
// area of its own stays resizable to show more of it. Called as the dialog is shown; rows shown
// or hidden later resize the fixed dialog to fit them.
void FixSizeUnlessItHoldsAList(QDialog& dialog);

}  // namespace tolvenix::platform
