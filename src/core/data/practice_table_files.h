#pragma once

#include <QString>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The file routines of the practice tables. File names without a folder are taken in DataDir().
// Those that take a file system make their changes through it (the practice's own).

// Creates table n's file (a name or a full path) from the dictionary's fields, with its memo
// file when it has memo or picture fields, and without any index.
db::Status CreateTableFromDictionary(const QString& file, int table,
                                     db::FileSystem& files = db::FileSystem::posix());

// Makes sure the file of table n and its tags exist: a missing table is created with all its
// tags; a table without its index file gets the tags back (records kept); an index that lacks
// some of the table's tags gets those added, its other tags untouched. Table 1 is never
// touched once it exists; tables 1 and 25 have no tags. The header's structural-index mark is
// cleared only for a table without tags: one that has tags keeps it while they are built, so
// a build killed on the way leaves the header as the old index needs it.
db::Status CreateTableAndIndexes(const QString& file, int table,
                                 db::FileSystem& files = db::FileSystem::posix());

// Clears the structural-index mark of the table and deletes its ".mdx" and ".cdx" files; the
// first failure.
db::Status DropProductionIndex(const QString& file,
                               db::FileSystem& files = db::FileSystem::posix());

// Deletes base + ".dbf", ".dbt", ".fpt", ".mdx" and ".cdx", each where it exists.
db::Status DeleteTableFiles(const QString& base);
// Renames old + ".dbf", ".fpt" and ".cdx" to the new base, each where the old file exists and
// the new one does not.
db::Status RenameTableFiles(const QString& oldBase, const QString& newBase);

// A file name resolved against DataDir() (full paths stay as they are).
QString DataFilePath(const QString& file);
// The existing file of a path in any letter case (practices copied from other systems name
// their files in capitals), or the path itself when there is none.
QString ExistingFileCase(const QString& path);

}  // namespace tolvenix
