#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// Captions and messages of the maintenance runs, the balance reset and the practice dialogs.
namespace MaintenanceText {
inline const QString kRebuildIndexes = QStringLiteral("Rebuild Data Indexes");
inline const QString kRebuildFiles = QStringLiteral("Rebuild Data Files");
inline const QString kPackData = QStringLiteral("Pack Data");
inline const QString kPackingFiles = QStringLiteral("Packing Data Files");
inline const QString kConverting = QStringLiteral("Converting Tolvenix Data Files");
inline const QString kResettingBalances = QStringLiteral("Resetting Balances");
inline const QString kResetBalances = QStringLiteral("Reset Balances");
inline const QString kRunWindowCaption = QStringLiteral("Rebuilding Data File Indexes");
inline const QString kBackupWarning =
    QStringLiteral("** MAKE SURE YOU HAVE A CURRENT BACKUP BEFORE PROCEEDING **");
inline const QString kRebuildWorkName = QStringLiteral("REBUILD");

// The caption of the progress window's file line for a run of the given caption.
QString FileLineCaption(const QString& runCaption);
// The last word of a run started from the menu: it finished, or it did not (the message that
// stopped it came before).
QString RunFinishedMessage(const QString& runName);
QString RunNotFinishedMessage(const QString& runName);

// "Could not open " + file name + " exclusively."
QString CouldNotOpenExclusively(const QString& fileName);
// The same when another program holds the file: says what keeps it and what to do.
QString InUseElsewhereMessage(const QString& fileName);
// Asks for this program's own windows to be closed (Open Practice and the runs refuse with it).
inline const QString kCloseAllForms =
    QStringLiteral("Please close all forms prior to performing this operation.");
// The same when this program's own windows hold the file.
QString HeldByOwnWindowsMessage(const QString& fileName);
// The warning (OK, Cancel) when a table cannot be read through.
QString DamagedFileWarning(const QString& description);
// The warning (OK) when one record cannot be copied.
QString DamagedRecordWarning(const QString& description, int record, const QString& field);
// The run stopped reading the old data before its end; the old data stays for recovery.
QString CopyStoppedMessage(const QString& fileName, int record, int count, const QString& keptBase);
// Records were left out as damaged (each one warned of); the old data stays for recovery.
QString DamagedRowsLeftOutMessage(const QString& fileName, int count, const QString& keptBase);
// The header's record count was damaged (more than any table can hold): every record the file
// holds was copied; the old data stays for recovery.
QString CountDamagedMessage(const QString& fileName, int held, const QString& keptBase);
// A damaged table was read by its field list: what was set right on the way (one line each).
QString SalvagedTableMessage(const QString& description, const QString& fileName,
                             const QStringList& repairs);
// A work set of an earlier, interrupted run was found and moved aside.
QString LeftoverMovedMessage(const QString& keptBase);
// The copy could not write the new table (a full disk, a failed write): the old data is back.
QString CopyFailedMessage(const QString& fileName, const QString& reason);
// As CopyFailedMessage, when the old data could not be put back either (`undoReason`): the next
// opening puts it back.
QString UndoFailedMessage(const QString& fileName, const QString& reason,
                          const QString& undoReason);
// The opening found a maintenance run interrupted before its new table was complete: undone.
QString InterruptedRunUndoneMessage(const QString& fileName);
// The opening found a maintenance run interrupted after its new table was complete: finished.
QString InterruptedRunFinishedMessage(const QString& fileName);
// The opening found a run over several tables interrupted after `done` of its `total` tables.
QString RunInterruptedBetweenTablesMessage(const QString& runName, int done, int total);
// A balance reset owed from an earlier run that ended without doing it (refused, a full disk).
inline const QString kUnfinishedResetMessage = QStringLiteral(
    "A reset of the patient and bill balances could not be finished the last time it ran, and "
    "is still owed. The balances are reset now.");
// The rebuild of the bill lines stopped at unreadable rows: the question (OK, Cancel) whether
// the balances are reset from the lines copied, and what is said when they are not.
QString ResetFromCutLinesQuestion(const QString& fileName);
QString ResetSkippedForCutLinesMessage(const QString& fileName);
// A run that owed the practice a balance reset was killed before the reset was done.
inline const QString kInterruptedResetMessage = QStringLiteral(
    "A rebuild of the data files or a reset of the balances was interrupted before the patient "
    "and bill balances were reset. The balances are reset now.");
// The old files could not be renamed; nothing was deleted.
QString RenameFailedMessage(const QString& fileName, const QString& reason);

// Balance reset.
inline const QString kResetQuestion = QStringLiteral("Reset patient and bill balances?");
inline const QString kResettingGuarantors = QStringLiteral("Resetting guarantor balances");
inline const QString kResettingPatients = QStringLiteral("Resetting patient balances");
inline const QString kResettingBills = QStringLiteral("Resetting billing balances");
inline const QString kCheckingDuplicates = QStringLiteral("Checking for duplicate billings");
inline const QString kProcessingDetail = QStringLiteral("Processing transaction detail");
inline const QString kProcessingTotals = QStringLiteral("Processing invoice totals");
// The end of a balance reset that could not change every row: the count, then the first rows,
// then what to do: with `diskFull` (some row could not be written for want of room) the disk is
// said to be full, otherwise another workstation is the likely cause.
QString ResetIncomplete(int count, const QString& firstRows, bool diskFull);
// The end of a balance reset whose new totals could not be put in place (`reason`): none of
// them changed. The rows an earlier step could not change (the count and the first ones) follow
// when there are any, then what to do, as for ResetIncomplete.
QString ResetNotDone(const QString& reason, int count, const QString& firstRows, bool diskFull);
// One row the reset could not change: file, record number (0: a new row) and the reason.
QString ResetRowFailed(const QString& fileName, int record, const QString& reason);

// Practice selection.
inline const QString kInvalidPracticeCode = QStringLiteral("Invalid practice code entered.");
// A practice that could not be opened: the program does not go on half opened.
QString PracticeOpenFailed(const QString& code);
}  // namespace MaintenanceText

}  // namespace tolvenix
