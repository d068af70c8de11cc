#pragma once

#include <QColor>
#include <QString>

namespace tolvenix {

// The named colours of templates, fonts and boxes: "Maroon", "Green", "Olive", "Navy", "Purple",
// "Teal", "Gray", "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White", with
// the classic 16-colour values. Any other name (compared case-blind) gives black.
QColor ColorFromName(const QString& name);

// The name of one of the colours above (alpha ignored), "Black" for any other colour.
QString ColorToName(const QColor& color);

}  // namespace tolvenix
