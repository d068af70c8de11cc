/*
 * Builds the user-facing texts of the maintenance runs, the balance reset, the damaged-data
 * warnings and practice opening. Each function fills a fixed template with QString::arg or joins
 * strings, and keeps no state. Some texts are built from others: the two open-failure messages
 * start with CouldNotOpenExclusively, and both reset endings close with resetAdvice. Constants
 * from the header, such as kCloseAllForms and kBackupWarning, are appended word for word.
 */
#include "core/maintenance/maintenance_texts.h"

namespace tolvenix::MaintenanceText {

QString CouldNotOpenExclusively(const QString& fileName) {
    return QStringLiteral("Could not open %1 exclusively.").arg(fileName);
}

QString InUseElsewhereMessage(const QString& fileName) {
    return CouldNotOpenExclusively(fileName) +
           QStringLiteral(
               " The practice is open on another workstation; close it there, then "
               "try again.");
}

// A single space joins the two sentences, so the refusal reads as one paragraph.
QString HeldByOwnWindowsMessage(const QString& fileName) {
    return CouldNotOpenExclusively(fileName) + QLatin1Char(' ') + kCloseAllForms;
}

// Matches the run caption by exact string equality against the header constants. Any other
// caption, including kRebuildIndexes and kRebuildFiles, gets "Rebuilding File:"; for example,
// kPackingFiles gives "Packing File:".
QString FileLineCaption(const QString& runCaption) {
    if (runCaption == kPackData || runCaption == kPackingFiles)
        return QStringLiteral("Packing File:");
    if (runCaption == kResettingBalances) return QStringLiteral("Processing File:");
    if (runCaption == kConverting) return QStringLiteral("Converting File:");
    return QStringLiteral("Rebuilding File:");
}

QString RunFinishedMessage(const QString& runName) {
    return QStringLiteral("%1 finished.").arg(runName);
}

QString RunNotFinishedMessage(const QString& runName) {
    return QStringLiteral("%1 did not finish. The message before this one says why.").arg(runName);
}

namespace {

// This is the last line shared by ResetIncomplete and ResetNotDone. diskFull picks the advice to
// wait for room, otherwise the advice to wait until no other workstation uses the practice.
QString resetAdvice(bool diskFull) {
    return diskFull ? QStringLiteral(
                          "Disk full during Reset Balances. Run Reset Balances again "
                          "when the disk has room.")
                    : QStringLiteral(
                          "Run Reset Balances again when no other workstation uses the practice.");
}

}  // namespace

// count fills %1 first, then one call fills %2 and %3 with firstRows and the advice. For example,
// count 3 gives "could not change 3 row(s)", then the rows, then the advice on its own line.
QString ResetIncomplete(int count, const QString& firstRows, bool diskFull) {
    return QStringLiteral(
               "Reset Balances could not change %1 row(s), so some totals are not right:\n%2\n%3")
        .arg(count)
        .arg(firstRows, resetAdvice(diskFull));
}

QString ResetNotDone(const QString& reason, int count, const QString& firstRows, bool diskFull) {
    QString text = QStringLiteral(
                       "Reset Balances could not put the new totals in place (%1). No total has "
                       "been changed.")
                       .arg(reason);
    // The paragraph on rows that failed earlier appears only for a positive count. With count 0
    // the text is just the reason sentence and the advice.
    if (count > 0)
        text += QStringLiteral("\nBefore that, %1 row(s) could not be changed:\n%2")
                    .arg(count)
                    .arg(firstRows);
    // The advice always starts on its own line, as it does in ResetIncomplete's template.
    return text + QLatin1Char('\n') + resetAdvice(diskFull);
}

QString ResetRowFailed(const QString& fileName, int record, const QString& reason) {
    // Record 0 stands for a row being added, so no record number is printed.
    if (record == 0) return QStringLiteral("%1, new row: %2").arg(fileName, reason);
    // For example, ("X.DBF", 12, "locked") gives "X.DBF, record 12: locked".
    return QStringLiteral("%1, record %2: %3").arg(fileName).arg(record).arg(reason);
}

// The description is upper-cased. kBackupWarning follows the blank line that ends the repair text.
QString DamagedFileWarning(const QString& description) {
    return QStringLiteral("** DATA CORRUPTION ENCOUNTERED **.\n\nFile: ") + description.toUpper() +
           QStringLiteral(
               "\n\nYou may wish to restore from an earlier backup if available.\n"
               "If no earlier backup is available, you can select [OK] to have\n"
               "the system attempt to repair your data files.  If you proceed,\n"
               "some records may be lost.\n\n") +
           kBackupWarning;
}

// The padding after "File:" and "Field:" lines their values up with "Record: ", since all three
// labels are eight characters wide. Unlike DamagedFileWarning, this text carries no backup
// warning.
QString DamagedRecordWarning(const QString& description, int record, const QString& field) {
    return QStringLiteral("** DATA CORRUPTION ENCOUNTERED **.\n\nFile:   ") +
           description.toUpper() + QStringLiteral("\n\nRecord: %1\n\nField:  ").arg(record) +
           field +
           QStringLiteral("\n\nYou may wish to restore from an earlier backup if available.");
}

// The numbers read as a position in the old data. For example, record 40 and count 100 give
// "stopped at record 40 of 100".
QString CopyStoppedMessage(const QString& fileName, int record, int count,
                           const QString& keptBase) {
    return QStringLiteral(
               "The rebuild of %1 stopped at record %2 of %3: the records after it could not "
               "be read.\n\nThe old data has been kept as %4 for recovery.")
        .arg(fileName)
        .arg(record)
        .arg(count)
        .arg(keptBase);
}

QString DamagedRowsLeftOutMessage(const QString& fileName, int count, const QString& keptBase) {
    return QStringLiteral(
               "The rebuild of %1 left out %2 damaged record(s).\n\nThe old data has been kept "
               "as %3 for recovery.")
        .arg(fileName)
        .arg(count)
        .arg(keptBase);
}

// This is the OK/Cancel question. ResetSkippedForCutLinesMessage is the text for when the reset is
// not done.
QString ResetFromCutLinesQuestion(const QString& fileName) {
    return QStringLiteral(
               "The rebuild of %1 could not read all of its lines. Reset the patient and bill "
               "balances from the lines copied? Lines that could not be read will then be left "
               "out of every balance.\n\nChoose Cancel to keep the balances as they are.")
        .arg(fileName);
}

QString ResetSkippedForCutLinesMessage(const QString& fileName) {
    return QStringLiteral(
               "The patient and bill balances have not been reset: the rebuild of %1 could not "
               "read all of its lines, and balances made from the lines copied would leave out "
               "the rest. The balances are as they were before the run. Recover the lines from "
               "the old data, then choose Reset Balances.")
        .arg(fileName);
}

QString CountDamagedMessage(const QString& fileName, int held, const QString& keptBase) {
    return QStringLiteral(
               "The record count in the header of %1 is damaged. All %2 records the file holds "
               "have been copied.\n\nThe old data has been kept as %3 for recovery.")
        .arg(fileName)
        .arg(held)
        .arg(keptBase);
}

QString SalvagedTableMessage(const QString& description, const QString& fileName,
                             const QStringList& repairs) {
    // The one-call arg order puts fileName in %1 and description in %2, so the file name leads and
    // the description sits in parentheses.
    return QStringLiteral(
               "%1 (%2) was damaged. Its records have been copied with these "
               "repairs:\n\n- %3")
        .arg(fileName, description, repairs.join(QStringLiteral("\n- ")));
}

QString CopyFailedMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral(
               "%1 could not be rebuilt: %2\n\nThe table has been left as it was before the "
               "run.")
        .arg(fileName, reason);
}

