#pragma once

class QWidget;

namespace tolvenix::ui {

// What Cut, Copy and Paste can do in a control: text edits with a selection can be copied
// from, and cut when they are editable; editable text edits take a paste when the clipboard
// holds text (`clipboardHasText` for a line edit: the caller reads it when the clipboard changes,
// since each read asks the clipboard's owner through the display server, too slow for every
// key typed). A password edit gives nothing away. Other controls do none of them.
struct EditCommands {
    bool cut = false;
    bool copy = false;
    bool paste = false;
};

EditCommands EditCommandState(const QWidget* control, bool clipboardHasText);

}  // namespace tolvenix::ui
