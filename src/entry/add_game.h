// The New game dialogue, and its confirmed step, which the replay of a
// session journal takes too.
#pragma once

#include "store/lists/real48.h"
#include "store/lists/records.h"

void AddGame();

// Links the new game in, keeps it and its course's rating as the values a
// later entry may repeat, and journals it.
void LinkNewGame(GameRec* rec, const Real48& courseRating);
