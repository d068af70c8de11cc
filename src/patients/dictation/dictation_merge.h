#pragma once

#include <QString>

namespace tolvenix {

// Dictated text added to a caller's notes: notes that are blank (trimmed) become exactly the
// dictated text; otherwise it goes after the existing text and a line break.
QString MergeDictation(const QString& notes, const QString& dictated,
                       const QString& lineBreak = QStringLiteral("\r\n"));

}  // namespace tolvenix
