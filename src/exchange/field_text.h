// The values of the records as CSV fields and plain-text cells: dates in
// ISO 8601, reals with one decimal as the screen shows them, handicap
// statuses as words.
#pragma once

#include <cstdint>
#include <string>

#include "store/lists/real48.h"
#include "store/lists/records.h"

// "2026-05-10": the year in at least four digits (a negative year with its
// sign, "-0003-05-10"), month and day in two.
std::string IsoDate(std::int16_t month, std::int16_t day, std::int16_t year);

// One decimal, as the screen shows a rating ("72.3"). A rating typed with
// more decimals than that gets as many as give back the same rating when
// the text is read as the course dialogue reads it, so no rating is lost.
std::string RatingField(Real48 rating);
// One decimal, as the game line shows it ("13.5").
std::string OneDecimal(Real48 value);

// The status's word: "not_computed" (the screen's blank column),
// "too_few_games" (-), "from_fewer_than_20" (*), "from_20" (the number
// alone); "unknown" for a code the program never writes.
const char* StatusWord(std::uint8_t status);
// The handicap as a field: the number while the status is 2 or 3, else empty.
std::string HandicapField(const GameRec& game);