// This is the same opening as CopyFailedMessage, but it tells the user that the next opening of
// the practice will put the old files back.
QString UndoFailedMessage(const QString& fileName, const QString& reason,
                          const QString& undoReason) {
    return QStringLiteral(
               "%1 could not be rebuilt: %2\n\nIts old files could not be put back yet (%3). "
               "They will be put back the next time the practice is opened.")
        .arg(fileName, reason, undoReason);
}

QString InterruptedRunUndoneMessage(const QString& fileName) {
    return QStringLiteral(
               "A maintenance run on %1 was interrupted before its new table was complete. The "
               "table has been put back as it was before the run.")
        .arg(fileName);
}

QString InterruptedRunFinishedMessage(const QString& fileName) {
    return QStringLiteral(
               "A maintenance run on %1 was interrupted after its new table was complete. The "
               "run has been finished: the new table is in place.")
        .arg(fileName);
}

// %1 appears twice and both are filled with runName. For example, done 2 and total 5 give "after 2
// of 5 tables".
QString RunInterruptedBetweenTablesMessage(const QString& runName, int done, int total) {
    return QStringLiteral(
               "%1 was interrupted after %2 of %3 tables. The tables it had finished are done; "
               "the others have been left as they were before the run. Run %1 again to do "
               "them.")
        .arg(runName)
        .arg(done)
        .arg(total);
}

QString LeftoverMovedMessage(const QString& keptBase) {
    return QStringLiteral(
               "Work files left by an interrupted rebuild were found; they have been kept as "
               "%1.")
        .arg(keptBase);
}

QString RenameFailedMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral("Could not rename %1 (%2). Nothing has been changed.")
        .arg(fileName, reason);
}

// The text says the program will close rather than stay half opened.
QString PracticeOpenFailed(const QString& code) {
    return QStringLiteral("The practice %1 could not be opened. Tolvenix will now close.")
        .arg(code);
}

}  // namespace tolvenix::MaintenanceText
