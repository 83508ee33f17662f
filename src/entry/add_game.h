// The New game dialogue, and its confirmed step, which the replay of a
// session journal takes too.
#pragma once

#include <cstdint>

#include "store/lists/real48.h"
#include "store/lists/records.h"

void AddGame();

// Links the new game in, keeps it and its course's rating as the values a
// later entry may repeat, and journals it.
void LinkNewGame(GameRec* rec, const Real48& courseRating);

// A game's differential: the score minus the course's rating, as a Real48
// (not rounded to tenths). Any 16-bit score minus any rating fits.
Real48 GameDifferential(std::int16_t score, Real48 rating);
