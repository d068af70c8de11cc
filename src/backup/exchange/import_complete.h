#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The duplicate-address message: the code, the row on file and the imported row.
QString DuplicateAddressMessage(const QString& code, db::Cursor& onFile, db::Cursor& imported);

// What an import does with a row once its columns are stored, before it is posted: the target
// table's completion (family-member numbers of the foreign layout, guarantor and insurer types,
// code kinds, billing dates). `fileName` is the import file's own name, without its folders;
// `ownCursor` is the run's own cursor on the code or address file (tag CODE) for the on-file
// checks, nullptr for other targets. False: the row is abandoned (a code or address already on
// file).
db::Result<bool> CompleteImportedRow(int table, db::Cursor& row, const QString& fileName,
                                     db::Cursor* ownCursor);

}  // namespace tolvenix
