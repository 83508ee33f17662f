// PENDING: the New game dialogue.
#include "entry/add_game.h"
void AddGame() {}
bool EnterDate(DateRec&) { return false; }
bool ChoosePlayer(GameRec&) { return false; }
bool ChooseCourse(GameRec&, CourseRec*&) { return false; }
