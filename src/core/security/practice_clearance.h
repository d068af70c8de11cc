#pragma once

#include <cstdint>

namespace tolvenix {

class TFileForm;

// The rights test against the open practice: Firm.OPTIONS and the logged-on employee's ADMIN,
// read through a cursor of its own so the shared Employee cursor never moves.
bool PracticeHasPasswordClearance(TFileForm& files, uint16_t right);

// Whether the practice's Employee table shows any employee.
bool PracticeHasEmployees(TFileForm& files);

}  // namespace tolvenix
