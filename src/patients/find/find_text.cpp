/*
 * Splits find-box text at commas into an upper-cased last name and first name, each cut to its
 * width: "doe, jonathan" gives DOE and JONAT.
 */
#include "patients/find/find_text.h"

#include "core/data/auto_fill_search.h"

namespace tolvenix {

FindName SplitFindName(const QString& text, int lastWidth, int firstWidth) {
    const QStringList parts = SplitCommaText(text);
    FindName name;
    if (!parts.isEmpty()) name.last = parts[0].trimmed().left(lastWidth).toUpper();
    if (parts.size() > 1) name.first = parts[1].trimmed().left(firstWidth).toUpper();
    return name;
}

}  // namespace tolvenix
