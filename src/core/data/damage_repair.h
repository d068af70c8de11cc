#pragma once

#include "tolvenix/db/status.h"

namespace tolvenix {

// Whether a failure is damage of a table's files (the table, its memo file or its index).
bool IsFileDamage(const db::Status& failure);

// Damage met while the practice is open: the opening's data-corruption prompt for the damaged
// table and, on OK, the opening's repair (Maintenance().repairWhileOpen). The prompt comes once
// for a table in one action of the user's, so a run of rows or repaints that all meet the same
// damage does not ask row by row; refused, it comes again at the next action that meets the
// damage; accepted, not until the repair has run or failed. True when `failure` was such damage.
bool OfferDamageRepair(const db::Status& failure);

// Forgets the tables already offered (the practice opened again).
void ForgetOfferedRepairs();
// The repair of `table` the user accepted was not carried out (a window would not close, or
// the repair did not complete): the next damage met offers it again.
void ForgetOfferedRepair(int table);

// While an accepted repair of `table` closes the windows to run: a change that meets the damage
// it repairs cannot be saved (the user was told so when it first failed) and is given up, so
// that its window can close and the repair run.
class RepairClosingWindows {
public:
    explicit RepairClosingWindows(int table);
    ~RepairClosingWindows();
    RepairClosingWindows(const RepairClosingWindows&) = delete;
    RepairClosingWindows& operator=(const RepairClosingWindows&) = delete;

private:
    int m_outer;
};
// Whether a change that failed with `failure` is given up for the repair closing the windows.
bool ChangeGivenUpForRepair(const db::Status& failure);

}  // namespace tolvenix
