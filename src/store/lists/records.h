// The record types of the three lists and the date, with the name helpers.
// Field order is the field order of the data files (see datafiles.h). Each
// list record is made with new, one at a time, and released with delete
// when it leaves its list.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "store/lists/real48.h"

inline constexpr int NameCapacity = 12;

// A name of at most 12 characters: a length byte and 12 character bytes, of
// which only the first Len count.
struct Name12 {
  std::uint8_t Len = 0;
  char Ch[NameCapacity] = {};
};

Name12 MakeName(std::string_view text);  // cut to 12 characters
std::string_view NameText(const Name12& name);

// The length that counts: a length byte above 12 is never written by the
// program; it is read as 12, so nothing reads past the name.
inline int NameLength(const Name12& name) {
  return name.Len <= NameCapacity ? name.Len : NameCapacity;
}

// A name's characters as two words, bytes 0-7 and 8-11 as they lie in
// memory, with zeros after the name's length: two names are identical
// exactly when their lengths and words are equal. Cheap enough for every
// comparison of a load.
struct NameWords {
  std::uint64_t Low;
  std::uint32_t High;
};

namespace name_words_detail {
struct LengthMasks {
  std::uint64_t Low[NameCapacity + 1];
  std::uint32_t High[NameCapacity + 1];
};
// A mask's bytes lie as the name's do, so the cut falls at the same byte
// whatever the machine's byte order.
constexpr LengthMasks MakeLengthMasks() {
  LengthMasks masks{};
  for (std::size_t n = 0; n <= NameCapacity; ++n) {
    std::array<std::uint8_t, 8> low{};
    std::array<std::uint8_t, 4> high{};
    for (std::size_t i = 0; i < n; ++i) (i < 8 ? low[i] : high[i - 8]) = 0xFF;
    masks.Low[n] = std::bit_cast<std::uint64_t>(low);
    masks.High[n] = std::bit_cast<std::uint32_t>(high);
  }
  return masks;
}
inline constexpr LengthMasks Masks = MakeLengthMasks();
}  // namespace name_words_detail

inline NameWords WordsOf(const Name12& name) {
  const int length = NameLength(name);
  NameWords words;
  std::memcpy(&words.Low, name.Ch, 8);
  std::memcpy(&words.High, name.Ch + 8, 4);
  words.Low &= name_words_detail::Masks.Low[length];
  words.High &= name_words_detail::Masks.High[length];
  return words;
}

// Same length and same bytes, letter case included.
inline bool NamesIdentical(const Name12& a, const Name12& b) {
  if (NameLength(a) != NameLength(b)) return false;
  NameWords x = WordsOf(a), y = WordsOf(b);
  return x.Low == y.Low && x.High == y.High;
}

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
};

struct CourseRec {
  Name12 Name;
  Real48 Rating;
  CourseRec* Prev = nullptr;
  CourseRec* Next = nullptr;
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
};

// "First Last": the first name, a blank, the last name.
std::string PlayerFullName(const Name12& first, const Name12& last);
