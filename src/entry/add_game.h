// The New game dialogue and its pieces; EnterDate also serves the listing.
#pragma once

#include "store/records.h"

void AddGame();
// "Date", then Month, Day and Year; false on Esc.
bool EnterDate(DateRec& date);
bool ChoosePlayer(GameRec& game);
// course receives the chosen record (the sentinel for the last entry).
bool ChooseCourse(GameRec& game, CourseRec*& course);
