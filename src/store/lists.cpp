// The orders of the three lists, their inserts and the game predicates.
#include "store/lists.h"

#include <algorithm>

#include "store/ring.h"

// Each list is a ring closed by a static sentinel record, so an empty list and both ends need no
// null checks. An insert asks FindInsertStop for the record to stand in front of, using the list's
// order, and links there. ResetLists must run before the first insert, since it makes the rings.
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
// False until the first ResetLists: before that the sentinels have no ring to release.
bool RingsMade = false;

template <typename Rec>
void ResetList(Rec& sentinel) {
  if (RingsMade) ReleaseRing(sentinel);
  // Clears the sentinel's links as well as its fields, so the release must come before and the new
  // ring after.
  sentinel = Rec{};
  MakeEmptyRing(sentinel);
}

// Works on unsigned values, so bytes above 127 sort after ASCII whether or not char is signed.
unsigned char Folded(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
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

// A strict order: names differing only in case are before each other in neither direction. "Ann"
// against "anna" matches for three letters, then 3 < 4 puts "Ann" first.
bool NameBefore(const Name12& a, const Name12& b) {
  std::string_view x = NameText(a), y = NameText(b);
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char p = Folded(x[i]), q = Folded(y[i]);
    if (p != q) return p < q;
  }
  return x.size() < y.size();
}

bool PlayerBefore(const PlayerRec& a, const PlayerRec& b) {
  if (NamesIdentical(a.LastName, b.LastName)) return NameBefore(a.FirstName, b.FirstName);
  return NameBefore(a.LastName, b.LastName);
}

bool CourseBefore(const CourseRec& a, const CourseRec& b) { return NameBefore(a.Name, b.Name); }

// A name that differs only in case still decides, as a tie: with "Oak" and "OAK" on one date the
// players' names are not consulted.
bool GameBefore(const GameRec& a, const GameRec& b) {
  if (a.Year != b.Year) return a.Year < b.Year;
  if (a.Month != b.Month) return a.Month < b.Month;
  if (a.Day != b.Day) return a.Day < b.Day;
  if (!NamesIdentical(a.CourseName, b.CourseName)) return NameBefore(a.CourseName, b.CourseName);
  if (!NamesIdentical(a.LastName, b.LastName)) return NameBefore(a.LastName, b.LastName);
  return NameBefore(a.FirstName, b.FirstName);
}

void InsertPlayer(PlayerRec* rec, bool& inserted, std::int16_t& pos) {
  PlayerRec* stop = FindInsertStop(PlayerList, *rec, PlayerCount, pos, PlayerBefore);
  PlayerRec* before = stop->Prev;
  // The sentinel is tested first because its name fields are no record's. Identity is exact, so
  // "Smith" does not refuse "SMITH".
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
  LinkBefore(FindInsertStop(GameList, *rec, GameCount, pos, GameBefore), rec);
}

bool GameOfPlayer(const PlayerRec& player, const GameRec& game) {
  return NamesIdentical(player.LastName, game.LastName) &&
         NamesIdentical(player.FirstName, game.FirstName);
}

// The first differing part decides: a game of 1 January 2000 passes for 31 December 1999 on the
// year alone. Equal dates pass through the final <=.
bool GameOnOrAfter(const GameRec& game, const DateRec& date) {
  if (date.Year != game.Year) return date.Year < game.Year;
  if (date.Month != game.Month) return date.Month < game.Month;
  return date.Day <= game.Day;
}
