// The rules a date typed part by part must pass, as the date question
// applies them; whatever else takes a date as typed applies the same ones.
#pragma once

#include <cstdint>

// 1 to 12.
bool MonthInRange(int month);
// 30 for months 4, 6, 9 and 11, 29 for month 2 in every year (the year plays
// no part), 31 for the others.
int MonthLength(int month);
// The year as it is stored: 0 to 99 are taken as 1900 to 1999, every other
// year as it stands.
std::int16_t YearAsEntered(std::int16_t year);
