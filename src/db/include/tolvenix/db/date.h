#pragma once

#include <cstdint>
#include <string_view>

namespace tolvenix::db {

// Dates are stored in DBF as "YYYYMMDD" (8 blanks when empty); indexes and expressions use
// Julian day numbers, 0 for the empty date.
int32_t julianDay(int year, int month, int day);
void civilFromJulian(int32_t julian, int* year, int* month, int* day);
// Julian day of a stored "YYYYMMDD" (0 when blank or invalid).
int32_t julianFromDbf(std::string_view yyyymmdd);
// Writes "YYYYMMDD", or 8 blanks for 0.
void julianToDbf(int32_t julian, char out[8]);
// Whether a stored "YYYYMMDD" is a day of the calendar (year 1 to 9999).
bool isCalendarDate(const char stored[8]);
// The stored date as julianToDbf(julianFromDbf(stored)) gives it: the stored text itself when it
// is a calendar date, without the round trip through the day number.
void normalizedDbfDate(const char stored[8], char out[8]);

}  // namespace tolvenix::db
