#pragma once

class QFormLayout;
class QLayout;
class QString;
class QWidget;

namespace tolvenix::ui {

// A form row whose field is a layout: the caption becomes a label with the buddy, so its
// mnemonic works and the field carries the caption's name.
void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field);

}  // namespace tolvenix::ui
