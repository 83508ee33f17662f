// The record types of the three lists and the date; names are in names.h.
// Field order is the field order of the data files (see datafiles.h). Each
// list record is made with new, one at a time, and released with delete
// when it leaves its list; the memory comes from its type's arena
// (record_arena.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "store/lists/names.h"
#include "store/lists/real48.h"
#include "store/lists/record_arena.h"

struct DateRec {
  std::int16_t Month = 0;
  std::int16_t Day = 0;
  std::int16_t Year = 0;
};

struct PlayerRec {
  Name12 FirstName;
  Name12 LastName;
  std::uint8_t Spare[2] = {};  // carried unchanged between file and memory
  PlayerRec* Prev = nullptr;
  PlayerRec* Next = nullptr;

  static void* operator new(std::size_t n) { return TakeRecordMemory(RecordKind::Player, n); }
  static void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return TryTakeRecordMemory(RecordKind::Player, n);
  }
  static void operator delete(void* p, std::size_t n) noexcept { GiveRecordMemory(RecordKind::Player, p, n); }
};

struct CourseRec {
  Name12 Name;
  Real48 Rating;
  CourseRec* Prev = nullptr;
  CourseRec* Next = nullptr;

  static void* operator new(std::size_t n) { return TakeRecordMemory(RecordKind::Course, n); }
  static void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return TryTakeRecordMemory(RecordKind::Course, n);
  }
  static void operator delete(void* p, std::size_t n) noexcept { GiveRecordMemory(RecordKind::Course, p, n); }
};

// HcpStatus codes.
inline constexpr std::uint8_t HcpNotComputed = 0;
inline constexpr std::uint8_t HcpTooFewGames = 1;
inline constexpr std::uint8_t HcpFromFewer = 2;  // fewer than 20 differentials
inline constexpr std::uint8_t HcpFromTwenty = 3;

struct GameRec {
  Name12 FirstName;
  Name12 LastName;
  Name12 CourseName;
  std::int16_t Month = 0;
  std::int16_t Day = 0;
  std::int16_t Year = 0;
  std::int16_t Score = 0;
  std::int16_t Handicap = 0;  // meaningful only while HcpStatus is 2 or 3
  Real48 Differential;        // Score minus the course's Rating at entry
  std::uint8_t HcpStatus = HcpNotComputed;
  GameRec* Prev = nullptr;
  GameRec* Next = nullptr;

  static void* operator new(std::size_t n) { return TakeRecordMemory(RecordKind::Game, n); }
  static void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return TryTakeRecordMemory(RecordKind::Game, n);
  }
  static void operator delete(void* p, std::size_t n) noexcept { GiveRecordMemory(RecordKind::Game, p, n); }
};

// Sets a game's handicap back to what a game just entered holds (the start
// values above): not yet worked out, so the next Update handicaps of its
// player works it out again.
inline void MarkNotComputed(GameRec& game) {
  game.HcpStatus = HcpNotComputed;
  game.Handicap = 0;
}
