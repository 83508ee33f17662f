// The record types of the three lists and the date, with the name helpers.
// Field order is the field order of the data files (see datafiles.h). The
// three list records are made with new and released with delete as usual;
// their memory comes from blocks of records (record_blocks.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "store/real48.h"

inline constexpr int NameCapacity = 12;

// A name of at most 12 characters: a length byte and 12 character bytes, of
// which only the first Len count.
struct Name12 {
  std::uint8_t Len = 0;
  char Ch[NameCapacity] = {};
};

Name12 MakeName(std::string_view text);  // cut to 12 characters
std::string_view NameText(const Name12& name);
// Same length and same bytes, letter case included.
bool NamesIdentical(const Name12& a, const Name12& b);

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
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* rec) noexcept;
};

struct CourseRec {
  Name12 Name;
  Real48 Rating;
  CourseRec* Prev = nullptr;
  CourseRec* Next = nullptr;
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* rec) noexcept;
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
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* rec) noexcept;
};

// "First Last": the first name, a blank, the last name.
std::string PlayerFullName(const Name12& first, const Name12& last);
