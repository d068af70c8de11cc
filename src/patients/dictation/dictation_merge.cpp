/*
 * Appends dictated text to notes, or replaces the notes when they are only whitespace.
 */
#include "patients/dictation/dictation_merge.h"

namespace tolvenix {

QString MergeDictation(const QString& notes, const QString& dictated, const QString& lineBreak) {
    if (notes.trimmed().isEmpty()) return dictated;
    return notes + lineBreak + dictated;
}

}  // namespace tolvenix
