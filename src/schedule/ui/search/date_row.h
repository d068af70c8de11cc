#pragma once

#include <QHBoxLayout>

class QFormLayout;

namespace tolvenix::ui {

class DateEdit;

// A form row whose field is a layout: the caption becomes a label with the buddy, so its
// mnemonic works and the field carries the caption's name.
void AddBuddyRow(QFormLayout* form, const QString& caption, QWidget* buddy, QLayout* field);

// A date edit with its spin buttons (a day back or forward) and its picker button, as the
// search windows lay them out.
QHBoxLayout* DateEditRow(QWidget* parent, DateEdit* edit, const QString& name);

}  // namespace tolvenix::ui
