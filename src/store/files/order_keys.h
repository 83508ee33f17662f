// Sort keys for the three lists: words that, compared in turn, put the
// records in the order the insert scan leaves them (lists.h).
//
// The orders are not plain sort orders: names that differ in letter case
// only are neither before nor after each other, and the next key is then not
// looked at (Smith and SMITH, whatever their first names). The insert scan
// still gives each list a fixed shape, level by level. Records with equal
// upper-case names at one level stand together, in runs of identical names;
// a record whose name is identical to the last run's joins that run, and
// any other starts a new run after it, so earlier runs never change. Within
// a run the next level orders the records in the same way, and the last
// level (the first name, a course's name) keeps equal names in the order
// they came. A key therefore holds, level by level, the upper-case name and
// the number of its run, which the loader works out from the records before
// it (order_sort.h); records with equal keys keep the order they came in.
//
// A name takes two words (names.h): its folded bytes (zero after its length)
// and, in the second, its length, so the words compare as NameBefore
// compares names; the low 24 bits of that word hold the run number where
// there is one.
#pragma once

#include <array>
#include <cstdint>

#include "store/lists/lists.h"

inline constexpr std::uint64_t RunBits = 0xFFFFFF;

template <int N>
using OrderKey = std::array<std::uint64_t, N>;

// Each order: its list and insert scan, the key's words, the word holding
// each level's run number, the exact name test at each level, the list
// order itself, the duplicate test, and Leads: whether a record sorts
// before the first one of a list by a key that orders the whole list (a
// player's upper-case last name, a game's date and upper-case course name),
// and so before every record of it.
struct PlayerOrder {
  using Rec = PlayerRec;
  static PlayerRec& List() { return PlayerList; }
  static bool ScanIn(PlayerRec* rec);  // the insert scan: false when it refuses rec
  static constexpr int Words = 4;  // last name (with run), first name
  static constexpr std::array<int, 1> RunWord = {1};
  static OrderKey<Words> Key(const PlayerRec& rec);
  static bool SameAt(int level, const PlayerRec& a, const PlayerRec& b);
  static bool Before(const PlayerRec& a, const PlayerRec& b) { return PlayerBefore(a, b); }
  static bool Leads(const PlayerRec& rec, const PlayerRec& first) {
    return NameBefore(rec.LastName, first.LastName);
  }
  static constexpr bool Refuses = true;
  static bool Duplicate(const PlayerRec& a, const PlayerRec& b) {
    return NamesIdentical(a.FirstName, b.FirstName) && NamesIdentical(a.LastName, b.LastName);
  }
};

struct CourseOrder {
  using Rec = CourseRec;
  static CourseRec& List() { return CourseList; }
  static bool ScanIn(CourseRec* rec);  // the insert scan: false when it refuses rec
  static constexpr int Words = 2;  // name
  static constexpr std::array<int, 0> RunWord = {};
  static OrderKey<Words> Key(const CourseRec& rec);
  static bool SameAt(int, const CourseRec&, const CourseRec&) { return true; }
  static bool Before(const CourseRec& a, const CourseRec& b) { return CourseBefore(a, b); }
  static bool Leads(const CourseRec& rec, const CourseRec& first) {
    return NameBefore(rec.Name, first.Name);
  }
  static constexpr bool Refuses = true;
  static bool Duplicate(const CourseRec& a, const CourseRec& b) {
    return NamesIdentical(a.Name, b.Name);
  }
};

struct GameOrder {
  using Rec = GameRec;
  static GameRec& List() { return GameList; }
  static bool ScanIn(GameRec* rec);  // the insert scan: false when it refuses rec
  static constexpr int Words = 7;  // date, course (with run), last (with run), first
  static constexpr std::array<int, 2> RunWord = {2, 4};
  static OrderKey<Words> Key(const GameRec& rec);
  static bool SameAt(int level, const GameRec& a, const GameRec& b);
  static bool Before(const GameRec& a, const GameRec& b) { return GameBefore(a, b); }
  static bool Leads(const GameRec& rec, const GameRec& first);
  static constexpr bool Refuses = false;
  static bool Duplicate(const GameRec&, const GameRec&) { return false; }
};
