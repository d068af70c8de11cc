#pragma once

#include <QString>
#include <functional>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"

namespace tolvenix {

inline const QString kBlankFeeScheduleMessage =
    QStringLiteral("Fee schedule code cannot be blank.");
inline const QString kFeeScheduleExistsMessage = QStringLiteral("Fee schedule already exists.");
inline const QString kCopyFromMissingMessage =
    QStringLiteral("Fee schedule to copy from does not exist.");
inline const QString kInvalidFeeScheduleSpecifiedMessage =
    QStringLiteral("Invalid fee schedule specified.");
inline const QString kStandardScheduleDeleteMessage =
    QStringLiteral("You cannot delete the standard fee schedule.");
inline const QString kStandardFeeSchedule = QStringLiteral("0");

// The fields a refusal names, for the dialogs' focus.
inline const QString kScheduleCodeField = QStringLiteral("FEE_CODE");
inline const QString kCopyFromField = QStringLiteral("COPY_FROM");
inline const QString kReassignField = QStringLiteral("REASSIGN");

// Step k of n of a long run (for the progress window).
using FeeProgress = std::function<void(int k, int n)>;

// Whether the schedule is on file (a blank code never is).
db::Result<bool> FeeScheduleExists(TFileForm& files, const QString& code);

// "Create New Fee Schedule": checks the code and the schedule to copy from, adds the schedule
// and its fee rows: a copy of every row of `copyFrom`, or a row per billing code at its
// standard fee. A code never gets a second row under the new schedule.
RuleOutcome CreateFeeSchedule(TFileForm& files, const QString& code, const QString& description,
                              const QString& copyFrom, const FeeProgress& progress = {});

// "Delete Fee Schedule": deletes the schedule and its fee rows, and gives the addresses and
// patients that used it the schedule `reassignTo` (blank when none). The standard schedule is
// never deleted, and a schedule is never reassigned to itself.
RuleOutcome DeleteFeeSchedule(TFileForm& files, const QString& code, const QString& reassignTo);

}  // namespace tolvenix
