// Choosing the game's player and course by the number their list window
// shows; 0 (or the repeat mark) is the sentinel, which holds the last entry.
#include "entry/choose.h"

#include <string>

#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
// Asks "<noun> (number):  " until the number names a record, or 0 once a
// game has been accepted. False on Esc.
template <typename Rec>
bool ChooseRecord(const std::string& noun, Rec& list, std::int16_t count, Rec*& chosen) {
  for (;;) {
    WriteText(noun + " (number):  ");
    std::int16_t n = 0;
    bool valid = false;
    if (!ReadNumber(n, valid)) return false;
    if (!valid) continue;
    if (n < 0 || n > count || (n == 0 && !RepeatAvailable)) {
      ShowMessage(noun + " number out of range.");
      continue;
    }
    chosen = RecordAt(list, n);
    return true;
  }
}
}  // namespace

bool ChoosePlayer(GameRec& game) {
  PlayerRec* player = nullptr;
  if (!ChooseRecord("Player", PlayerList, PlayerCount, player)) return false;
  game.FirstName = player->FirstName;
  game.LastName = player->LastName;
  return true;
}

bool ChooseCourse(GameRec& game, CourseRec*& course) {
  if (!ChooseRecord("Course", CourseList, CourseCount, course)) return false;
  game.CourseName = course->Name;
  return true;
}
