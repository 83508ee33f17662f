// The orders of the three lists, their inserts and the game predicates.
#include "store/lists/lists.h"

#include "store/lists/ring.h"

// Holds the state of the three sentinel-closed rings and changes it through resets and ordered
// inserts. The comparisons passed to FindInsertStop place a record; exact name identity then
// decides whether a player or course is linked. Counts are read here as search input, so a caller
// must update them after a successful insert.
PlayerRec PlayerList;
CourseRec CourseList;
GameRec GameList;

std::int16_t PlayerCount = 0;
std::int16_t CourseCount = 0;
std::int16_t GameCount = 0;

bool PlayersChanged = false;
bool CoursesChanged = false;
bool GamesChanged = false;

namespace {
bool RingsMade = false;

template <typename Rec>
void ResetList(Rec& sentinel) {
  // On the first reset the rings do not exist yet; later ones must release the records before the
  // links to them are overwritten.
  if (RingsMade) ReleaseRing(sentinel);
  sentinel = Rec{};
  MakeEmptyRing(sentinel);
}
}  // namespace

void ResetLists() {
  ResetList(PlayerList);
  ResetList(CourseList);
  ResetList(GameList);
  RingsMade = true;
  PlayerCount = CourseCount = GameCount = 0;
  PlayersChanged = CoursesChanged = GamesChanged = false;
}

void InsertPlayer(PlayerRec* rec, bool& inserted, std::int16_t& pos) {
  PlayerRec* stop = FindInsertStop(PlayerList, *rec, PlayerCount, pos, PlayerBefore);
  PlayerRec* before = stop->Prev;
  // With the sentinel as predecessor, rec goes first and has no earlier record to duplicate.
  inserted = before == &PlayerList || !NamesIdentical(before->FirstName, rec->FirstName) ||
             !NamesIdentical(before->LastName, rec->LastName);
  if (inserted) LinkBefore(stop, rec);
}

void InsertCourse(CourseRec* rec, bool& inserted, std::int16_t& pos) {
  CourseRec* stop = FindInsertStop(CourseList, *rec, CourseCount, pos, CourseBefore);
  CourseRec* before = stop->Prev;
  inserted = before == &CourseList || !NamesIdentical(before->Name, rec->Name);
  if (inserted) LinkBefore(stop, rec);
}

void InsertGame(GameRec* rec, std::int16_t& pos) {
  // No identity test here: one player may have several games on the same course and day.
  LinkBefore(FindInsertStop(GameList, *rec, GameCount, pos, GameBefore), rec);
}

bool GameOfPlayer(const PlayerRec& player, const GameRec& game) {
  return NamesIdentical(player.LastName, game.LastName) &&
         NamesIdentical(player.FirstName, game.FirstName);
}

bool GameOnOrAfter(const GameRec& game, const DateRec& date) {
  if (date.Year != game.Year) return date.Year < game.Year;
  if (date.Month != game.Month) return date.Month < game.Month;
  // Reached only with year and month equal; <= lets the date itself count.
  return date.Day <= game.Day;
}
