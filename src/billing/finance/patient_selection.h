#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The patients a finance-charge or contract run works on, as typed. The typed values are
// compared with the fields directly (never pasted into an expression), so a quote or a blank in
// a typed code selects by that text and nothing else.
struct PatientSelection {
    QString from;          // first patient code; blank from the first patient
    QString to;            // last patient code, inclusive; blank up to "zzz"
    QString type1;         // TYPE1 must equal it when not blank
    QString type2;         // TYPE2 likewise
    QString providerFrom;  // PROVIDER at least this when not blank
    QString providerTo;    // PROVIDER at most this when not blank

    bool matches(db::Cursor& patient) const;
};

// The record numbers of the selected patients in code order (tag CODE of `patients`). The
// template row "0" is never charged.
db::Result<std::vector<uint32_t>> SelectPatients(db::Cursor& patients,
                                                 const PatientSelection& selection);

}  // namespace tolvenix
