#pragma once

#include <QChar>
#include <QDate>

namespace tolvenix {

// The date of a reminder a billing code asks for, from the line's date: "D" adds days, "W"
// weeks, "M" months and "Y" years (a day past the end of the new month becomes its last day).
// Any other frequency gives the null date.
QDate RecallDate(const QDate& from, QChar frequency, int value);

}  // namespace tolvenix
