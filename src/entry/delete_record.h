// The Delete command: one player, course or game, chosen by number.
#pragma once

#include <cstdint>

void DeleteCommand();
void DeletePlayer();
void DeleteCourse();
void DeleteGame();

// The confirmed step of a deletion, which the replay of a session journal
// takes too: removes the record at pos of list 'P', 'C' or 'G', keeps the
// count, window and changed flag in step and journals it. A deleted game's
// player's later games go back to not worked out (MarkNotComputed), for the
// next Update handicaps to work out again. False, with nothing done, for
// another list or a position outside 1 to its count.
bool DeleteRecordAt(char list, std::int32_t pos);
