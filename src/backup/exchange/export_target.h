#pragma once

#include <QString>

namespace tolvenix {

inline const QString kExportPracticeFileMessage = QStringLiteral(
    "'%1' is a file of a practice's data. An export cannot be written over it; please choose "
    "another file name.");
inline const QString kExportOutsideDataMessage = QStringLiteral(
    "'%1' lies outside the data folder. A file name without a full path must stay in the data "
    "folder.");
inline const QString kExportEngineFileMessage = QStringLiteral(
    "'%1' is a name the program keeps for its own work files, which it may delete at any "
    "time. Please choose another file name.");
inline const QString kExportNotOrdinaryMessage = QStringLiteral(
    "'%1' is not an ordinary file. An export can only replace an ordinary file.");
inline const QString kExportReplaceQuestion =
    QStringLiteral("The file '%1' already exists. Replace it?");

// Where an export of a typed file name may go.
struct ExportTarget {
    QString path;           // the file written (a link is followed to the file it names)
    QString refusal;        // why the name cannot be used; empty when it can
    bool replaces = false;  // an ordinary file is there: the user is asked before it is replaced
};

// Checks a file name as the user typed it (a name without a full path lies in the data folder
// and must stay in it). Refused: any file of a practice whose tables lie in the target's folder
// (its tables, indexes, memos, post journals and the maintenance work files, in any letter case,
// whether they exist or not), any name the table engine keeps for its own work files (which an
// opening deletes) and anything there that is not an ordinary file (a folder, a device).
ExportTarget CheckExportTarget(const QString& typedName);

}  // namespace tolvenix
