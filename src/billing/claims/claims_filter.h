#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The claim states of INS1_STAT to INS3_STAT as the claims and bill options windows name them.
struct ClaimStateName {
    char code;
    const char* name;
};
inline constexpr ClaimStateName kClaimStates[] = {
    {'P', "Pending"}, {'H', "Hold"}, {'S', "Sent"}, {'R', "Rejected"}, {'D', "Dispute"},
};

// What the claims management window selects by: a date range (0 = open end), a provider as
// typed, and a claim state per insurer (' ' = any).
struct ClaimCriteria {
    int32_t from = 0;
    int32_t to = 0;
    QString provider;
    std::array<char, 3> states{' ', ' ', ' '};
};

// Whether a bill with these values is selected: the provider (trimmed, upper-cased) empty or
// equal to the bill's EMPLOYEE, and each chosen state equal to that insurer's INSn_STAT.
bool ClaimSelected(const ClaimCriteria& criteria, const QString& employee,
                   const std::array<QString, 3>& states);

// Puts the bill cursor on tag DATE limited to the date range, with a filter made from the
// criteria, on its first row.
db::Status SelectClaims(db::Cursor& invoices, const ClaimCriteria& criteria);

}  // namespace tolvenix
