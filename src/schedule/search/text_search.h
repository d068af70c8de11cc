#pragma once

#include <QString>

namespace tolvenix {

// The text search's test: the trimmed description, upper-cased as text (accented letters of
// the table's code page included), contains the search text; an empty search text finds
// nothing.
bool DescriptionMatches(const QString& description, const QString& searchText);
// The search text as the search compares it: trimmed and upper-cased.
QString SearchKey(const QString& typed);
// The pause window's label "%s %2.2d:%2.2d %s %s": date text, 12-hour time with AM/PM, and
// the description.
QString SearchHitText(const QString& dateText, int hhmm, const QString& description);

inline const QString kApptSearchCaption = QStringLiteral("Search Appointments");
inline const QString kApptFoundCaption = QStringLiteral("Appointment Found");
inline const QString kApptSearchProgressCaption = QStringLiteral("Appointment Search");
inline const QString kApptSearchWaitLabel = QStringLiteral("Searching...Please Wait.");
inline const QString kApptSearchWaitAgainLabel = QStringLiteral("Searching...Please Wait");
inline const QString kApptNotFoundMessage = QStringLiteral("Appointment not found.");
inline const QString kInvalidDateSelectedMessage = QStringLiteral("Invalid Date Selected.");

}  // namespace tolvenix
