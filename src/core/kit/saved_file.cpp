/*
 * Flushes before committing, and skips the commit when the flush fails, so a failed buffered write
 * never replaces the old file.
 */
#include "core/kit/saved_file.h"

#include <QSaveFile>

namespace tolvenix {

bool CommitWhole(QSaveFile& file) {
    return file.flush() && file.commit();
}

}  // namespace tolvenix
