#pragma once

#include <cstdint>

#include "core/security/rights.h"

namespace tolvenix {

class TFileForm;

// The rights test against the open practice: Firm.OPTIONS and the logged-on employee's ADMIN,
// read through a cursor of its own so the shared Employee cursor never moves. A row that could
// not be read grants nothing, and its failure is told.
Clearance PracticeHasPasswordClearance(TFileForm& files, uint16_t right);

// Whether the answer grants the right; otherwise false after the refusal message, unless the
// refusal is a read failure already told.
bool ClearedOrTold(const Clearance& clearance);

// Whether the practice's Employee table shows any employee; true when that cannot be read.
bool PracticeHasEmployees(TFileForm& files);

}  // namespace tolvenix
