#pragma once

class QFormLayout;
class QLabel;
class QLayout;
class QString;
class QWidget;

namespace tolvenix::ui {

// Attaches `label` to `field`: its mnemonic, and the name a screen reader reads. A screen
// reader looks for a field's label among the field's siblings only, so the field also takes
// the label's words as its name (one without a name of its own): set in a row of its own
// beside its list or date buttons, it is still named.
void SetLabelBuddy(QLabel* label, QWidget* field);

// A form row whose field is a layout: the caption becomes a label with the buddy, so its
// mnemonic works and the field carries the caption's name.
void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field);
// The same for a field set in a row widget of its own (`field`, holding `buddy`).
void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QWidget* field);

}  // namespace tolvenix::ui
