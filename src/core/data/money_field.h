#pragma once

#include <initializer_list>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Stores a money amount rounded to cents by RoundMoney (an exact half to the even cent). The
// engine rounds a value with more decimals than the field its own way (a half away from zero),
// so every amount the program computes goes through here: 1.125 is stored as 1.12, never 1.13.
db::Status SetMoney(db::Cursor& row, std::string_view field, double amount);

// The stored field grows by the amount (to the cent). Bytes that are not a number are damage,
// told, never taken as 0.
db::Status AddMoney(db::Cursor& row, std::string_view field, double amount);

// The stored fields, in order, into `out`; the first that does not hold a number is told.
db::Status ReadNumbers(const db::Cursor& row, std::initializer_list<std::string_view> fields,
                       double* out);

// The sum of the stored fields; the first that does not hold a number is told.
db::Result<double> SumOfFields(const db::Cursor& row,
                               std::initializer_list<std::string_view> fields);

}  // namespace tolvenix
