// Choosing a new game's player and course by their list numbers.
#pragma once

#include "store/lists/records.h"

// Each asks until the number names a record (0 or the repeat mark: the last
// entry, once a game has been accepted); false on Esc.
bool ChoosePlayer(GameRec& game);
// course receives the chosen record (the sentinel for the last entry).
bool ChooseCourse(GameRec& game, CourseRec*& course);
