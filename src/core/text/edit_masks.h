#pragma once

#include <QString>

namespace tolvenix {

// Masks are written in the classic edit-mask notation ("!99/99/9999;1; "): mask characters,
// then ";" and whether literals are kept in the text, then ";" and the blank character.
inline const QString DateEditMask = QStringLiteral("!99/99/9999;1; ");
// What a date edit holds when nothing is typed; compared before any date text is converted.
inline const QString EmptyDateText = QStringLiteral("  /  /    ");
inline const QString PhoneEditMask = QStringLiteral("!\\(###\\)###-####;1; ");
inline const QString EmptyPhoneText = QStringLiteral("(   )   -    ");

// The equivalent Qt input mask (QLineEdit::setInputMask) of an edit mask: "9" (optional digit)
// becomes "0", "0" (required digit) becomes "9", "L"/"l" letters become "A"/"a", "A"/"a"
// letters or digits become "N"/"n", "C"/"c" any character becomes "X"/"x", "#" stays, "<>"
// becomes "!", "_" a blank literal, and literals that Qt would read as mask characters are
// escaped. The blank character is carried over; the kept-literals flag has no Qt counterpart
// (a Qt edit's display text always holds its literals). The leading "!" (optional characters
// shown as leading blanks) is dropped: the edits that need it align their text themselves.
QString inputMaskFromEditMask(const QString& editMask);

}  // namespace tolvenix
