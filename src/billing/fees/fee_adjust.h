#pragma once

#include <QString>
#include <memory>
#include <set>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kFeeFileNotExclusiveMessage =
    QStringLiteral("Cannot open fee schedule file exclusively.");
inline const QString kInvalidAdjustedScheduleMessage = QStringLiteral("Invalid Fee Schedule.");
inline const QString kUpdateFeeScheduleQuestion =
    QStringLiteral("Update selected fee schedule?");
inline const QString kCalculateFirstMessage =
    QStringLiteral("Calculate the new fee schedule or type new fees before saving it.");

enum class FeeRounding { Nearest = 0, Up = 1, Down = 2 };

// How a schedule is raised or lowered.
struct FeeAdjustment {
    double amount = 0;   // "Adjust by Amount"; used when not zero (IsZeroMoney)
    double percent = 0;  // "Adjust by Percent", otherwise
    FeeRounding rounding = FeeRounding::Nearest;
    double unit = 0;  // the rounding unit; none when it is zero (to the cent)
};

// The new fee of a current fee.
double AdjustedFee(double current, const FeeAdjustment& adjustment);

// The fee adjustment's hold on the fee-detail file: the shared component closed, a cursor of
// its own opened exclusively; close() reopens the shared component (a failure to is told); the
// destructor only lets go of the session's own cursor. It remembers which rows were calculated
// or typed in this session, and Save writes only those.
class FeeAdjustSession {
public:
    explicit FeeAdjustSession(TFileForm& files);
    ~FeeAdjustSession();
    FeeAdjustSession(const FeeAdjustSession&) = delete;
    FeeAdjustSession& operator=(const FeeAdjustSession&) = delete;

    // Takes the file; on failure the shared component is open again and the status says why.
    db::Status open();
    // Lets go of the file and opens the shared component again; a failure is told.
    void close();
    db::Cursor* cursor() { return m_cursor.get(); }

    // Shows the schedule's rows of procedure codes ("CH" codes on file); false (nothing shown)
    // when the schedule does not exist.
    db::Result<bool> showSchedule(const QString& feeCode);
    const QString& schedule() const { return m_schedule; }

    // Every shown row gets SAVE_FEE = its new fee and SAVE_WO = its current write-off.
    db::Status calculate(const FeeAdjustment& adjustment);
    // The row was typed into (its SAVE_FEE or SAVE_WO).
    void markTyped(uint32_t recno) { m_proposed.insert(recno); }
    bool hasProposals() const { return !m_proposed.empty(); }
    // Every calculated or typed shown row takes its SAVE_FEE and SAVE_WO, which are cleared.
    db::Status save();

private:
    // Opens the shared component again; a failure is told.
    void reopenShared();

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_cursor;
    QString m_schedule;
    std::set<uint32_t> m_proposed;
};

}  // namespace tolvenix
