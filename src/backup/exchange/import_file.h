#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The values quoted in these messages are QuotedImportValue's.
inline const QString kImportFieldNotFoundMessage = QStringLiteral("Field %1 not found.");
inline const QString kImportTooFewValuesMessage =
    QStringLiteral("Line %1 of the import file has too few values.");
inline const QString kImportInvalidIntegerMessage =
    QStringLiteral("%1 is not a valid integer value");
inline const QString kImportInvalidNumberMessage = QStringLiteral("%1 is not a valid number");
inline const QString kImportFileUnreadableMessage =
    QStringLiteral("The import file %1 could not be read.");
inline const QString kImportFileMissingMessage =
    QStringLiteral("The import file %1 was not found.");
inline const QString kImportMapMissingMessage =
    QStringLiteral("The conversion map %1 was not found.");
inline const QString kImportNoMapMessage = QStringLiteral(
    "The import file %1 has no line of field names, and there is no conversion map for it.");
inline const QString kImportNotTextMessage =
    QStringLiteral("The file %1 is not an import file: it is not text.");
inline const QString kImportNoFieldsMessage = QStringLiteral(
    "The file %1 is not an import file for this table: its first line names none of its "
    "fields.");
// A value a field cannot take: the line, the field and why.
inline const QString kImportValueAtMessage = QStringLiteral("Line %1, field %2: %3");
// The line's checks beyond its values: a key that must be the row's alone, the table's own rules.
inline const QString kImportValueTooLongMessage =
    QStringLiteral("%1 is longer than the field's %2 characters.");
inline const QString kImportKeyEmptyMessage =
    QStringLiteral("The field is empty; every row needs a value of its own here.");
inline const QString kImportKeyOnFileMessage = QStringLiteral("'%1' is already on file.");
inline const QString kImportKeyTwiceMessage =
    QStringLiteral("'%1' is also on line %2 of the file.");
// Told after a finished import, with the import file's path.
inline const QString kImportDoneMessage = QStringLiteral("%1 rows were imported from %2.");
inline const QString kImportDoneOneMessage = QStringLiteral("1 row was imported from %1.");
// Added to a failure found while the lines are checked, before any row is posted.
inline const QString kImportNothingDone = QStringLiteral("\n\nNothing was imported.");
// Added to a post refused after the check: the first and last line posted, the line refused.
inline const QString kImportStoppedMessage = QStringLiteral(
    "\n\nLines %1 to %2 were imported; line %3 and the lines after it were not.");

struct ImportRequest {
    int table = 0;        // the target's table number: its map and its completion
    QString importName;   // the file name as typed (a name without a folder is in the data folder)
    // Columns the target computes itself (the fee adjustment's description): read, not stored.
    QStringList computedColumns;
    // The fee adjustment's own import: a line whose code and schedule already have a fee row
    // updates that row instead of adding a second one.
    bool updateMatchedFeeRows = false;
    // Told the number of each line as it is read.
    std::function<void(int line)> lineShown;
};

// Stores one imported value into a field of the row in insert or edit, by the field's kind:
// numbers with decimals take the value when it is a number and are blank otherwise; whole
// numbers must be whole numbers (or empty); dates and logicals as ImportDate and ImportLogical
// read them; characters take the value translated by the field's name.
db::Status StoreImportValue(db::Cursor& row, int field, const QString& value);

// Adds the lines of the file as new rows of `target` (a shared cursor of the data module, so
// its rules on post run, or a window's own cursor). A file with a header line names its columns;
// a file whose first line begins with a double quote is read through the conversion map of the
// target in the data folder. The file is Windows-1252 text, or UTF-8 when it begins with a
// byte-order mark; blank lines are passed over. A missing file or map, or a file that is no
// import file (not text, or a first line naming none of the target's fields), ends the run at
// once with nothing written and says so without showing the file's content. Every line is
// checked before the first is posted: a bad column name, a value a field cannot take or longer
// than its field, a key that must be the row's alone and is empty, on file or on another line
// of the file (patient, employee and fee schedule codes; the codes of guarantor and insurance
// company files), a row the table's own rules refuse (a patient without a last name), each
// told with its line and field, or a line with too few values refuses the whole file, nothing
// posted. A
// post refused after that (a row held by another workstation, a full disk) stops the run with
// a message naming the lines posted before it. Bill lines whose patient, bill or party is not
// on file are told in one summary after the run. A billing code goes in through the code
// window's rules too. A code with the fee rows the rules keep in step for it, and a bill line
// with its bill and the totals it changes, are each written as one whole post.
// *rowsImported (when given) gets the number of rows posted.
db::Status ImportFile(TFileForm& files, db::Cursor& target, const ImportRequest& request,
                      int* rowsImported = nullptr);

// What a finished import of n rows from the file at `path` says.
QString ImportDoneText(int rows, const QString& path);

}  // namespace tolvenix
