// The New game dialogue.
#pragma once

#include <cstdint>

#include "store/lists/real48.h"

void AddGame();

// A game's differential: the score minus the course's rating, as a Real48
// (not rounded to tenths). Any 16-bit score minus any rating fits.
Real48 GameDifferential(std::int16_t score, Real48 rating);
