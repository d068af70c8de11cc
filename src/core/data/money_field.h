#pragma once

#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Stores a money amount rounded to cents by RoundMoney (an exact half to the even cent). The
// engine rounds a value with more decimals than the field its own way (a half away from zero),
// so every amount the program computes goes through here: 1.125 is stored as 1.12, never 1.13.
db::Status SetMoney(db::Cursor& row, std::string_view field, double amount);

}  // namespace tolvenix
