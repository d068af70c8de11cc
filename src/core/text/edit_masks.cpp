/*
 * Converts edit-mask text to a Qt input mask: inputMaskFromEditMask splits off the mask part at
 * the first unescaped semicolon, takes the blank character from the third field, and has
 * translateMaskCharacters map the mask part one character at a time.
 */
#include "core/text/edit_masks.h"

namespace tolvenix {
namespace {

bool isQtMaskCharacter(QChar c) {
    // The characters Qt's input mask gives a meaning; a literal among them must be escaped.
    return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c);
}

QString translateMaskCharacters(const QString& mask) {
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
            case u'!':
                break;
            case u'<':
                if (i + 1 < mask.size() && mask[i + 1] == u'>') {
                    out += u'!';
                    ++i;
                } else {
                    out += u'<';
                }
                break;
            case u'>':
                out += u'>';
                break;
            case u'\\':
                // An escaped character is a literal: "\(" becomes plain "(", while an escaped Qt
                // mask character keeps its backslash. A backslash at the very end is dropped.
                if (i + 1 < mask.size()) {
                    ++i;
                    if (isQtMaskCharacter(mask[i])) out += u'\\';
                    out += mask[i];
                }
                break;
            case u'9':
                out += u'0';
                break;
            case u'0':
                out += u'9';
                break;
            case u'#':
                out += u'#';
                break;
            case u'L':
                out += u'A';
                break;
            case u'l':
                out += u'a';
                break;
            case u'A':
                out += u'N';
                break;
            case u'a':
                out += u'n';
                break;
            case u'C':
                out += u'X';
                break;
            case u'c':
                out += u'x';
                break;
            case u'_':
                out += u' ';
                break;
            default:
                if (isQtMaskCharacter(c)) out += u'\\';
                out += c;
                break;
        }
    }
    return out;
}

}  // namespace

QString inputMaskFromEditMask(const QString& editMask) {
    // Fields are separated by ";" unless escaped.
    qsizetype end = 0;
    while (end < editMask.size() && editMask[end] != u';') {
        // An escaped character is skipped with its backslash so it cannot end the field; a
        // trailing backslash can push end one past the text, which qMin corrects.
        end += editMask[end] == u'\\' ? 2 : 1;
    }
    end = qMin(end, editMask.size());
    QString blank = QStringLiteral("_");
    const QString rest = editMask.mid(end);
    const qsizetype blankField = rest.indexOf(u';', 1);
    // The blank is the character after the second semicolon: "!99/99/9999;1; " gives " " and the
    // Qt mask "00/00/0000; "; with no third field it stays "_".
    if (rest.startsWith(u';') && blankField > 0 && blankField + 1 < rest.size())
        blank = rest.mid(blankField + 1, 1);
    return translateMaskCharacters(editMask.left(end)) + u';' + blank;
}

}  // namespace tolvenix
