#pragma once

#include <QString>
#include <cstdint>

namespace tolvenix {

// How the sample's rows reach the files. Both give the same rows. RowByRow posts every bill
// line through its rule on post, which posts the line's bill, patient and responsible party
// again with the new totals, as the program does; Fast adds the lines' totals to those rows
// before their one post, many times faster.
enum class SampleWriting { Fast, RowByRow };

// Writes a complete sample practice into `dir` under the practice code `prefix`: the practice
// record, employees, insurance companies, billing codes, `patients` patients in families with
// their guarantors, appointments in the six weeks from the day it is made, and a year of bills
// before that day with their lines and payments. The same arguments on the same day always give
// the same practice. `programDir` holds the
// master report and form definitions. Gives the first error, empty when the practice was
// written; `summary` gets the counts of what was written.
QString WriteSamplePractice(const QString& dir, const QString& prefix, int patients, uint64_t seed,
                            const QString& programDir, QString* summary = nullptr,
                            SampleWriting how = SampleWriting::Fast);

}  // namespace tolvenix
