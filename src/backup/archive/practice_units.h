#pragma once

#include <QHash>
#include <QString>
#include <string>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::archive {

struct ArchiveFileEntry;

// A file a restore has written and checked beside its target, waiting to take its place. An
// archived index of a practice's table is never written (its table's index is built from the
// restored rows): it is staged without a temp, only so that its unit knows of it.
struct StagedRestoreFile {
    QString temp;
    QString target;
    QString name;  // the file's name in the backup
    const ArchiveFileEntry* entry = nullptr;  // its row of the archive; null for one built
};

// Ends a refusal that stops the restore.
inline const QString kNothingRestored = QStringLiteral("; nothing was restored.");

// A message of the engine about a staged file in the terms the user knows: the copy of the file
// in the backup, never the staging file nor the practice's own table. A file found damaged
// reads "The copy of NAME in the backup is damaged: ..."; one it could not make or write (a full
// practice folder) names "the restored NAME in the practice folder"; any other mention of the
// staging file becomes "the copy of NAME in the backup".
QString InBackupTerms(QString message, const StagedRestoreFile& file);

// Why an archived file may not be restored under `name` (no folder) into a practice whose tables
// are `prefix` + two digits, empty when it may. *stops tells whether the refusal stops the whole
// restore (a name the table engine keeps for its own files) or leaves the file out alone (a
// table number the practice does not have). An empty prefix refuses only the engine's names.
QString PracticeTargetRefusal(const QString& name, const QString& prefix, bool* stops);

// A practice's table, its memo file and its index are restored as one unit. Of the staged files:
// a memo file or index without its table is refused; a table whose fields are not those the
// data dictionary gives its number is refused; a table with memo fields needs its memo file,
// and one whose rows and memo file disagree (checkMemoAgreement) is refused; a table that would
// not open (a header count that disagrees with its rows) is refused. An archived index is never
// trusted: each table gets its dictionary's tags built from its staged rows (the old index goes
// when the table has no tags), except a dBase table that comes with its own index and no
// FoxPro one (the opening converts such a set). The refusals stop the restore.
struct PracticeUnits {
    QHash<QString, QString> refused;     // target -> why
    std::vector<StagedRestoreFile> built;  // indexes built, not yet synced
    std::vector<StagedRestoreFile> written;  // every file the settling wrote, to be synced
    std::vector<std::string> removals;    // old files that go with the new set
};
PracticeUnits SettlePracticeUnits(db::FileSystem& fs, const QString& prefix,
                                  const std::vector<StagedRestoreFile>& staged);

}  // namespace tolvenix::archive
