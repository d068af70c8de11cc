#pragma once

#include <cstdint>
#include <string>

namespace tolvenix {

// What the totals of bills, patients and parties take from one bill line: the rule on post of
// lines and the balance reset read it alike.
struct BillLine {
    double amount = 0;  // EXTENDED after rounding
    int32_t date = 0;
    std::string patient;
    std::string client;
    std::string clientType;
    double invoice = 0;
    bool taxable = false;
    bool taxLine = false;  // the bill's sales-tax line: not in the bill's charges or payments
    std::string code;
    bool takenOut = false;  // the line as it was before an edit, its amount negated
};

}  // namespace tolvenix
