// Program-wide state and its reset.
#include "shell/state.h"

#include "store/ring.h"

// Holds the lists, counts, flags and windows as globals; InitState gives them their start values,
// and its first call also makes the sentinels into empty rings.
PlayerRec PlayerList;
CourseRec CourseList;
GameRec GameList;

std::int16_t PlayerCount = 0;
std::int16_t CourseCount = 0;
std::int16_t GameCount = 0;

bool PlayersChanged = false;
bool CoursesChanged = false;
bool GamesChanged = false;
bool RepeatAvailable = false;
bool QuitRequested = false;

std::int16_t ActiveWindow = 0;

ListWindow<PlayerRec> PlayerWindow;
ListWindow<CourseRec> CourseWindow;
ListWindow<GameRec> GameWindow;

namespace {
bool RingsMade = false;

template <typename Rec>
void ResetList(Rec& sentinel) {
  if (RingsMade) ReleaseRing(sentinel);
  // Wipes the links along with the fields, so the records must be released before it and the ring
  // made again after it.
  sentinel = Rec{};
  MakeEmptyRing(sentinel);
}

template <typename Rec>
void ResetWindow(ListWindow<Rec>& window, Rec& sentinel) {
  window = ListWindow<Rec>{};
  window.Top = &sentinel;
}
}  // namespace

void InitState() {
  ResetList(PlayerList);
  ResetList(CourseList);
  ResetList(GameList);
  // Set after all three lists, so the first call releases none of them: no ring exists yet.
  RingsMade = true;
  PlayerCount = CourseCount = GameCount = 0;
  PlayersChanged = CoursesChanged = GamesChanged = false;
  RepeatAvailable = QuitRequested = false;
  ActiveWindow = 0;
  ResetWindow(PlayerWindow, PlayerList);
  ResetWindow(CourseWindow, CourseList);
  ResetWindow(GameWindow, GameList);
}
