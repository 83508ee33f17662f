// Names, and every form in which the program holds or compares one:
//
// - Name12, as a record and a data file hold it: a length byte and 12
//   character bytes, of which only the first Len count. A length byte
//   above 12 is never written by the program; it is read as 12
//   (NameLength), so nothing reads past the name.
// - Its text (NameText): the characters that count. Names are shown,
//   written to the data files and exported as their text.
// - Identity (NamesIdentical): the same text, letter case included. It
//   refuses duplicate players and courses and finds a player's games.
// - Order (NameBefore): the letters a to z taken as A to Z, the bytes
//   compared as unsigned, a proper prefix first. Names that differ in
//   letter case only are neither before nor after each other.
// - A load's sort key (store/files/order_keys.h): a name's bytes, folded
//   as NameBefore folds them, read as big-endian words with the length
//   after them, so that the words compare as NameBefore compares names.
//   Only the loader of a file out of order uses it.
// - A hash key (NamesKey): a player's two texts, or a course's one and an
//   empty one, equal exactly when the names are identical. The update of
//   all players, the handicap table and the import find a record by it,
//   in sets and maps of record addresses (store/lists/records_by_names.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

inline constexpr int NameCapacity = 12;

struct Name12 {
  std::uint8_t Len = 0;
  char Ch[NameCapacity] = {};
};

Name12 MakeName(std::string_view text);  // cut to 12 characters

inline int NameLength(const Name12& name) {
  return name.Len <= NameCapacity ? name.Len : NameCapacity;
}

inline std::string_view NameText(const Name12& name) {
  return {name.Ch, static_cast<std::size_t>(NameLength(name))};
}

inline bool NamesIdentical(const Name12& a, const Name12& b) {
  return NameText(a) == NameText(b);
}

// The byte as NameBefore compares it.
inline unsigned char FoldedByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Inline: a load makes one comparison per record at least.
inline bool NameBefore(const Name12& a, const Name12& b) {
  const int lengthA = NameLength(a), lengthB = NameLength(b);
  const int shorter = lengthA < lengthB ? lengthA : lengthB;
  for (int i = 0; i < shorter; ++i) {
    const unsigned char x = FoldedByte(a.Ch[i]), y = FoldedByte(b.Ch[i]);
    if (x != y) return x < y;
  }
  return lengthA < lengthB;
}

using NamesKey = std::pair<std::string_view, std::string_view>;

// REQUIRES: the names outlive the key, which points into them.
inline NamesKey KeyOf(const Name12& first, const Name12& last) {
  return {NameText(first), NameText(last)};
}
inline NamesKey KeyOf(const Name12& name) { return {NameText(name), {}}; }

struct NamesKeyHash {
  std::size_t operator()(const NamesKey& key) const {
    const std::size_t first = std::hash<std::string_view>{}(key.first);
    return first ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15 +
                    (first << 6) + (first >> 2));
  }
};

// "First Last": the first name, a blank, the last name.
std::string PlayerFullName(const Name12& first, const Name12& last);
