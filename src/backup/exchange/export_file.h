#pragma once

#include <QList>
#include <QString>

#include "core/data/computed_column.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix {

inline const QString kExportWriteFailedMessage =
    QStringLiteral("The export file %1 could not be written: %2");
inline const QString kExportDoneMessage = QStringLiteral("%1 rows were exported to %2.");
inline const QString kExportDoneOneMessage = QStringLiteral("1 row was exported to %1.");

// What a finished export tells: how many rows went to which file.
QString ExportDoneText(int rows, const QString& path);

// Whether a field goes into an export file: characters, numbers, logicals and dates; memos,
// pictures and other binary fields stay out.
bool IsExportedField(const db::FieldDef& field);

// A field of the current row as an export file holds it: a character value between double
// quotes (a double quote inside it written twice, as the import reads it), a number in general
// format (80, 80.5, 0.25), a date as "m/d/yyyy", a logical "True" or "False", an empty value as
// nothing; a number whose bytes are not one is the row's damage, told.
db::Result<QString> ExportValue(db::Cursor& cursor, int field);

// Writes every row the cursor shows, from its first row in its current order, to `path`: a
// header line of the field names, then one line per row, values joined by "," and lines ended
// by CR LF, in Windows-1252. The file is written beside the old one and put in its place only
// when it is complete, so a failed export leaves no half file and says why (a full disk as
// such). Only an ordinary file is replaced; which names may be used at all is for
// CheckExportTarget. Gives the number of rows written.
db::Result<int> ExportFile(db::Cursor& cursor, const QString& path,
                      const QList<ComputedColumn>& computed = {},
                      db::FileSystem& fs = db::FileSystem::posix());

}  // namespace tolvenix
