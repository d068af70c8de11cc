#pragma once

#include "tolvenix/db/status.h"

namespace tolvenix {

// Whether a failure is damage of a table's files (the table, its memo file or its index).
bool IsFileDamage(const db::Status& failure);

// Damage met while the practice is open, by a change of a row: the opening's data-corruption
// prompt for the damaged table and, on OK, the opening's repair (Maintenance().repairWhileOpen).
// The prompt comes once for a table until the practice opens again, so a run of changes that
// all meet the same damage does not ask row by row. True when `failure` was such damage.
bool OfferDamageRepair(const db::Status& failure);

// Forgets the tables already offered (the practice opened again).
void ForgetOfferedRepairs();

}  // namespace tolvenix
