#pragma once

#include <QString>
#include <QStringList>

#include "tolvenix/db/status.h"

namespace tolvenix {

// The "REBUILD" work set of the maintenance runs: the old data of the table being rebuilt,
// packed or converted. It is the only copy of that data while a run works, so it is never
// deleted blindly: a leftover set is moved aside, and a set is deleted only after its data has
// been copied in full.
namespace WorkFiles {

// Every extension a table of ours or of the older dBase set may have.
const QStringList& TableExtensions();

// The files of `base` (a path without extension) that exist, any letter case.
QStringList ExistingFiles(const QString& base);

// Renames every file of `base` to `newBase` with the same, lower-case extension. Refuses
// (Exists) when any target file exists; when one rename fails the ones already done are put
// back, so the set is never left half renamed.
db::Status RenameSet(const QString& base, const QString& newBase);

// Moves a set aside to base + suffix (+ n from 2 when that is taken) and gives the new base.
db::Result<QString> MoveAside(const QString& base, const QString& suffix = QStringLiteral(".OLD"));

// Deletes every file of `base`.
db::Status DeleteSet(const QString& base);

// "DATA02" of "/dir/DATA02.dbf".
QString BaseOf(const QString& dbfPath);
QString FileNameOf(const QString& path);

}  // namespace WorkFiles

}  // namespace tolvenix
