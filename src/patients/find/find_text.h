#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// The name a list's find box holds, split as a comma list (SplitCommaText): the first part,
// trimmed, cut and upper-cased, is the last name; the second likewise the first name.
struct FindName {
    QString last;
    QString first;
};
// The width of the last name in the name tags, which the first name's letters follow.
inline constexpr int kFindLastNameWidth = 10;
FindName SplitFindName(const QString& text, int lastWidth = kFindLastNameWidth, int firstWidth = 5);

}  // namespace tolvenix
