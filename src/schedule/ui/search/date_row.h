#pragma once

#include <QHBoxLayout>

namespace tolvenix::ui {

class DateEdit;

// A date edit with its spin buttons (a day back or forward) and its picker button, as the
// search windows lay them out.
QHBoxLayout* DateEditRow(QWidget* parent, DateEdit* edit, const QString& name);

}  // namespace tolvenix::ui
