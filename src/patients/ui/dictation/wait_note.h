#pragma once

#include <QString>

class QDialog;

namespace tolvenix::ui {

// The body of a note window without border icons: a bold heading over a line of text.
void BuildWaitNote(QDialog* note, const QString& heading, const QString& text);

}  // namespace tolvenix::ui
