#pragma once

#include <QString>
#include <cstdint>

namespace tolvenix {

// Writes a complete sample practice into `dir` under the practice code `prefix`: the practice
// record, employees, insurance companies, billing codes, `patients` patients in families with
// their guarantors, appointments in the six weeks from the day it is made, and a year of bills
// before that day with their lines and payments. The same arguments on the same day always give
// the same practice. `programDir` holds the
// master report and form definitions. Gives the first error, empty when the practice was
// written; `summary` gets the counts of what was written.
QString WriteSamplePractice(const QString& dir, const QString& prefix, int patients, uint64_t seed,
                            const QString& programDir, QString* summary = nullptr);

}  // namespace tolvenix
