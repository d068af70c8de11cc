#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// A find box's text split as a comma list: commas and blanks separate the parts, double quotes
// group a part (a doubled quote inside stands for one); a comma at the end leaves an empty part.
QStringList SplitCommaText(const QString& text);

// The name a list's find box holds: the first part, trimmed, cut and upper-cased, is the last
// name; the second likewise the first name.
struct FindName {
    QString last;
    QString first;
};
FindName SplitFindName(const QString& text, int lastWidth = 10, int firstWidth = 5);

// A text as an xBase string literal, in a delimiter it does not contain ('...', "..." or [...]),
// so typed text never changes the expression it goes into; empty when no delimiter fits.
QString XbaseLiteral(const QString& text);

}  // namespace tolvenix
