// The three ordered lists (sentinels, counts and changed flags), their
// orders, inserts and predicates on games. The inserts never change a count.
#pragma once

#include <cstdint>

#include "store/lists/records.h"

// The sentinels. Their own fields hold the last game entry (see entry/add_game).
extern PlayerRec PlayerList;
extern CourseRec CourseList;
extern GameRec GameList;

extern std::int16_t PlayerCount;
extern std::int16_t CourseCount;
extern std::int16_t GameCount;

// Set by every change to their list; cleared only once the list is saved.
extern bool PlayersChanged;
extern bool CoursesChanged;
extern bool GamesChanged;

// Releases every record: empty lists, counts 0, nothing changed.
void ResetLists();

// The orders, NameBefore (names.h) and those below, are inline: a load
// makes one comparison per record at least.

// Last names, or the first names when the last names are identical.
inline bool PlayerBefore(const PlayerRec& a, const PlayerRec& b) {
  if (NamesIdentical(a.LastName, b.LastName)) return NameBefore(a.FirstName, b.FirstName);
  return NameBefore(a.LastName, b.LastName);
}

inline bool CourseBefore(const CourseRec& a, const CourseRec& b) {
  return NameBefore(a.Name, b.Name);
}

// Year, month, day, then course, last and first name, each name deciding
// unless it is identical.
inline bool GameBefore(const GameRec& a, const GameRec& b) {
  if (a.Year != b.Year) return a.Year < b.Year;
  if (a.Month != b.Month) return a.Month < b.Month;
  if (a.Day != b.Day) return a.Day < b.Day;
  if (!NamesIdentical(a.CourseName, b.CourseName)) return NameBefore(a.CourseName, b.CourseName);
  if (!NamesIdentical(a.LastName, b.LastName)) return NameBefore(a.LastName, b.LastName);
  return NameBefore(a.FirstName, b.FirstName);
}

// Each links rec in at its place in its list and reports its 1-based
// position. Players and courses refuse an identical neighbour: inserted is
// then false, rec is not linked and stays with the caller.
void InsertPlayer(PlayerRec* rec, bool& inserted, std::int16_t& pos);
void InsertCourse(CourseRec* rec, bool& inserted, std::int16_t& pos);
void InsertGame(GameRec* rec, std::int16_t& pos);

// Exact name equality, last names first.
bool GameOfPlayer(const PlayerRec& player, const GameRec& game);
// The game's date is the given date or later.
bool GameOnOrAfter(const GameRec& game, const DateRec& date);

// The largest number of records a list holds: the counts are 16-bit.
inline constexpr std::int16_t MaxRecords = 32767;
