/*
 * Normalises typed search text, tests descriptions against it, and formats the label of a hit.
 */
#include "schedule/search/text_search.h"

namespace tolvenix {

QString SearchKey(const QString& typed) {
    return typed.trimmed().toUpper();
}

bool DescriptionMatches(const QString& description, const QString& searchText) {
    const QString key = SearchKey(searchText);
    // Text of spaces only gives an empty key and so matches nothing.
    return !key.isEmpty() && description.trimmed().toUpper().contains(key);
}

QString SearchHitText(const QString& dateText, int hhmm, const QString& description) {
    // The hour after midnight reads 12, as every time with AM or PM does.
    const int shown = hhmm >= 1300 ? hhmm - 1200 : hhmm < 100 ? hhmm + 1200 : hhmm;
    // 15 shows as "12:15 AM" and 1330 as "01:30 PM"; the AM/PM choice comes from the unshifted
    // time.
    return QStringLiteral("%1 %2:%3 %4 %5")
        .arg(dateText)
        .arg(shown / 100, 2, 10, QLatin1Char('0'))
        .arg(shown % 100, 2, 10, QLatin1Char('0'))
        .arg(hhmm < 1200 ? QStringLiteral("AM") : QStringLiteral("PM"))
        .arg(description);
}

}  // namespace tolvenix
